#!/usr/bin/env python3
"""CPU of an idle program: the launcher against the floor (one window, one
view: bench/minimal_view.cpp) on the same page, over a fixed time.

Two pages: the portal's login page, whose user-name field has the focus and
a blinking caret, and a static game page with nothing on it that moves,
which the launcher reaches by its hand-off to the game window.  CPU is the
user and system time of the program and every process under it, from a
second after the page's load beacon to the end of the window, in percent of
one core.

  /usr/bin/python3 bench/idle.py [--seconds 60] [--runs 3] [--build-dir build-bench]

A private Xvfb per run; traffic stays on 127.0.0.1.
"""
import argparse
import json
import os
import statistics
import sys
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from handoff import add_login_page  # noqa: E402
from startup import (PAGE, PORT, ROOT, Program, build, end_session, fresh_session,  # noqa: E402
                     portal_get, start_portal, tree)
from procs import stat  # noqa: E402

STATIC = "http://127.0.0.1:%d/t/static-game" % PORT
STATIC_PAGE = """<!DOCTYPE html><html><head><title>static</title></head>
<body style="background:#0e0905;color:#d9c9a3;font:16px sans-serif">
<h1>Zarvok</h1><p>A game page on which nothing moves.</p>
<script>addEventListener('load', function () { new Image().src = '/beacon?page=static'; });</script>
</body></html>"""
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        s = stat(pid)
        if s and len(s[1]) > 12:
            total += int(s[1][11]) + int(s[1][12])  # utime, stime
    return total / TICK


def add_page(path, body):
    data = json.dumps({"path": path, "status": 200, "headers": {}, "body": body}).encode()
    req = urllib.request.Request("http://127.0.0.1:%d/__pages" % PORT, data=data, method="POST",
                                 headers={"Content-Type": "application/json"})
    urllib.request.urlopen(req, timeout=5).read()


def idle_cpu(argv, beacon, seconds, login_href=None):
    xvfb, home, env = fresh_session()
    portal_get("/__reset", "POST")
    if login_href:
        add_login_page(login_href)
    add_page("/t/static-game", STATIC_PAGE)
    program = Program(argv, env, home)
    try:
        deadline = time.monotonic() + 60
        while not [q for q in json.loads(portal_get("/__requests"))
                   if q["path"].startswith(beacon)]:
            if time.monotonic() > deadline or program.proc.poll() is not None:
                raise program.failed("no %s beacon" % beacon)
            time.sleep(0.02)
        time.sleep(1.0)
        pids = tree(program.proc.pid)
        before, t0 = cpu_seconds(pids), time.monotonic()
        time.sleep(seconds)
        pids = sorted(set(pids) | set(tree(program.proc.pid)))
        return 100.0 * (cpu_seconds(pids) - before) / (time.monotonic() - t0)
    finally:
        program.stop()
        end_session(xvfb, home)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=60.0)
    ap.add_argument("--runs", type=int, default=3, help="runs of each program on each page")
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    args = ap.parse_args()
    build(args.build_dir)
    launcher = [os.path.join(args.build_dir, "zarvok-launcher")]
    floor = os.path.join(args.build_dir, "bench-minimal-view")
    pages = [
        ("login page", "/beacon?page=login", (launcher, None), ([floor, PAGE], None)),
        ("static game page", "/beacon?page=static", (launcher, "client://loadgame|" + STATIC),
         ([floor, STATIC], None)),
    ]
    portal = start_portal()
    started = time.monotonic()
    results = {what: {"launcher": [], "floor": []} for what, *_ in pages}
    try:
        # Launcher and floor alternate on each page, so that a change in the
        # machine's load falls on both.
        for _ in range(args.runs):
            for what, beacon, (l_argv, l_href), (f_argv, f_href) in pages:
                results[what]["launcher"].append(idle_cpu(l_argv, beacon, args.seconds, l_href))
                results[what]["floor"].append(idle_cpu(f_argv, beacon, args.seconds, f_href))
    finally:
        portal.terminate()
        portal.wait()
    for what, r in results.items():
        med = {k: statistics.median(v) for k, v in r.items()}
        for k, v in r.items():
            print("%-17s %-8s median %5.2f %% of a core (runs: %s)"
                  % (what, k, med[k], ", ".join("%.2f" % x for x in v)))
        print("%-17s launcher - floor %+5.2f points, ratio %.2f"
              % (what, med["launcher"] - med["floor"],
                 med["launcher"] / med["floor"] if med["floor"] else float("nan")))
    print("%d runs of %.0f s each in %.0f s; load average at the end: %s"
          % (args.runs, args.seconds, time.monotonic() - started,
             " ".join(open("/proc/loadavg").read().split()[:3])))


if __name__ == "__main__":
    main()
