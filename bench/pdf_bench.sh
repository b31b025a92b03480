#!/usr/bin/env bash
# Benchmark of pedigree-pdf on the largest family: the GEDCOM file that
# paf-export makes of paf-sample --large (65,535 persons). The chain it
# replaces (paf-import, pedigree, pedigree-render --index) and pedigree-pdf
# --style printer, which makes the same document, run side by side RUNS
# times on the same file; for each it prints the median wall time and the
# largest peak resident memory, then the ratio, and the median time of
# pedigree-pdf --find. Nothing here is a test: it reports
# figures. Needs GNU time (/usr/bin/time).
#
# Usage: bench/pdf_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }
pdf="$build/pedigree_pdf/pedigree-pdf"
[ -x "$pdf" ] || { echo "no $pdf: build first" >&2; exit 2; }

echo "making the large family file ..." >&2
"$build/tools/paf-sample" --large "$work/large" >/dev/null
"$build/gedcom_export/paf-export" "$work/large" "$work/large.ged" 2>/dev/null

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# The chain as a user types it; prints "seconds kilobytes" (the peak of its
# largest step).
chain() {
  local dir=$work/chain peak=0 start end
  rm -rf "$dir"
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/m1" "$build/gedcom_import/paf-import" --quiet "$work/large.ged" "$dir"
  (cd "$dir" && TMP="$dir" /usr/bin/time -f '%M' -o "$work/m2" "$build/run/pedigree" >/dev/null 2>&1)
  (cd "$dir" && /usr/bin/time -f '%M' -o "$work/m3" "$build/render/pedigree-render" --index pedigree.ndx pedigree.rpt "$work/chain.pdf")
  end=$(date +%s.%N)
  peak=$(cat "$work/m1" "$work/m2" "$work/m3" | sort -g | tail -1)
  echo "$(echo "$end - $start" | bc) $peak"
}

one() {
  /usr/bin/time -f '%e %M' -o "$work/t" "$pdf" --quiet --style printer --spouse none "$work/large.ged" "$work/one.pdf"
  cat "$work/t"
}

: > "$work/chain.t"; : > "$work/one.t"; : > "$work/find.t"
# The two take turns going first, so that neither always runs while the
# other's files are still being written back to the disk.
for ((i = 0; i < runs; i++)); do
  if ((i % 2 == 0)); then
    chain >> "$work/chain.t"
    one >> "$work/one.t"
  else
    one >> "$work/one.t"
    chain >> "$work/chain.t"
  fi
  /usr/bin/time -f '%e' -o "$work/f" "$pdf" --find "brenner 1850" "$work/large.ged" >/dev/null || true
  cat "$work/f" >> "$work/find.t"
done

chain_s=$(awk '{print $1}' "$work/chain.t" | median)
one_s=$(awk '{print $1}' "$work/one.t" | median)
printf '%-28s %8s s  %8s MB\n' "chain (import, run, render)" "$chain_s" \
  "$(awk '{print $2}' "$work/chain.t" | sort -g | tail -1 | awk '{printf "%.0f", $1/1024}')"
printf '%-28s %8s s  %8s MB\n' "pedigree-pdf" "$one_s" \
  "$(awk '{print $2}' "$work/one.t" | sort -g | tail -1 | awk '{printf "%.0f", $1/1024}')"
printf '%-28s %8s\n' "ratio (pdf / chain)" "$(echo "scale=2; $one_s / $chain_s" | bc)"
printf '%-28s %8s s\n' "pedigree-pdf --find" "$(median < "$work/find.t")"
