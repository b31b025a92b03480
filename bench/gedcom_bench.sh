#!/usr/bin/env bash
# Benchmark of the GEDCOM bridge on the 65,535-person database of
# paf-sample --large: paf-export writes it as GEDCOM 5.5.1, paf-import reads
# that file back into a new database, and iconv -f UTF-8 -t UTF-16 makes one
# pass over the same file as the yardstick. For each step it prints the best
# wall time of RUNS runs, the peak resident memory, and the time as a
# multiple of the iconv pass. Nothing here is a test: it reports figures.
#
# Usage: bench/gedcom_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
sample="$build/tools/paf-sample"
export_tool="$build/gedcom_export/paf-export"
import_tool="$build/gedcom_import/paf-import"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in "$sample" "$export_tool"; do
  [ -x "$tool" ] || { echo "not built: $tool" >&2; exit 2; }
done
command -v iconv >/dev/null || { echo "needs iconv" >&2; exit 2; }
command -v python3 >/dev/null || { echo "needs python3" >&2; exit 2; }

# Runs a command RUNS times; prints the best wall time in seconds and the
# largest peak resident memory in MB (the child's own, from getrusage).
measure() {
  python3 - "$runs" "$@" <<'PY'
import resource, subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2:]
best = None
for _ in range(runs):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"{best:.3f} {peak:.1f}")
PY
}

"$sample" --large "$work/db"
read -r export_s export_mb < <(measure "$export_tool" "$work/db" "$work/large.ged")
size_mb=$(du -m "$work/large.ged" | cut -f1)
read -r iconv_s iconv_mb < <(measure sh -c 'iconv -f UTF-8 -t UTF-16 "$1" >/dev/null' sh "$work/large.ged")

ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }
printf 'GEDCOM file: %s MB, 65535 persons\n' "$size_mb"
printf '%-8s %8s %8s %10s\n' step time_s peak_MB x_iconv
printf '%-8s %8s %8s %10s\n' iconv "$iconv_s" "$iconv_mb" 1.00
printf '%-8s %8s %8s %10s\n' export "$export_s" "$export_mb" "$(ratio "$export_s" "$iconv_s")"
if [ -x "$import_tool" ]; then
  # Each run imports into a directory of its own that does not exist yet.
  cat >"$work/import.sh" <<SH
#!/bin/sh
dir="$work/imported.\$\$"
"$import_tool" --quiet "$work/large.ged" "\$dir" && rm -rf "\$dir"
SH
  chmod +x "$work/import.sh"
  read -r import_s import_mb < <(measure "$work/import.sh")
  printf '%-8s %8s %8s %10s\n' import "$import_s" "$import_mb" "$(ratio "$import_s" "$iconv_s")"
else
  echo "import: not built ($import_tool)"
fi
