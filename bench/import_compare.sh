#!/usr/bin/env bash
# Checks that two builds of paf-import write the same thing: imports every
# GEDCOM file given with both programs and compares, byte for byte, the
# exit status, the console text and every file written into the target
# directory (the PAF files, xrefs.txt, import-report.txt). Meant for changes
# that should only make the import faster or smaller.
#
# Usage: bench/import_compare.sh OLD_PAF_IMPORT NEW_PAF_IMPORT FILE.ged...
# Extra options for paf-import may be given in IMPORT_OPTIONS.
set -uo pipefail
[ $# -ge 3 ] || { sed -n '2,9p' "$0" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Imports FILE with PROGRAM into DIR/db, named "db" on the command line so
# that both consoles name the same directory; the status and console go
# into DIR.out.
run() {
  local program=$1 file=$2 dir=$3
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  (cd "$dir" && "$program" ${IMPORT_OPTIONS:-} "$file" db) >"$dir.out" 2>&1
  echo "status $?" >>"$dir.out"
}

# Prints the differences between the two runs; nothing when they agree.
differences() {
  local a=$1 b=$2
  cmp -s "$a.out" "$b.out" || echo "  console or exit status differ"
  local names
  a=$a/db b=$b/db
  names=$( (ls -A "$a" 2>/dev/null; ls -A "$b" 2>/dev/null) | sort -u)
  for name in $names; do
    if [ ! -e "$a/$name" ] || [ ! -e "$b/$name" ]; then
      echo "  $name written by one program only"
    elif ! cmp -s "$a/$name" "$b/$name"; then
      echo "  $name differs: $(cmp "$a/$name" "$b/$name" 2>&1 | head -1)"
    fi
  done
}

failed=0
n=0
for file in "$@"; do
  n=$((n + 1))
  file=$(realpath "$file")
  run "$old" "$file" "$work/old.$n"
  run "$new" "$file" "$work/new.$n"
  report=$(differences "$work/old.$n" "$work/new.$n")
  if [ -n "$report" ]; then
    echo "DIFFERENT: $file"
    echo "$report"
    failed=1
  else
    echo "same: $file"
  fi
  rm -rf "$work/old.$n" "$work/new.$n" "$work/old.$n.out" "$work/new.$n.out"
done
exit $failed
