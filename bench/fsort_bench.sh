#!/usr/bin/env bash
# Times `fsort -f -u` against `LC_ALL=C sort --parallel=1 -f -u` on generated
# index-like lines and prints the medians and their ratio for each size. The
# two outputs must be identical (after the CR LF line ends of fsort's text
# mode become LF); a difference ends the benchmark with status 1.
#
#   bench/fsort_bench.sh [BUILD_DIR] [REPEATS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
repeats="${2:-5}"
fsort="$build/tools/fsort"
[ -x "$fsort" ] || { echo "no fsort in $build/tools" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMP="$work"

seconds() { date +%s.%N; }

# Prints the median of the run times of the command in "$@".
median_time() {
  local times=()
  for ((i = 0; i < repeats; i++)); do
    local start end
    start=$(seconds)
    "$@"
    end=$(seconds)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ a[NR] = $1 }
    END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

status=0
for count in 65536 1000000; do
  input="$work/in-$count.txt"
  python3 "$here/make_index_lines.py" "$count" > "$input"
  t_fsort=$(median_time "$fsort" -f -u "$input" "$work/fsort.out")
  t_sort=$(median_time env LC_ALL=C sort --parallel=1 -f -u -o "$work/sort.out" "$input")
  if ! tr -d '\r' < "$work/fsort.out" | cmp -s - "$work/sort.out"; then
    echo "$count lines: outputs differ" >&2
    status=1
  fi
  ratio=$(echo "scale=3; $t_fsort / $t_sort" | bc | sed "s/^\./0./")
  printf '%8d lines: fsort %.3f s  sort %.3f s  ratio %s\n' \
    "$count" "$t_fsort" "$t_sort" "$ratio"
done
exit $status
