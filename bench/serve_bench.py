#!/usr/bin/env python3
"""Benchmark of pedigree-serve on the largest family.

Makes the GEDCOM file that paf-export writes of paf-sample --large (65,535
persons), times paf-import on it, then starts pedigree-serve on 127.0.0.1
with a free port and measures, from clients on this machine only:
  - ready: from the start to the line that names the address;
  - search: 64 clients at once, each SEARCHES searches, the 99th percentile;
  - the first chart of person 1 (full ancestry), made cold, and a further
    chart of that cascade, made already (median and 99th percentile), for
    one client and for 16 at once; a chart typeset as a picture the first
    time it is asked for, and as the printer's page; its PDF, typeset and
    the printer's;
  - load: 200 clients making 100 mixed requests each, counting failures;
  - churn: the whole cascades of 12 persons asked for at once, more than
    the cache holds;
  - floods: header lines sent for 10 s on 1 and on 16 connections, the
    index page asked for with 100 and 2,000 ranges, the start of a request
    hidden in a refused request's body; the server's resident memory at
    most while each lasts, and what it answered;
  - memory: the server's peak resident size (VmHWM), and the most that its
    kept files (cascades, PDFs) held on the disk, against the cache bound.
The clients run in threads of bench/serve-load (C++), so that the figures
are the server's. Every loop is bounded in requests and in time. It prints
figures; it is not a test.

  bench/serve_bench.py [--build build] [--searches 50]
"""

import argparse
import http.client
import os
import random
import shutil
import socket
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
                self.connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=120)
            try:
                start = time.perf_counter()
                self.connection.request("GET", path)
                response = self.connection.getresponse()
                body = response.read()
                return response.status, time.perf_counter() - start, len(body)
            except (http.client.HTTPException, OSError):
                self.connection.close()
                self.connection = None
                if attempt == 1:
                    return 0, 0.0, 0
        return 0, 0.0, 0


def load(build, port, clients, requests, lines, work):
    """Runs serve-load (clients in threads of a C++ program) over `lines`
    ("KIND PATH"); gives {kind: (count, failed, p50, p99, worst)} in ms."""
    paths = os.path.join(work, "paths.txt")
    with open(paths, "w") as f:
        f.write("".join("%s %s\n" % line for line in lines))
    out = subprocess.run([build + "/bench/serve-load", str(port), str(clients),
                          str(requests), str(DEADLINE), paths],
                         check=True, capture_output=True, text=True).stdout
    figures = {}
    for row in out.splitlines():
        kind, count, failed, p50, p99, worst = row.split()
        figures[kind] = (int(count), int(failed), float(p50), float(p99), float(worst))
    return figures


