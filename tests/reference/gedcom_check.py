#!/usr/bin/env python3
"""Import check: GEDCOM files imported with the built paf-import and
compared, person by person, with an independent reading of the same files.

usage: gedcom_check.py [--program PATH] [--pedigree PATH] [--random N]
                       [--seed S] [--no-real] [--keep DIR] [--quiet] [GEDCOM ...]

Without files it checks every file of ../shared/gedcom/ (from the project
root), skipping with a message when that folder is absent, and a few fixed
files written in code (gedcom_cases.py).  --random N also
checks N generated files (seeded), and pedigree prints the charts of each
result.  Every mismatch is printed as
file, xref, field, expected, got; the exit status is 1 when there is one."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gedcom_cases  # noqa: E402
import gedcom_compare  # noqa: E402


ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_PROGRAM = os.path.join(ROOT, "build", "gedcom_import", "paf-import")
DEFAULT_PEDIGREE = os.path.join(ROOT, "build", "run", "pedigree")
SHARED = os.path.normpath(os.path.join(ROOT, "..", "shared", "gedcom"))


def import_file(program, path, workdir):
    db = os.path.join(workdir, "db")
    # Everything the file holds is compared, records and events marked
    # confidential or privacy too: their hiding is tested on its own.
    r = subprocess.run([program, "--show-restricted", path, db],
                       capture_output=True, timeout=120)
    return db, r.returncode, r.stderr.decode("utf-8", "replace")


def run_pedigree(pedigree, db, result):
    """The charts of the first person print: pedigree ends normally."""
    rins = []
    with open(os.path.join(db, "xrefs.txt"), encoding="utf-8", errors="replace") as f:
        rins = [line.split("\t")[0] for line in f if line[:1].isdigit()]
    if not rins:
        return
    env = dict(os.environ, TMP=db)
    try:
        r = subprocess.run([pedigree, "-r", rins[0]], cwd=db, env=env,
                           capture_output=True, timeout=300)
    except subprocess.TimeoutExpired:
        result.add(None, "pedigree -r %s" % rins[0], "ends", "still running after 300 s")
        return
    if r.returncode != 0 or not os.path.exists(os.path.join(db, "pedigree.rpt")):
        result.add(None, "pedigree -r %s" % rins[0], "exit status 0",
                   "%d: %s" % (r.returncode, r.stderr.decode("cp437")[:200]))


def check_one(program, pedigree, path, workdir, label, quiet):
    shutil.rmtree(os.path.join(workdir, "db"), ignore_errors=True)
    with open(path, "rb") as f:
        raw = f.read()
    db, rc, err = import_file(program, path, workdir)
    result = gedcom_compare.compare(raw, db, rc, err)
    if rc == 0 and pedigree and os.path.isfile(os.path.join(db, "xrefs.txt")):
        run_pedigree(pedigree, db, result)
    for m in result.mismatches:
        print("%s\t%s\t%s\texpected: %s\tgot: %s" % ((label,) + m))
    if not quiet or result.mismatches:
        print("%s: %s" % (label, result.summary))
    return len(result.mismatches)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("files", nargs="*")
    ap.add_argument("--program", default=DEFAULT_PROGRAM)
    ap.add_argument("--pedigree", default=DEFAULT_PEDIGREE,
                    help="also print the charts of each result ('' to leave out)")
    ap.add_argument("--random", type=int, default=0, metavar="N")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--no-real", action="store_true",
                    help="with --random: leave the real and fixed files out")
    ap.add_argument("--keep", help="keep the generated files in this folder")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args(argv)
    if not os.access(args.program, os.X_OK):
        print("paf-import not found: %s" % args.program, file=sys.stderr)
        return 2
    pedigree = args.pedigree if args.pedigree and os.access(args.pedigree, os.X_OK) else None
    if args.pedigree and not pedigree:
        print("pedigree not found: %s (charts not printed)" % args.pedigree)
    files = list(args.files)
    if not files and not args.no_real:
        if os.path.isdir(SHARED):
            files = sorted(os.path.join(SHARED, f) for f in os.listdir(SHARED)
                           if f.lower().endswith(".ged"))
        else:
            print("%s absent: real GEDCOM files skipped" % SHARED)
    bad = 0
    checked = 0
    with tempfile.TemporaryDirectory() as work:
        for path in files:
            bad += check_one(args.program, pedigree, path, work, os.path.basename(path), args.quiet)
            checked += 1
        gen = args.keep or os.path.join(work, "random")
        os.makedirs(gen, exist_ok=True)
        if not args.files and not args.no_real:
            for name, make in gedcom_cases.CASES.items():
                path = os.path.join(gen, name)
                with open(path, "wb") as f:
                    f.write(make())
                bad += check_one(args.program, pedigree, path, work, name, args.quiet)
                checked += 1
        for i in range(args.random):
            seed = args.seed + i
            path = os.path.join(gen, "random-%d.ged" % seed)
            import gedcom_random
            with open(path, "wb") as f:
                f.write(gedcom_random.make(seed))
            bad += check_one(args.program, pedigree, path, work, "random-%d.ged" % seed, args.quiet)
            checked += 1
    print("%d files checked, %d mismatches" % (checked, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
