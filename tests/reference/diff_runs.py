#!/usr/bin/env python3
"""Differential run: random databases and options, the built program against
the reference model, byte for byte.

usage: diff_runs.py [--seeds N] [--first S] [--program PATH] [--keep DIR]
                    [--jobs J] [--quiet]
"""

import argparse
import datetime
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import pedigree_model  # noqa: E402
import random_db  # noqa: E402

DEFAULT_PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                               "..", "..", "build", "run", "pedigree")
PAF_NAMES = {"name2.dat", "indiv2.dat", "marr2.dat", "notes2.dat", "namadd2.dat"}


def random_value(rng, letter, persons):
    if letter in "rs":
        r = rng.random()
        if r < 0.6:
            return rng.randint(0, min(persons, 5)) if letter == "s" else 1
        if r < 0.9:
            return rng.randint(0, persons + 3)
        return rng.choice([65535, 70000, -1, 40000])
    if letter in "SC":
        return rng.choice([1, 2, 5, 0, -3, 99, 998, 9999, 12345, 32766, 32767, 70000])
    if letter == "m":
        return rng.choice([0, 1, 5, 6, 9, 10, 13, 17, 32767, -5])
    if letter in "RLn":
        return rng.choice([0, 1, 1, 2, -1])
    if letter == "p":
        return rng.choice([0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2])
    raise ValueError(letter)


def random_options(rng, persons):
    words = []
    letters = list("rsSCmRLnp")
    rng.shuffle(letters)
    for letter in letters[:rng.randint(0, len(letters))]:
        v = random_value(rng, letter, persons)
        if rng.random() < 0.5:
            words.append("-%s%d" % (letter, v))
        else:
            words += ["-" + letter, "%d" % v]
    if rng.random() < 0.08:
        odd = rng.choice([["--", "-r", "3"], ["-"], ["7", "-r", "9"], ["-dr", "5"],
                          ["-:"], ["-xd"], ["-r", "-5"], ["-rabc"], ["-r+3"],
                          ["-r\t 2"], ["-R1n0"], ["-Lp1"], ["-r", " 12"],
                          ["-r70000"], ["-x"], ["-d"], ["-n"], ["-p-1"], ["-p65536"],
                          ["-S-32768"], ["-C-1", "-m", "100"]])
        pos = rng.randint(0, len(words))
        words[pos:pos] = odd
    return words


def random_tmp_env(rng, rundir):
    r = rng.random()
    if r < 0.85:
        return {"TMP": rundir}
    return rng.choice([{}, {"TMP": ""}, {"TMP": "no-such-dir"}, {"TEMP": rundir},
                       {"tmp": rundir, "TEMP": "no-such-dir"}, {"temp": "."},
                       {"TEMP": "no-such-dir", "temp": rundir}])