class DiskWatch:
    """The largest size of the files under a folder, sampled while it runs."""

    def __init__(self, folder):
        self.folder = folder
        self.peak = 0
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self.watch)
        self.thread.start()

    def watch(self):
        while not self.stopped.wait(0.2):
            total = 0
            for root, _, files in os.walk(self.folder):
                for name in files:
                    try:
                        total += os.lstat(os.path.join(root, name)).st_size
                    except OSError:
                        pass
            self.peak = max(self.peak, total)

    def stop(self):
        self.stopped.set()
        self.thread.join()
        return self.peak


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class MemoryWatch:
    """The largest resident size of a process, sampled while it runs."""

    def __init__(self, pid):
        self.pid = pid
        self.peak = 0
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self.watch)
        self.thread.start()

    def sample(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    self.peak = max(self.peak, int(line.split()[1]))

    def watch(self):
        self.sample()
        while not self.stopped.wait(0.01):
            self.sample()

    def stop(self):
        self.stopped.set()
        self.thread.join()
        self.sample()
        return self.peak / 1024


def header_flood(port, connections, seconds):
    """Header lines of 8 KB sent as fast as the server takes them, on
    `connections` connections at once, for `seconds`; gives the heads sent
    and the answers that were not a 431."""
    end = time.monotonic() + seconds
    counts = {"heads": 0, "other": 0}
    lock = threading.Lock()

    def flood():
        line = b"X-Flood: " + b"a" * 8192 + b"\r\n"
        while time.monotonic() < end:
            with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
                s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % port)
                try:
                    while time.monotonic() < end:
                        s.sendall(line)
                except OSError:
                    pass
                answer = b""
                try:
                    answer = s.recv(200)
                except OSError:
                    pass
                with lock:
                    counts["heads"] += 1
                    if answer and b" 431 " not in answer.split(b"\r\n")[0]:
                        counts["other"] += 1

    threads = [threading.Thread(target=flood) for _ in range(connections)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return counts


def raw_answer(port, data):
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(data)
        got = b""
        while True:
            try:
                piece = s.recv(1 << 16)
            except OSError:
                break
            if not piece:
                break
            got += piece
        return got


def floods(port, server):
    """The figures of the floods, each printed as it ends."""
    for connections in (1, 16):
        watch = MemoryWatch(server.pid)
        counts = header_flood(port, connections, 10)
        print("header flood, %2d connections, 10 s: %d heads cut off, %d other answers, "
              "server at most %.0f MB" % (connections, counts["heads"], counts["other"], watch.stop()))
    client = Client(port)
    client.get("/person/@I1@/index")
    for ranges in (100, 2000):
        watch = MemoryWatch(server.pid)
        head = ("GET /person/@I1@/index HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                "Range: bytes=%s\r\nConnection: close\r\n\r\n" %
                (port, ",".join(["0-"] * ranges))).encode()
        answer = raw_answer(port, head)
        status = answer.split(b"\r\n", 1)[0].decode(errors="replace")
        print("index page with %d ranges: %s, %d bytes, server at most %.0f MB" %
              (ranges, status, len(answer), watch.stop()))
    hidden = ("GET /person/@I1@ HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nX-Pad: " % port).encode()
    smuggled = (b"POST / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nContent-Length: %d\r\n\r\n"
                % (port, len(hidden)) + hidden +
                b"GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n")
    answer = raw_answer(port, smuggled)
    statuses = [line.split(b" ")[1].decode() for line in answer.split(b"\r\n")
                if line.startswith(b"HTTP/1.1 ")]
    print("a request hidden in a refused body: answers %s" % " ".join(statuses))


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
                 "elisabeth%2018", "peter"]
        rng = random.Random(7)
        disk = DiskWatch(tmp)
        searches = [("search", "/search?q=" + rng.choice(words)) for _ in range(64 * args.searches)]
        f = load(build, port, 64, args.searches, searches, work)["search"]
        print("search, 64 clients at once: %d answers, %d failed, p50 %.1f ms, p99 %.1f ms" %
              (f[0], f[1], f[2], f[3]))

        client = Client(port)
        status, first, _ = client.get("/person/@I1@")
        print("first chart of @I1@ (cascade made): %.0f ms (status %d)" % (first * 1e3, status))
        status, whole, size = client.get("/person/@I1@/pedigree.rpt")
        print("the whole cascade of @I1@ made: %.0f ms after (%.0f MB)" % (whole * 1e3, size / 2**20))
        svgs = [("svg", "/person/@I1@/chart/%d.svg" % n) for n in range(4001, 4201)]
        f = load(build, port, 1, 200, svgs, work)["svg"]
        print("a chart typeset as a picture, first asked for, one client: p50 %.1f ms, "
              "p99 %.1f ms, worst %.1f ms (%d charts)" % (f[2], f[3], f[4], f[0]))
        printer = [("chart", "/person/@I1@/chart/%d?style=printer" % n)
                   for n in range(4201, 4401)]
        f = load(build, port, 1, 200, printer, work)["chart"]
        print("a further chart as the printer's page, one client: p50 %.1f ms, p99 %.1f ms "
              "(%d charts)" % (f[2], f[3], f[0]))
        further = [("chart", "/person/@I1@/chart/%d" % n) for n in range(2, 202)]
        f = load(build, port, 1, 200, further, work)["chart"]
        print("a further chart of it, one client: p50 %.1f ms, p99 %.1f ms (%d charts)" %
              (f[2], f[3], f[0]))
        further = [("chart", "/person/@I1@/chart/%d" % rng.randint(2, 9000)) for _ in range(16 * 100)]
        f = load(build, port, 16, 100, further, work)["chart"]
        print("a further chart of it, 16 clients: p50 %.1f ms, p99 %.1f ms (%d charts)" %
              (f[2], f[3], f[0]))
        status, seconds, size = client.get("/person/@I1@/charts.pdf")
        print("its PDF, typeset: %.1f s (%.0f MB, status %d)" % (seconds, size / 2**20, status))
        status, seconds, size = client.get("/person/@I1@/charts.pdf?style=printer")
        print("its printer's PDF: %.1f s (%.0f MB, status %d)" %
              (seconds, size / 2**20, status))

        floods(port, server)

        people = ["@I%d@" % n for n in (1, 2, 3, 5, 8, 13, 21, 34)]
        mixed = []
        for k in range(200 * 100):
            kind = k % 5
            if kind == 0:
                mixed.append(("search", "/search?q=" + rng.choice(words)))
            elif kind == 1:
                mixed.append(("person", "/person/" + rng.choice(people)))
            elif kind == 2:
                mixed.append(("chart", "/person/@I1@/chart/%d" % rng.randint(1, 50)))
            elif kind == 3:
                mixed.append(("static", "/static/style.css"))
            else:
                mixed.append(("start", "/"))
        start = time.perf_counter()
        figures = load(build, port, 200, 100, mixed, work)
        print("load: 200 clients x 100 mixed requests: %d answered, %d failed, %.1f s" %
              (sum(f[0] for f in figures.values()), sum(f[1] for f in figures.values()),
               time.perf_counter() - start))
        for kind, f in sorted(figures.items()):
            print("  %-7s %5d  p50 %6.1f ms  p99 %7.1f ms  worst %7.1f ms" % (kind, f[0], f[2], f[3], f[4]))

        # Cascades beyond the cache's bound: whole reports of persons with
        # thousands of charts each, asked for at once.
        big = ["@I%d@" % n for n in range(1, 13)]
        churn = [("report", "/person/%s/pedigree.rpt" % big[k % len(big)]) for k in range(24)]
        start = time.perf_counter()
        f = load(build, port, 24, 1, churn, work)["report"]
        print("churn: 24 whole cascades of 12 persons at once: %d answered, %d failed, %.1f s" %
              (f[0], f[1], time.perf_counter() - start))
        print("server peak memory %.0f MB, kept files at most %.0f MB (cache bound %d MB)" %
              (peak_kib(server.pid) / 1024, disk.stop() / 2**20, args.cache))
    finally:
        if server:
            server.terminate()
            server.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
