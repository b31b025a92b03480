#!/usr/bin/env bash
# Benchmark of whole runs on complete ancestries of about 1,000, 8,000 and
# 65,535 persons. For each size it prints:
#   wall      the median wall time of RUNS runs of pedigree
#   bare      the median time of a replay of the same file system calls with
#             none of the program's work between them (the bare access pattern)
#   charts    the charts made
#   calls/ch  the system calls per chart (strace)
#   min/ch    the fewest calls per chart the access pattern needs: one per
#             record read, three per bookkeeping access, plus the output writes
#   instr/ch  user-space instructions per chart (callgrind)
#   peak_MB   the peak resident memory
# Nothing here is a test: it reports figures. Needs strace, valgrind, GNU time
# and bc (tools/install-deps --bench installs them).
#
# Usage: bench/run_bench.sh [BUILD_DIR] [RUNS] [GENERATIONS...]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 13 16)
pedigree="$build/run/pedigree"
sample="$build/tools/paf-sample"
replay="$build/bench/replay-syscalls"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMP="$work"

for tool in strace valgrind /usr/bin/time bc; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
now() { date +%s.%N; }

# A fresh copy of the database, as before a run.
fresh() { rm -rf "$work/run" && mkdir "$work/run" && cp "$1"/*.dat "$work/run/"; }

printf '%-8s %7s %7s %7s %9s %8s %6s %10s %8s\n' \
  persons wall_s bare_s charts calls/ch min/ch ratio instr/ch peak_MB
for generations in "${sizes[@]}"; do
  db="$work/db$generations"
  "$sample" --generations "$generations" "$db" >/dev/null
  persons=$(head -c 11 "$db/indiv2.dat" | tr -dc '0-9')

  walls=()
  for ((i = 0; i < runs; i++)); do
    fresh "$db"
    start=$(now); (cd "$work/run" && "$pedigree" >/dev/null 2>&1); end=$(now)
    walls+=("$(echo "$end - $start" | bc -l)")
  done
  wall=$(printf '%s\n' "${walls[@]}" | median)
  charts=$(grep -a -o 'Chart no\. ' "$work/run/pedigree.rpt" | wc -l)

  fresh "$db"
  (cd "$work/run" && strace -f -qq -s 0 -o "$work/trace" \
      -e trace=openat,close,pread64,pwrite64,read,write,unlink "$pedigree" >/dev/null 2>&1)
  fresh "$db"
  (cd "$work/run" && strace -f -c -o "$work/counts" "$pedigree" >/dev/null 2>&1)
  total=$(awk '$NF == "total" {print $(NF-2)}' "$work/counts")
  books=$(grep -c -E 'openat\(AT_FDCWD, "(rin_file|contfile)\.\$\$\$"' "$work/trace" || true)
  bookWrites=$(grep -c -E 'openat\(AT_FDCWD, "(rin_file|contfile)\.\$\$\$", O_(WRONLY|RDWR)' "$work/trace" || true)
  preads=$(grep -c ' pread64(' "$work/trace" || true)
  writes=$(grep -c ' write(' "$work/trace" || true)
  recordReads=$((preads - (books - bookWrites)))
  minimum=$((recordReads + 3 * books + writes))

  bares=()
  for ((i = 0; i < runs; i++)); do
    fresh "$db"
    bares+=("$(cd "$work/run" && "$replay" "$work/trace" | awk '{print $4}')")
  done
  bare=$(printf '%s\n' "${bares[@]}" | median)

  fresh "$db"
  (cd "$work/run" && valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
      "$pedigree" >/dev/null 2>/dev/null)
  instr=$(awk '/^(summary|totals):/ {print $2; exit}' "$work/cg")

  fresh "$db"
  (cd "$work/run" && /usr/bin/time -f '%M' -o "$work/mem" "$pedigree" >/dev/null 2>&1)
  peak=$(awk '{printf "%.1f", $1 / 1024}' "$work/mem")

  printf '%-8s %7.3f %7.3f %7d %9.1f %8.1f %6.3f %10.0f %8s\n' "$persons" "$wall" "$bare" \
    "$charts" "$(echo "$total / $charts" | bc -l)" "$(echo "$minimum / $charts" | bc -l)" \
    "$(echo "$total / $minimum" | bc -l)" "$(echo "$instr / $charts" | bc -l)" "$peak"
done
