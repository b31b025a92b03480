#!/usr/bin/env python3
"""Benchmark of pedigree-serve on the largest family.

Makes the GEDCOM file that paf-export writes of paf-sample --large (65,535
persons), times paf-import on it, then starts pedigree-serve on 127.0.0.1
with a free port and measures, from clients on this machine only:
  - ready: from the start to the line that names the address;
  - search: 64 clients at once, each SEARCHES searches, the 99th percentile;
  - the first chart of person 1 (full ancestry), made cold, and a further
    chart of that cascade, made already (median and 99th percentile);
  - memory: the server's peak resident size (VmHWM) against the cache bound;
  - load: 200 clients making 100 mixed requests each, counting errors.
Every loop is bounded in requests and in time. It prints figures; it is not
a test.

  bench/serve_bench.py [--build build] [--searches 50]
"""

import argparse
import http.client
import os
import random
import shutil
import subprocess
import tempfile
import threading
import time

DEADLINE = 300  # seconds for any one phase


def percentile(values, p):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    return ordered[min(len(ordered) - 1, int(len(ordered) * p / 100))]


class Client:
    """One keep-alive connection to the server on 127.0.0.1."""

    def __init__(self, port):
        self.port = port
        self.connection = None

    def get(self, path):
        for attempt in range(2):
            if self.connection is None:
                self.connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
            try:
                start = time.perf_counter()
                self.connection.request("GET", path)
                response = self.connection.getresponse()
                response.read()
                return response.status, time.perf_counter() - start
            except (http.client.HTTPException, OSError):
                self.connection.close()
                self.connection = None
                if attempt == 1:
                    return 0, 0.0
        return 0, 0.0


def in_threads(count, job):
    threads = [threading.Thread(target=job, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(DEADLINE)


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--searches", type=int, default=50)
    parser.add_argument("--cache", type=int, default=256, help="MB")
    args = parser.parse_args()
    build = os.path.realpath(args.build)
    work = tempfile.mkdtemp(prefix="serve-bench-")
    server = None
    try:
        large = os.path.join(work, "large")
        ged = os.path.join(work, "large.ged")
        subprocess.run([build + "/tools/paf-sample", "--large", large],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run([build + "/gedcom_export/paf-export", large, ged],
                       check=True, stderr=subprocess.DEVNULL)
        start = time.perf_counter()
        subprocess.run([build + "/gedcom_import/paf-import", "--quiet", ged,
                        os.path.join(work, "imported")], check=True)
        imported = time.perf_counter() - start

        tmp = os.path.join(work, "tmp")
        os.makedirs(tmp)
        start = time.perf_counter()
        server = subprocess.Popen(
            [build + "/pedigree_serve/pedigree-serve", "--port", "0", "--quiet",
             "--cache", str(args.cache), ged],
            stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=tmp))
        line = server.stdout.readline()
        ready = time.perf_counter() - start
        port = int(line.split(":")[2].split("/")[0])
        print("paf-import        %.2f s" % imported)
        print("ready to serve    %.2f s  (%.2f x paf-import)" % (ready, ready / imported))

        words = ["brenner", "krueger", "mueller", "anna", "johann", "maria",
                 "heinrich", "lindqvist", "dubois", "wilhelm", "ka", "jo",
                 "elisabeth 18", "peter"]
        times = []
        lock = threading.Lock()

        def searcher(i):
            client = Client(port)
            rng = random.Random(i)
            mine = []
            end = time.time() + DEADLINE
            for _ in range(args.searches):
                if time.time() > end:
                    break
                status, seconds = client.get("/search?q=" + rng.choice(words).replace(" ", "%20"))
                if status == 200:
                    mine.append(seconds)
            with lock:
                times.extend(mine)
        in_threads(64, searcher)
        print("search, 64 at once: %d answers, p50 %.1f ms, p99 %.1f ms" %
              (len(times), percentile(times, 50) * 1e3, percentile(times, 99) * 1e3))

        client = Client(port)
        status, first = client.get("/person/@I1@")
        print("first chart of @I1@ (cascade made): %.0f ms (status %d)" % (first * 1e3, status))
        status, whole = client.get("/person/@I1@/pedigree.rpt")
        print("the whole cascade of @I1@ made: %.0f ms after" % (whole * 1e3))
        further = []
        for n in range(2, 102):
            status, seconds = client.get("/person/@I1@/chart/%d" % n)
            if status == 200:
                further.append(seconds)
        print("a further chart of it: p50 %.1f ms, p99 %.1f ms (%d charts)" %
              (percentile(further, 50) * 1e3, percentile(further, 99) * 1e3, len(further)))

        people = ["@I%d@" % n for n in (1, 2, 3, 5, 8, 13, 21, 34)]
        errors = [0]
        done = [0]

        def loader(i):
            c = Client(port)
            rng = random.Random(1000 + i)
            end = time.time() + DEADLINE
            for k in range(100):
                if time.time() > end:
                    break
                kind = k % 5
                if kind == 0:
                    path = "/search?q=" + rng.choice(words).replace(" ", "%20")
                elif kind == 1:
                    path = "/person/" + rng.choice(people)
                elif kind == 2:
                    path = "/person/@I1@/chart/%d" % rng.randint(1, 50)
                elif kind == 3:
                    path = "/static/style.css"
                else:
                    path = "/"
                status, _ = c.get(path)
                with lock:
                    done[0] += 1
                    if status != 200:
                        errors[0] += 1
        start = time.perf_counter()
        in_threads(200, loader)
        print("load: 200 clients x 100 mixed requests: %d answered, %d errors, %.1f s" %
              (done[0], errors[0], time.perf_counter() - start))
        print("server peak memory %.0f MB (cache bound %d MB)" %
              (peak_kib(server.pid) / 1024, args.cache))
    finally:
        if server:
            server.terminate()
            server.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
