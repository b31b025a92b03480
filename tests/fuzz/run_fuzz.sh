#!/usr/bin/env bash
# Runs a fuzz target for a bounded time from a seed corpus. Fails on any
# crash, sanitizer report, or input that runs longer than the time-out.
#   run: a whole run; seeds are the sample database and small variants of it.
#   gedcom: the GEDCOM reader; seeds are made in code, plus the real GEDCOM
#     files of ../shared/gedcom when that folder is there.
# Usage: run_fuzz.sh BUILD_DIR SECONDS [run|gedcom]
set -euo pipefail
build=$1
seconds=$2
target=${3:-run}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/corpus" "$work/db"
if [ "$target" = gedcom ]; then
  fuzzer="$build/tests/fuzz/gedcom_fuzzer"
  "$build/tests/fuzz/make-gedcom-seeds" "$work/corpus"
  shared="$(dirname "$0")/../../../shared/gedcom"
  if [ -d "$shared" ]; then
    for f in "$shared"/*.ged "$shared"/*.GED; do
      if [ -f "$f" ]; then cp "$f" "$work/corpus/"; fi
    done
  fi
elif [ "$target" = run ]; then
  fuzzer="$build/tests/fuzz/run_fuzzer"
  "$build/tools/paf-sample" "$work/db" >/dev/null
  for opts in 0000010000000000 0f01010002000000 0602000000000000 0103ffff00000000; do
    "$build/tests/fuzz/make-fuzz-seed" "$work/db" "$opts" "$work/corpus/sample-$opts"
  done
  for g in 2 5; do
    mkdir -p "$work/db$g"
    "$build/tools/paf-sample" --generations "$g" "$work/db$g" >/dev/null
    "$build/tests/fuzz/make-fuzz-seed" "$work/db$g" 0000010000000000 "$work/corpus/gen$g"
  done
else
  echo "run_fuzz.sh: unknown target $target (run or gedcom)" >&2
  exit 2
fi

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
set +e
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -max_len=200000 -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" 2>&1 | tail -n 30
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "fuzzing found a failure:"
  ls -l "$work"/crash-* "$work"/timeout-* "$work"/oom-* 2>/dev/null || true
  for f in "$work"/crash-* "$work"/timeout-* "$work"/oom-*; do
    [ -f "$f" ] && base64 "$f" | head -c 4000 && echo
  done
  exit "$status"
fi
