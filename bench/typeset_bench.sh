#!/usr/bin/env bash
# Benchmark of pedigree-pdf's typeset charts on the largest family
# (paf-sample --large, 65,535 persons, as a PAF folder and as the GEDCOM file
# that paf-export makes of it): the typeset document and the printer's pages
# (--style printer) take turns RUNS times on the same input, back to back, so
# that a busy machine slows both alike. For each input it prints every run's
# wall time, then for each style the median and the largest peak resident
# memory, then the ratio of the medians beside the goal of 1.5. Nothing here
# is a test: it reports figures. Needs GNU time (/usr/bin/time).
#
# Usage: bench/typeset_bench.sh [BUILD_DIR] [RUNS] [INPUT...]
#   INPUT: large (the PAF folder) and/or large.ged; both by default.
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-5}
inputs=("${@:3}")
[ ${#inputs[@]} -gt 0 ] || inputs=(large large.ged)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }
pdf="$build/pedigree_pdf/pedigree-pdf"
[ -x "$pdf" ] || { echo "no $pdf: build first" >&2; exit 2; }

echo "making the large family ..." >&2
"$build/tools/paf-sample" --large "$work/large" >/dev/null
for input in "${inputs[@]}"; do
  if [ "$input" = large.ged ]; then
    "$build/gedcom_export/paf-export" "$work/large" "$work/large.ged" 2>/dev/null
  fi
done

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# The typeset document lays out on as many threads as the machine has
# cores, at most 8.
cores=$(nproc)
echo "threads laying out: $((cores < 8 ? cores : 8)) (of $cores cores)"

# One document of INPUT in STYLE; appends "seconds kilobytes" to FILE.
one() {
  /usr/bin/time -f '%e %M' -o "$work/t" "$pdf" --quiet --style "$2" "$1" "$work/out.pdf"
  cat "$work/t" >> "$3"
}

for input in "${inputs[@]}"; do
  : > "$work/typeset.t"; : > "$work/printer.t"
  # The two take turns going first.
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
      one "$work/$input" printer "$work/printer.t"
      one "$work/$input" typeset "$work/typeset.t"
    else
      one "$work/$input" typeset "$work/typeset.t"
      one "$work/$input" printer "$work/printer.t"
    fi
  done
  for style in printer typeset; do
    printf '%-10s %-10s runs:' "$input" "$style"
    awk '{printf " %s", $1}' "$work/$style.t"
    echo
  done
  printer_s=$(awk '{print $1}' "$work/printer.t" | median)
  typeset_s=$(awk '{print $1}' "$work/typeset.t" | median)
  for style in printer typeset; do
    printf '%-10s %-10s %8s s  %8s MB\n' "$input" "$style" \
      "$(awk '{print $1}' "$work/$style.t" | median)" \
      "$(awk '{print $2}' "$work/$style.t" | sort -g | tail -1 | awk '{printf "%.0f", $1/1024}')"
  done
  printf '%-10s %-10s %8s  (goal: at most 1.5)\n' "$input" "ratio" \
    "$(echo "scale=2; $typeset_s / $printer_s" | bc)"
done
