#!/usr/bin/env bash
# Runs the whole-run fuzz target for a bounded time from a seed corpus made of
# the sample database and small variants of it. Fails on any crash, sanitizer
# report, or input that runs longer than the time-out.
# Usage: run_fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/corpus" "$work/db"
"$build/tools/paf-sample" "$work/db" >/dev/null
for opts in 0000010000000000 0f01010002000000 0602000000000000 0103ffff00000000; do
  "$build/tests/fuzz/make-fuzz-seed" "$work/db" "$opts" "$work/corpus/sample-$opts"
done
for g in 2 5; do
  mkdir -p "$work/db$g"
  "$build/tools/paf-sample" --generations "$g" "$work/db$g" >/dev/null
  "$build/tests/fuzz/make-fuzz-seed" "$work/db$g" 0000010000000000 "$work/corpus/gen$g"
done

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
set +e
"$build/tests/fuzz/run_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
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
