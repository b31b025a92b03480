#!/usr/bin/env bash
# Benchmark of pedigree-pdf on GEDCOM files larger than a PAF database: for
# each size, a family made by bench/make_family.py (kept in DATA_DIR, made
# when missing), read once to warm the page cache, then
#   - pedigree-pdf --person of the first person of the last generation
#     (hundreds of ancestors): wall time and peak resident memory, beside
#     half the file's size, the bound it must stay under;
#   - pedigree-pdf --find of a name and a year: the same figures;
#   - pedigree-pdf --person again with the index kept between runs
#     (XDG_CACHE_HOME), read from the kept index;
#   - gedcom-index-bench: the index alone, a first and a second search, and
#     the ancestry's database;
#   - with COMPARE=1, paf-import --ancestors-of of the same person and the
#     charts of that folder, compared byte for byte (pedigree.rpt and
#     pedigree.ndx) with those of the index (slow: the whole file is read).
# Nothing here is a test: it reports figures. Needs GNU time.
#
# Usage: bench/big_family_bench.sh [BUILD_DIR] [PERSONS...]
#   DATA_DIR=/var/tmp/families COMPARE=1 bench/big_family_bench.sh build 3000000
#   NOTE_BYTES=1100 makes every person's record that much longer (3,000,000
#   persons then give a file past 4 GB); XREFS=letters or XREFS=sparse
#   spells the cross-references as make_family.py --xrefs does.
set -euo pipefail
build=$(realpath "${1:-build}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000 3000000)
here=$(dirname "$(realpath "$0")")
data=${DATA_DIR:-${TMPDIR:-/tmp}/pedigree-families}
notes=${NOTE_BYTES:-0}
xrefs=${XREFS:-numbered}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$data"

[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }
pdf="$build/pedigree_pdf/pedigree-pdf"
[ -x "$pdf" ] || { echo "no $pdf: build first" >&2; exit 2; }

# "seconds kilobytes" of a command, its output thrown away.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
    { cat "$work/err" >&2; return 1; }
  cat "$work/time"
}

for persons in "${sizes[@]}"; do
  file=$data/family-$persons-$notes.ged
  [ "$xrefs" = numbered ] || file=$data/family-$persons-$notes-$xrefs.ged
  if [ ! -s "$file" ] || [ ! -s "$file.root" ]; then
    echo "making $file ..." >&2
    "$here/make_family.py" "$persons" "$file" --note-bytes "$notes" \
      --xrefs "$xrefs" >"$file.root"
  fi
  root=$(cat "$file.root")
  bytes=$(stat -L -c %s "$file")
  cat "$file" >/dev/null  # the page cache warm
  echo "== $persons persons, $((bytes / 1048576)) MB, person $root"
  echo "   bound on memory: half the file, $((bytes / 2048)) KB"
  read -r s kb < <(measure "$pdf" --quiet --person "$root" "$file" "$work/out.pdf")
  echo "   pedigree-pdf --person: $s s, peak $kb KB"
  read -r s kb < <(measure "$pdf" --find "helga ostergard 1978" "$file")
  echo "   pedigree-pdf --find:   $s s, peak $kb KB"
  # With the index kept between runs: the first run keeps it, the second
  # reads it.
  XDG_CACHE_HOME=$work/cache measure "$pdf" --quiet --person "$root" "$file" \
    "$work/out.pdf" >/dev/null
  read -r s kb < <(XDG_CACHE_HOME=$work/cache measure "$pdf" --quiet \
    --person "$root" "$file" "$work/out.pdf")
  echo "   pedigree-pdf --person, index kept: $s s, peak $kb KB"
  rm -rf "$work/cache"
  if [ -x "$build/bench/gedcom-index-bench" ]; then
    "$build/bench/gedcom-index-bench" "$file" "$root" "" "anna muller 1900" |
      grep -v '^  ' | sed 's/^/   /'
  fi
  if [ "${COMPARE:-0}" = 1 ]; then
    read -r s kb < <(measure "$build/gedcom_import/paf-import" --quiet \
      --ancestors-of "$root" "$file" "$work/db")
    echo "   paf-import --ancestors-of: $s s, peak $kb KB"
    "$pdf" -q --person "$root" --keep "$work/k1" "$work/db" "$work/1.pdf"
    "$pdf" -q --person "$root" --keep "$work/k2" "$file" "$work/2.pdf"
    for name in pedigree.rpt pedigree.ndx; do
      if cmp -s "$work/k1/$name" "$work/k2/$name"; then
        echo "   $name: the same as paf-import --ancestors-of gives"
      else
        echo "   $name: DIFFERENT from paf-import --ancestors-of"
      fi
    done
    rm -rf "$work/db" "$work/k1" "$work/k2"
  fi
done
