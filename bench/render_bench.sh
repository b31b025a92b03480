#!/usr/bin/env bash
# Benchmark of pedigree-render on the report of the large sample database
# (paf-sample --large: about 37 MB and 9,500 pages): the renderer of this
# tree against the renderer as it was at commit 49fe491 (all pages in memory,
# no links), run one after the other RUNS times on the same input. For each
# it prints the median wall time, the largest peak resident memory and the
# size of the PDF, and for the new renderer also the whole run with
# --index pedigree.ndx. Nothing here is a test: it reports figures.
# Needs git, cmake, ninja and GNU time (/usr/bin/time).
#
# Usage: bench/render_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
source=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
baseline=49fe491
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in git cmake ninja /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
new="$build/render/pedigree-render"
[ -x "$new" ] || { echo "no $new: build first" >&2; exit 2; }

echo "building the renderer of $baseline ..." >&2
mkdir "$work/old-src"
git -C "$source" archive "$baseline" | tar -x -C "$work/old-src"
cmake -S "$work/old-src" -B "$work/old-build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEDIGREE_TESTS=OFF >/dev/null
cmake --build "$work/old-build" --target pedigree-render -j8 >/dev/null
old="$work/old-build/render/pedigree-render"

echo "making the large report ..." >&2
"$build/tools/paf-sample" --large "$work/run" >/dev/null
(cd "$work/run" && TMP="$work/run" "$build/run/pedigree" >/dev/null 2>&1)
report="$work/run/pedigree.rpt"
index="$work/run/pedigree.ndx"

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# One timed run: appends "seconds kilobytes" to the file named first.
timed() {
  local out=$1; shift
  /usr/bin/time -f '%e %M' -o "$work/t" "$@" >/dev/null 2>&1
  cat "$work/t" >> "$out"
}

: > "$work/old.t"; : > "$work/new.t"; : > "$work/index.t"
for ((i = 0; i < runs; i++)); do
  timed "$work/old.t" "$old" "$report" "$work/old.pdf"
  timed "$work/new.t" "$new" "$report" "$work/new.pdf"
  timed "$work/index.t" "$new" --index "$index" "$report" "$work/index.pdf"
done

pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}' || true; }
row() {
  local name=$1 times=$2 pdf=$3
  local wall peak size
  wall=$(awk '{print $1}' "$times" | median)
  peak=$(awk '{if ($2 > m) m = $2} END {printf "%.1f", m / 1024}' "$times")
  size=$(du -m "$pdf" | awk '{print $1}')
  printf '%-22s %7s %8s %8s %7s\n' "$name" "$wall" "$peak" "$size" "$(pages "$pdf")"
}

printf 'input: %s, %s bytes, %d runs each\n' "$(basename "$report")" \
  "$(stat -c %s "$report")" "$runs"
printf '%-22s %7s %8s %8s %7s\n' renderer wall_s peak_MB pdf_MB pages
row "old ($baseline)" "$work/old.t" "$work/old.pdf"
row "new" "$work/new.t" "$work/new.pdf"
row "new --index" "$work/index.t" "$work/index.pdf"
