#!/usr/bin/env python3
"""Time from the portal page's game-start action to the game page's load
beacon: handed over to the game window, against the same game page loaded by
a plain navigation inside the launcher's own view.

The launcher (channel 989 with the demo table) opens the portal's login page,
which the benchmark replaces with a page that waits a second, notes the time
and clicks a link: a game-start address (the hand-off) or the game page
itself (a plain navigation).  The game page's load beacon ends the run.
Medians over the runs; the two kinds alternate.  Three sets of 15 runs in a
row by default, each with its ratio.

  /usr/bin/python3 bench/handoff.py [--runs 15] [--sets 3] [--build-dir build-bench]
"""
import argparse
import json
import os
import statistics
import sys
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import (PORT, ROOT, Program, build, end_session, fresh_session,  # noqa: E402
                     portal_get, start_portal)

GAME = "http://127.0.0.1:%d/game?server=2&ch=989" % PORT
START_PAGE = """<!DOCTYPE html><html><body style="background:#0e0905">
<a id="go" href="%s">start</a>
<script>
addEventListener('load', function () {
  setTimeout(function () {
    // An image's request would be dropped by the navigation that follows
    // at once, and the run would wait for it in vain: a kept-alive fetch
    // outlives the page.
    fetch('/beacon?page=start&at=' + Date.now(), {cache: 'no-store', keepalive: true});
    document.getElementById('go').click();
  }, 1000);
});
</script></body></html>"""


def add_login_page(href):
    data = json.dumps({"path": "/login", "status": 200, "headers": {},
                       "body": START_PAGE % href}).encode()
    req = urllib.request.Request("http://127.0.0.1:%d/__pages" % PORT, data=data, method="POST",
                                 headers={"Content-Type": "application/json"})
    urllib.request.urlopen(req, timeout=5).read()


def one_run(launcher, href):
    xvfb, home, env = fresh_session()
    portal_get("/__reset", "POST")
    add_login_page(href)
    trace = os.path.join(home, "trace.jsonl")
    env["ZARVOK_EVENT_TRACE"] = trace
    program = Program([launcher], env, home)
    try:
        deadline = time.monotonic() + 60
        while True:
            if time.monotonic() > deadline or program.proc.poll() is not None:
                # What the launcher and the portal saw says where it stopped.
                seen = [q["path"] for q in json.loads(portal_get("/__requests"))]
                with open(trace) as f:
                    events = f.readlines()[-15:]
                raise program.failed("no game beacon for %s; the portal saw %s; the last events:\n%s"
                                     % (href, seen, "".join(events)))
            log = json.loads(portal_get("/__requests"))
            start = [q for q in log if q["path"].startswith("/beacon?page=start&at=")]
            game = [q for q in log if q["path"].startswith("/beacon?page=game")]
            if start and game:
                at = int(start[0]["path"].rsplit("=", 1)[1]) / 1000.0
                return (game[0]["time"] - at) * 1000.0
            time.sleep(0.005)
    finally:
        program.stop()
        end_session(xvfb, home)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=15, help="runs of each kind in one set")
    ap.add_argument("--sets", type=int, default=3, help="sets in a row, each with its own ratio")
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    args = ap.parse_args()
    build(args.build_dir)
    launcher = os.path.join(args.build_dir, "zarvok-launcher")
    portal = start_portal()
    kinds = {"hand-off": "client://loadgame|" + GAME, "plain": GAME}
    started = time.monotonic()
    try:
        for n in range(1, args.sets + 1):
            results = {k: [] for k in kinds}
            # The two kinds alternate, so that a change in load falls on both.
            for _ in range(args.runs):
                for kind, href in kinds.items():
                    results[kind].append(one_run(launcher, href))
            med = {k: statistics.median(v) for k, v in results.items()}
            print("set %d of %d" % (n, args.sets))
            for k, v in results.items():
                print("  %-9s median %5.0f ms (runs: %s)" % (k, med[k], ", ".join("%.0f" % t for t in v)))
            print("  ratio     %.2f" % (med["hand-off"] / med["plain"]), flush=True)
    finally:
        portal.terminate()
        portal.wait()
    print("%d sets of %d runs each in %.0f s; load average at the end: %s"
          % (args.sets, args.runs, time.monotonic() - started,
             " ".join(open("/proc/loadavg").read().split()[:3])))


if __name__ == "__main__":
    main()
