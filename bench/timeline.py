#!/usr/bin/env python3
"""Where the launcher's start-up time goes: milestones of one start, in ms
after exec, from its event trace, the start of the engine's helper
processes and the demo portal's request log, with the floor's own marks
(main(), its one navigation, its helpers, request and beacon) beside them.
Medians over the runs; the programs alternate.

  /usr/bin/python3 bench/timeline.py [--runs 5] [--build-dir build-bench] [--before OTHER]

A private Xvfb per run; traffic stays on 127.0.0.1.
"""
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import (PAGE, Program, bench_args, build, end_session, fresh_session,  # noqa: E402
                     portal_get, start_portal)
from procs import descendants, stat  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
# The engine's helper processes, by the name the kernel keeps (15 characters).
HELPERS = {"WebKitWebProces": "web process started", "WebKitNetworkPr": "network process started",
           "bwrap": "first sandbox started"}


def helper_starts(pid, marks, start):
    """Records when each kind of helper process under pid first started
    (to the kernel's clock tick)."""
    for child in descendants(pid):
        s = stat(child)
        if s and s[0] in HELPERS:
            at = int(s[1][19]) * 1000.0 / TICK - start
            key = HELPERS[s[0]]
            marks[key] = min(marks.get(key, at), at)


def started_ms(pid):
    """The process's start on the monotonic clock, in ms (since boot)."""
    return int(stat(pid)[1][19]) * 1000.0 / TICK


def now_ms():
    return time.clock_gettime(time.CLOCK_MONOTONIC) * 1000.0


def one_run(argv):
    xvfb, home, env = fresh_session()
    trace = os.path.join(home, "trace.jsonl")
    env["ZARVOK_EVENT_TRACE"] = trace
    portal_get("/__reset", "POST")
    # The portal stamps requests with wall-clock time; the trace with the
    # monotonic clock.  One reading of both ties them together.
    wall0, mono0 = time.time(), now_ms()
    program = Program(argv, env, home)
    marks = {}
    try:
        start = started_ms(program.proc.pid)
        deadline = time.monotonic() + 60
        while "beacon" not in marks:
            if time.monotonic() > deadline or program.proc.poll() is not None:
                raise program.failed("no load beacon")
            for q in json.loads(portal_get("/__requests")):
                at = mono0 + (q["time"] - wall0) * 1000.0 - start
                if q["path"].startswith("/login") and "GET /login" not in marks:
                    marks["GET /login"] = at
                if q["path"].startswith("/beacon?page=login"):
                    marks["beacon"] = at
            helper_starts(program.proc.pid, marks, start)
            time.sleep(0.005)
        if os.path.exists(trace):
            with open(trace) as f:
                for line in f:
                    e = json.loads(line)
                    if e["event"] == "start":
                        marks["main()"] = e["ms"] - start
                        continue
                    if e["event"] == "idle-step":
                        marks["idle steps done (%s)" % e["when"]] = e["ms"] - start
                        continue
                    if e.get("view") != "launcher":
                        continue
                    key = "%s %s" % (e["event"], "blank" if e.get("url") == "about:blank" else "login")
                    if e["event"] in ("navigate", "navigate-complete", "navigate-resumed"):
                        marks.setdefault(key, e["ms"] - start)
    finally:
        program.stop()
        end_session(xvfb, home)
    return marks


def main():
    args = bench_args()
    build(args.build_dir)
    programs = {"launcher": [os.path.join(args.build_dir, "zarvok-launcher")],
                "floor": [os.path.join(args.build_dir, "bench-minimal-view"), PAGE]}
    if args.before:
        programs["before"] = [os.path.abspath(args.before)]
    portal = start_portal()
    runs = {k: [] for k in programs}
    try:
        for _ in range(args.runs):
            for k, argv in programs.items():
                runs[k].append(one_run(argv))
    finally:
        portal.terminate()
        portal.wait()
    for k, rows in runs.items():
        print(k)
        for mark in sorted({m for r in rows for m in r}, key=lambda m: statistics.median(
                [r[m] for r in rows if m in r])):
            values = [r[mark] for r in rows if mark in r]
            print("  %-26s median %6.0f ms (%d of %d runs)"
                  % (mark, statistics.median(values), len(values), len(rows)))


if __name__ == "__main__":
    main()
