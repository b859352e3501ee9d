#!/usr/bin/env python3
"""Memory of the game page under reloads: F5 pressed on the game window, as
a player presses it, through the program's own key path, in the launcher and
in the floor (bench/minimal_view.cpp), whose F5 makes the same engine call.

The launcher (channel 989 with the demo table) hands the demo game page over
to its game window; the floor loads that page itself.  Each round presses F5
and waits for the reloaded page's load beacon.  Memory is read a second after
a load: after the first, at reload 500 and every 100 reloads from there to
2,000.  The report gives the PSS and the USS (memory no other process shares)
of the program's whole tree after the first load, at 500 and at 2,000, the
growth between the last two, read off those two and fitted through every
reading between them, and the same for each process of the tree (the
program's own, the web and network processes, the sandbox helpers), so that
it shows where memory grows.

  /usr/bin/python3 bench/reload.py [--reloads 2000] [--checkpoint 500] [--every 100]
                                   [--program launcher|floor|both] [--runs 1]
                                   [--build-dir build-bench]

With both, the programs alternate: each run is the launcher's rounds, then
the floor's.  One Xvfb per program run, one portal on 127.0.0.1; the rounds
are bounded in number and each waits at most 30 s.
"""
import argparse
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from handoff import GAME, add_login_page  # noqa: E402
from startup import (ROOT, Program, build, end_session, fresh_session, portal_get,  # noqa: E402
                     start_portal, tree)

from Xlib import Xatom, display as xdisplay  # noqa: E402

def game_beacons():
    return [q for q in json.loads(portal_get("/__requests"))
            if q["path"].startswith("/beacon?page=game")]


def wait_beacon(program, what, timeout=30.0):
    deadline = time.monotonic() + timeout
    while not game_beacons():
        if time.monotonic() > deadline or program.proc.poll() is not None:
            raise program.failed(what)
        time.sleep(0.005)


def game_window(dpy, pid, role):
    """The program's top-level window with that role (None: any that is shown)."""
    role_atom, pid_atom = dpy.intern_atom("WM_WINDOW_ROLE"), dpy.intern_atom("_NET_WM_PID")
    for w in dpy.screen().root.query_tree().children:
        try:
            p = w.get_full_property(pid_atom, Xatom.CARDINAL)
            r = w.get_full_property(role_atom, Xatom.STRING)
            shown = w.get_attributes().map_state == 2  # IsViewable
        except Exception:
            continue
        if not p or p.value[0] != pid:
            continue
        if (role is None and shown) or (role and r and r.value.decode() == role):
            return w
    return None


