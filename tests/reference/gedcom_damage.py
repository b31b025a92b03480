#!/usr/bin/env python3
"""Damaged GEDCOM files through paf-import: every result is a clean refusal
or a database that pedigree prints, never a crash, a hang or a sanitizer
report.

Each case takes one GEDCOM file (the files of ../shared/gedcom/ when present,
else a small family written here) and damages it with a few seeded edits:
bytes flipped, a range deleted or repeated, the file cut, a line with a
jumping level or a dangling pointer put in, the encoding's bytes broken.
Run it with a sanitizer build of paf-import to check memory safety.

usage: gedcom_damage.py [--program P] [--pedigree P] [--cases N] [--seed S]
                        [--timeout SECONDS] [--quiet]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SHARED = os.path.normpath(os.path.join(ROOT, "..", "shared", "gedcom"))
SANITIZER_WORDS = (b"AddressSanitizer", b"runtime error:", b"LeakSanitizer")

SMALL_FAMILY = b"""0 HEAD
1 GEDC
2 VERS 5.5.1
1 CHAR UTF-8
0 @I1@ INDI
1 NAME J\xc3\xb6rg Henry /Smith/ Jr.
1 SEX M
1 BIRT
2 DATE 5 MAR 1850
2 PLAC Boston, Suffolk, Massachusetts, USA
1 FAMC @F1@
1 FAMS @F2@
1 NOTE A note that runs on
2 CONC  over two lines
2 CONT and a second line.
0 @I2@ INDI
1 NAME Old /Smith/
1 SEX M
1 FAMS @F1@
0 @I3@ INDI
1 NAME Anna /Berg/
1 SEX F
1 FAMS @F2@
1 NOTE @N1@
0 @F1@ FAM
1 HUSB @I2@
1 CHIL @I1@
0 @F2@ FAM
1 HUSB @I1@
1 WIFE @I3@
1 MARR
2 DATE ABT 1875
0 @N1@ NOTE A shared note
0 TRLR
"""


def sources():
    files = []
    if os.path.isdir(SHARED):
        for name in sorted(os.listdir(SHARED)):
            if name.lower().endswith(".ged"):
                with open(os.path.join(SHARED, name), "rb") as f:
                    files.append((name, f.read()))
    else:
        print(f"gedcom_damage: {SHARED} is absent; damaging a small family "
              "of its own only")
    files.append(("small-family", SMALL_FAMILY))
    return files


def damage(rng, data):
    """A few seeded edits of `data`, described for the report."""
    data = bytearray(data)
    done = []
    for _ in range(rng.randint(1, 4)):
        if not data:
            break
        kind = rng.choice(["flip", "delete", "repeat", "cut", "line", "high"])
        at = rng.randrange(len(data))
        if kind == "flip":
            data[at] = rng.randrange(256)
        elif kind == "delete":
            del data[at:at + rng.randint(1, 200)]
        elif kind == "repeat":
            data[at:at] = data[at:at + rng.randint(1, 400)]
        elif kind == "cut":
            del data[at:]
        elif kind == "line":
            data[at:at] = rng.choice([
                b"\n9 JUMP deep\n", b"\n1 FAMC @F999@\n", b"\n0 @I1@ INDI\n",
                b"\n1 FAMS @I1@\n", b"\n2 CONC " + b"x" * 5000 + b"\n",
                b"\n1 CHIL @I1@\n1 CHIL @I1@\n", b"\n0 HEAD\n", b"\r\r\n",
                b"\n1 NOTE @@@@\n", b"\n  3\n", b"\n0 @@ INDI\n"])
        else:
            data[at:at] = bytes(rng.randrange(128, 256)
                                for _ in range(rng.randint(1, 8)))
        done.append(f"{kind}@{at}")
    return bytes(data), " ".join(done)


def run_case(args, name, data, edits, work):
    ged = os.path.join(work, "case.ged")
    out = os.path.join(work, "db")
    shutil.rmtree(out, ignore_errors=True)
    with open(ged, "wb") as f:
        f.write(data)
    try:
        r = subprocess.run([args.program, "--quiet", ged, out],
                           capture_output=True, timeout=args.timeout)
    except subprocess.TimeoutExpired:
        return f"{name} [{edits}]: paf-import did not end in {args.timeout} s"
    if any(w in r.stderr for w in SANITIZER_WORDS) or r.returncode not in (0, 1):
        return (f"{name} [{edits}]: paf-import status {r.returncode}\n"
                + r.stderr.decode("utf-8", "replace")[-3000:])
    if r.returncode == 1:
        if os.path.exists(os.path.join(out, "indiv2.dat")):
            return f"{name} [{edits}]: refused, but a database was written"
        return None
    try:
        p = subprocess.run([args.pedigree, "-r", "1"], cwd=out,
                           capture_output=True, timeout=args.timeout,
                           env=dict(os.environ, TMP=out))
    except subprocess.TimeoutExpired:
        return f"{name} [{edits}]: pedigree did not end on the import"
    if p.returncode != 0:
        return (f"{name} [{edits}]: pedigree status {p.returncode} on the "
                "import\n" + p.stderr.decode("utf-8", "replace")[-2000:])
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--program",
                    default=os.path.join(ROOT, "build", "gedcom_import",
                                         "paf-import"))
    ap.add_argument("--pedigree",
                    default=os.path.join(ROOT, "build", "run", "pedigree"))
    ap.add_argument("--cases", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=int, default=60)
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()
    # pedigree runs inside the imported directory.
    args.program = os.path.abspath(args.program)
    args.pedigree = os.path.abspath(args.pedigree)
    for tool in (args.program, args.pedigree):
        if not os.access(tool, os.X_OK):
            print(f"gedcom_damage: {tool} is not built")
            return 2
    files = sources()
    rng = random.Random(args.seed)
    failures = 0
    counts = {0: 0, 1: 0}
    with tempfile.TemporaryDirectory() as work:
        for case in range(args.cases):
            name, original = files[case % len(files)]
            data, edits = damage(rng, original)
            problem = run_case(args, name, data, edits, work)
            if problem:
                failures += 1
                print(problem)
            elif not args.quiet:
                print(f"{name} [{edits}]: ok")
            written = os.path.exists(os.path.join(work, "db", "indiv2.dat"))
            counts[1 if not written else 0] += 1
    print(f"{args.cases} damaged files: {counts[0]} imported and charted, "
          f"{counts[1]} refused; {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
