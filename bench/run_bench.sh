#!/usr/bin/env bash
# Benchmark of whole runs on complete ancestries of three sizes (about 1,000,
# 8,000 and 65,535 persons). For each size it prints the median wall time of
# several runs, the charts made, the system calls per chart (strace), the
# user-space instructions per chart (callgrind), the peak memory, and the
# fewest system calls that the access pattern needs: one per record read,
# three per bookkeeping access (open, positioned read or write, close), plus
# the output writes. Nothing here is a test; it reports figures.
#
# Usage: bench/run_bench.sh [BUILD_DIR] [RUNS]   (needs strace, valgrind, GNU time)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
pedigree=$(realpath "$build/run/pedigree")
sample=$(realpath "$build/tools/paf-sample")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMP="$work"

for tool in strace valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 2; }
done

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

printf '%-9s %8s %7s %9s %11s %10s %12s %9s\n' persons wall_s charts calls/ch min/ch ratio instr/ch peak_MB
for generations in 10 13 16; do
  db="$work/g$generations"
  mkdir -p "$db"
  "$sample" --generations "$generations" "$db" >/dev/null
  persons=$(head -c 10 "$db/indiv2.dat" | tr -dc '0-9')
  cd "$db"

  times=()
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s.%N)
    "$pedigree" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  wall=$(printf '%s\n' "${times[@]}" | median)
  charts=$(grep -a -o 'Chart no\. -\?[0-9]*' pedigree.rpt | wc -l)

  # Every system call, by kind, and the opens of the two bookkeeping files.
  strace -f -c -o "$work/counts" "$pedigree" >/dev/null 2>&1
  total=$(awk '$NF == "total" {print $3}' "$work/counts")
  strace -f -e trace=openat,pread64,write -o "$work/trace" "$pedigree" >/dev/null 2>&1
  books=$(grep -c -E 'openat\(.*"(rin_file|contfile)\.\$\$\$"' "$work/trace" || true)
  preads=$(grep -c '^[0-9]* *pread64(' "$work/trace" || true)
  writes=$(grep -c '^[0-9]* *write(' "$work/trace" || true)
  bookReads=$(grep -c -E 'openat\(.*"(rin_file|contfile)\.\$\$\$", O_RDONLY' "$work/trace" || true)
  recordReads=$((preads - bookReads))
  minimum=$((recordReads + 3 * books + writes))

  valgrind --tool=callgrind --callgrind-out-file="$work/cg" "$pedigree" >/dev/null 2>"$work/cg.log"
  instr=$(grep -E '^(summary|totals):' "$work/cg" | head -n 1 | awk '{print $2}')

  /usr/bin/time -f '%M' -o "$work/mem" "$pedigree" >/dev/null 2>&1
  peak=$(awk '{printf "%.1f", $1 / 1024}' "$work/mem")

  printf '%-9s %8.3f %7d %9.1f %11.1f %10.3f %12.0f %9s\n' "$persons" "$wall" "$charts" \
    "$(echo "$total / $charts" | bc -l)" "$(echo "$minimum / $charts" | bc -l)" \
    "$(echo "$total / $minimum" | bc -l)" "$(echo "$instr / $charts" | bc -l)" "$peak"
  cd - >/dev/null
done