def process_name(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            argv0 = f.read().split(b"\0")[0].decode(errors="replace")
        if argv0:
            return os.path.basename(argv0)
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return "?"


def rollup(pid):
    """(PSS, USS) of one process in KiB; None once it is gone."""
    pss = uss = 0
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    pss += int(line.split()[1])
                elif line.startswith(("Private_Clean:", "Private_Dirty:")):
                    uss += int(line.split()[1])
    except OSError:
        return None
    return pss, uss


def settled_memory(pid):
    """{(name, pid): (PSS, USS) in KiB} for the program's whole tree, a
    second after the last load.  The program itself is named "ui"."""
    time.sleep(1.0)
    out = {}
    for p in tree(pid):
        m = rollup(p)
        if m is not None:
            out[("ui" if p == pid else process_name(p), p)] = m
    return out


def reload_rounds(argv, role, reloads, checkpoint, every, login_href=None):
    """Starts argv on a new display, waits for the game page, presses F5
    reloads times; returns ({round: memory}, seconds the rounds took), memory
    taken after the first load, at the checkpoint and every so many reloads
    after it."""
    xvfb, home, env = fresh_session()
    program = None
    try:
        portal_get("/__reset", "POST")
        if login_href:
            add_login_page(login_href)
        program = Program(argv, env, home)
        wait_beacon(program, "the game page never loaded")
        dpy = xdisplay.Display(xvfb.display)
        try:
            game = None
            deadline = time.monotonic() + 30
            while game is None:
                game = game_window(dpy, program.proc.pid, role)
                if game is None and time.monotonic() > deadline:
                    raise program.failed("no game window")
                time.sleep(0.05)
            g = game.get_geometry()
            at = game.translate_coords(dpy.screen().root, 0, 0)
        finally:
            dpy.close()
        # Without a window manager the window under the pointer has the keyboard.
        subprocess.run(["xdotool", "mousemove", "--sync", str(-at.x + g.width // 2),
                        str(-at.y + g.height // 2)], env=env, check=True)
        marks = {0: settled_memory(program.proc.pid)}
        started = time.monotonic()
        for n in range(1, reloads + 1):
            portal_get("/__reset", "POST")  # keeps the request log, and each poll, short
            subprocess.run(["xdotool", "key", "F5"], env=env, check=True)
            wait_beacon(program, "reload %d never loaded" % n)
            if n == reloads or (n >= checkpoint and (n - checkpoint) % every == 0):
                marks[n] = settled_memory(program.proc.pid)
        return marks, time.monotonic() - started
    finally:
        if program:
            program.stop()
        end_session(xvfb, home)


def mib(kib):
    return kib / 1024.0


def fitted_growth(points, span):
    """The least-squares line through (round, KiB) points, as its rise over
    span rounds in MiB: unlike two readings, it does not hang on where the
    engine's garbage collector happened to be at either of them."""
    n = len(points)
    if n < 3:
        return float("nan")
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return mib(span * sum((x - mx) * (y - my) for x, y in points) / sxx)


def report(what, marks, took, checkpoint, reloads):
    shown = (0, checkpoint, reloads)
    span = reloads - checkpoint
    later = [n for n in marks if n >= checkpoint]
    total = {n: (sum(v[0] for v in m.values()), sum(v[1] for v in m.values()))
             for n, m in marks.items()}
    for n in shown:
        pss, uss = total[n]
        print("%-8s after %5d reloads  PSS %7.1f MiB  USS %7.1f MiB"
              % (what, n, mib(pss), mib(uss)))
    a, b = total[checkpoint], total[reloads]
    print("%-8s %d reloads in %.0f s; growth from reload %d to %d: PSS %+.1f MiB, USS %+.1f MiB;"
          " fitted over %d readings: PSS %+.1f MiB, USS %+.1f MiB"
          % (what, reloads, took, checkpoint, reloads, mib(b[0] - a[0]), mib(b[1] - a[1]),
             len(later), fitted_growth([(n, total[n][0]) for n in later], span),
             fitted_growth([(n, total[n][1]) for n in later], span)))
    print("%-8s readings, USS of the tree (MiB): %s"
          % (what, " ".join("%d:%.0f" % (n, mib(total[n][1])) for n in later)))
    # Each process by itself: a process missing at a reading (started or
    # ended between) counts 0 there.
    keys = sorted(set().union(*marks.values()), key=lambda k: (k[0] != "ui", k[0], k[1]))
    print("%-8s   %-26s %s  growth %d-%d   fitted (PSS/USS MiB)"
          % (what, "process", "  ".join("PSS/USS @%-5d" % n for n in shown), checkpoint, reloads))
    for k in keys:
        cells = [marks[n].get(k, (0, 0)) for n in shown]
        a, b = marks[checkpoint].get(k, (0, 0)), marks[reloads].get(k, (0, 0))
        fit = [fitted_growth([(n, marks[n].get(k, (0, 0))[i]) for n in later], span)
               for i in (0, 1)]
        print("%-8s   %-26s %s  %+6.1f/%+6.1f  %+6.1f/%+6.1f"
              % (what, "%s %d" % k, "  ".join("%6.1f/%6.1f" % (mib(c[0]), mib(c[1])) for c in cells),
                 mib(b[0] - a[0]), mib(b[1] - a[1]), fit[0], fit[1]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--reloads", type=int, default=2000)
    ap.add_argument("--checkpoint", type=int, default=500)
    ap.add_argument("--every", type=int, default=100,
                    help="reloads between readings after the checkpoint, for the fitted growth")
    ap.add_argument("--program", choices=("launcher", "floor", "both"), default="both")
    ap.add_argument("--runs", type=int, default=1, help="runs of each program")
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    args = ap.parse_args()
    if not 0 < args.checkpoint < args.reloads or args.every < 1:
        ap.error("--checkpoint must lie between 0 and --reloads, --every above 0")
    build(args.build_dir)
    programs = {
        "launcher": ([os.path.join(args.build_dir, "zarvok-launcher")], "game",
                     "client://loadgame|" + GAME),
        "floor": ([os.path.join(args.build_dir, "bench-minimal-view"), GAME], None, None),
    }
    chosen = list(programs) if args.program == "both" else [args.program]
    portal = start_portal()
    try:
        for run in range(1, args.runs + 1):
            for what in chosen:
                argv, role, href = programs[what]
                marks, took = reload_rounds(argv, role, args.reloads, args.checkpoint, args.every,
                                            href)
                if args.runs > 1:
                    print("run %d" % run)
                report(what, marks, took, args.checkpoint, args.reloads)
                sys.stdout.flush()
    finally:
        portal.terminate()
        portal.wait()
    print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))


if __name__ == "__main__":
    main()