def run_program(program, rundir, words, when, tmp_env):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TZ": "UTC"}
    env.update(tmp_env)
    cmd = ["faketime", when.strftime("%Y-%m-%d %H:%M:%S"), program] + words
    p = subprocess.run(cmd, cwd=rundir, env=env, capture_output=True, timeout=120)

    def read(name):
        path = os.path.join(rundir, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    return {
        "rpt": read("pedigree.rpt"),
        "ndx": read("pedigree.ndx"),
        "stdout": p.stdout,
        "stderr": p.stderr,
        "status": p.returncode,
        "files": sorted(set(os.listdir(rundir)) - PAF_NAMES),
    }


def split_lines(data, key):
    if key in ("rpt", "ndx"):
        return data.split(b"\r\n")
    return data.replace(b"\r", b"\r\n").split(b"\n")


def describe(key, want, got):
    if want is None or got is None:
        return "  %s: model %s, program %s" % (
            key, "absent" if want is None else "%d bytes" % len(want),
            "absent" if got is None else "%d bytes" % len(got))
    a = split_lines(want, key)
    b = split_lines(got, key)
    i = 0
    while i < len(a) and i < len(b) and a[i] == b[i]:
        i += 1
    out = ["  %s differs first at line %d (model %d lines, program %d lines)"
           % (key, i + 1, len(a), len(b))]
    for j in range(max(0, i - 2), i):
        out.append("      %r" % a[j])
    out.append("    model:   %r" % (a[i] if i < len(a) else "<end>"))
    out.append("    program: %r" % (b[i] if i < len(b) else "<end>"))
    return "\n".join(out)


FOLD = bytes.maketrans(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ", b"abcdefghijklmnopqrstuvwxyz")


def index_name_lines(data):
    """The name lines of an index file, or None when its pages are not the
    pages that those lines make."""
    head = pedigree_model.INDEX_HEADER.replace(b"\n", b"\r\n")
    ff = pedigree_model.FORM_FEED
    body = data.replace(ff + head, b"")
    if not body.startswith(head) or not body.endswith(ff):
        return None
    body = body[len(head):-1]
    lines = body.split(b"\r\n")[:-1] if body else []
    paged = pedigree_model.Model(".", [], (2000, 1, 1)).write_index_pages(lines)
    if paged.replace(b"\n", b"\r\n") != data:
        return None
    return lines


def same_but_equal_order(want, got):
    """True when two indexes differ only among lines that compare equal when
    letter case is ignored: the sort leaves their order open, and where such
    variants interleave an exact repeat may survive the duplicate removal.
    Group by group, the same distinct lines must appear, and the pages must be
    right for the lines they hold."""
    if want is None or got is None or want == got:
        return False
    a = index_name_lines(want)
    b = index_name_lines(got)
    if a is None or b is None:
        return False

    def groups(lines):
        out = []
        for line in lines:
            key = line.translate(FOLD)
            if out and out[-1][0] == key:
                out[-1][1].add(line)
            else:
                out.append((key, {line}))
        return out

    return groups(a) == groups(b)


def check_seed(args):
    seed, program, keep = args
    rng = random.Random(seed)
    knobs = random_db.random_knobs(rng)
    files = random_db.generate(rng, knobs)
    words = random_options(rng, knobs["persons"])
    day = datetime.date(1995, 1, 1) + datetime.timedelta(days=rng.randrange(0, 40 * 365))
    when = datetime.datetime(day.year, day.month, day.day, 12, 0, 0)
    rundir = tempfile.mkdtemp(prefix="pedref%d_" % seed)
    tmp_env = random_tmp_env(rng, rundir)
    try:
        random_db.write_db(rundir, files)
        want = pedigree_model.run_model(rundir, words, (day.year, day.month, day.day),
                                        program.encode(), tmp_env)
        got = run_program(program, rundir, words, when, tmp_env)
        expect_files = sorted(n for n in ("pedigree.rpt", "pedigree.ndx")
                              if want[n.split(".")[1]] is not None)
        problems = []
        for key in ("rpt", "ndx", "stdout", "stderr"):
            if key == "ndx" and same_but_equal_order(want[key], got[key]):
                continue
            if want[key] != got[key]:
                problems.append(describe(key, want[key], got[key]))
        if want["status"] != got["status"]:
            problems.append("  status: model %d, program %d" % (want["status"], got["status"]))
        if want["status"] == 0 and got["files"] != expect_files:
            problems.append("  files left: %r" % got["files"])
        if problems:
            kept = os.path.join(keep, "seed%d" % seed)
            shutil.rmtree(kept, ignore_errors=True)
            random_db.write_db(kept, files)
            with open(os.path.join(kept, "options.txt"), "w") as f:
                f.write(" ".join(words) + "\n" + when.isoformat() + "\n%r\n" % tmp_env)
            return seed, words, "\n".join(problems), kept
        return seed, words, None, None
    finally:
        shutil.rmtree(rundir, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seeds", type=int, default=200)
    ap.add_argument("--first", type=int, default=1)
    ap.add_argument("--program", default=DEFAULT_PROGRAM)
    ap.add_argument("--keep", default=os.path.join(tempfile.gettempdir(), "pedref_failures"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--quiet", action="store_true")
    a = ap.parse_args()
    # Every run is made at a fixed date and time under faketime.
    if shutil.which("faketime") is None:
        print("faketime not found: the reference runs need it "
              "(tools/install-deps installs it); skipped")
        return 0
    os.makedirs(a.keep, exist_ok=True)
    jobs = [(s, os.path.abspath(a.program), a.keep)
            for s in range(a.first, a.first + a.seeds)]
    failed = 0
    with multiprocessing.Pool(a.jobs) as pool:
        for seed, words, problem, kept in pool.imap(check_seed, jobs):
            if problem:
                failed += 1
                print("MISMATCH seed %d options %s (kept in %s)\n%s"
                      % (seed, " ".join(words) or "(none)", kept, problem))
            elif not a.quiet:
                print("ok seed %d options %s" % (seed, " ".join(words) or "(none)"))
    print("%d of %d seeds passed" % (len(jobs) - failed, len(jobs)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
