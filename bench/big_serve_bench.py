#!/usr/bin/env python3
"""Benchmark of pedigree-serve on a GEDCOM file larger than a PAF database.

Starts pedigree-serve on FILE (one that bench/make_family.py makes, with a
free port on 127.0.0.1) and reports:
  - ready: from the start to the line that names the address;
  - memory at rest: the server's resident size once ready, beside half the
    file's size;
  - search: /search of a few names and years, each the median of 20;
  - chart 1 of a person not asked for before (the ancestry's database and
    the first chart), for PERSON and a few others, and a further chart of
    that cascade;
  - memory after those, resident and peak.
The page cache is warmed first. It prints figures; it is not a test.

  bench/big_serve_bench.py [--build build] [--xrefs STYLE] FILE [PERSON]
STYLE is that of make_family.py --xrefs, told from FILE's name when not
given (family-N-B-letters.ged).
"""

import argparse
import http.client
import os
import statistics
import subprocess
import tempfile
import time
import urllib.parse

from make_family import STYLES, xref as xref_of


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def get(port, path):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=300)
    started = time.monotonic()
    connection.request("GET", path)
    reply = connection.getresponse()
    body = reply.read()
    took = time.monotonic() - started
    connection.close()
    return reply.status, body, took


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("file")
    parser.add_argument("person", nargs="?", default="")
    parser.add_argument("--xrefs", choices=STYLES)
    args = parser.parse_args()
    style = args.xrefs or next(
        (s for s in STYLES if args.file.endswith(f"-{s}.ged")), "numbered")
    program = os.path.join(args.build, "pedigree_serve", "pedigree-serve")
    size = os.path.getsize(args.file)
    with open(args.file, "rb") as warm:
        while warm.read(1 << 24):
            pass
    person = args.person
    if not person and os.path.exists(args.file + ".root"):
        with open(args.file + ".root") as root:
            person = root.read().strip()
    print(f"{args.file}: {size // 1048576} MB; half: {size // 2048} KB")

    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, TMPDIR=tmp)
        started = time.monotonic()
        server = subprocess.Popen(
            [program, "--port", "0", "--quiet", args.file],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            env=env)
        try:
            line = server.stdout.readline()
            ready = time.monotonic() - started
            if "http://" not in line:
                print("no address:", line, server.stderr.read())
                return 1
            port = int(line.split(":")[2].split("/")[0])
            print(f"ready: {ready:.2f} s")
            time.sleep(0.5)
            print(f"memory at rest: {status_kb(server.pid, 'VmRSS')} KB")

            # A common word, a common surname, a given name and a year,
            # prefixes, two names.
            for words in ["anna", "müller", "helga 1950", "jo", "ma",
                          "anna muller 1900", "johann schröder", "zoë",
                          "brown 1950"]:
                times = []
                for _ in range(20):
                    code, body, took = get(
                        port, "/search?q=" + urllib.parse.quote(words))
                    times.append(took)
                print(f"search {words!r}: {code}, "
                      f"{statistics.median(times) * 1000:.1f} ms median, "
                      f"{max(times) * 1000:.1f} ms most")

            people = [person] if person else []
            for n in (1, 500000 % 1000000 or 1, 777777, 999000):
                people.append(xref_of("I", n, style))
            for xref in people:
                address = "/person/" + urllib.parse.quote(xref, safe="@")
                code, body, took = get(port, address)
                _, _, again = get(port, address + "/chart/2")
                print(f"chart 1 of {xref}: {code}, {took * 1000:.0f} ms; "
                      f"chart 2: {again * 1000:.0f} ms")
            print(f"memory after: {status_kb(server.pid, 'VmRSS')} KB, "
                  f"peak {status_kb(server.pid, 'VmHWM')} KB")
        finally:
            server.terminate()
            server.wait(timeout=30)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
