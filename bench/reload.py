#!/usr/bin/env python3
"""Memory of the game page under reloads: F5 pressed on the game window, as
a player presses it, through the program's own key path.

The launcher (channel 989 with the demo table) hands the demo game page over
to its game window; then each round presses F5 and waits for the reloaded
page's load beacon.  The report gives the PSS and the USS (memory no other
process shares) of the program and every process under it after the first
load and after 500 and 2,000 reloads (settled for a second each), and the
growth between the last two.

  /usr/bin/python3 bench/reload.py [--reloads 2000] [--build-dir build-bench]

One Xvfb, one portal on 127.0.0.1; the rounds are bounded in number and
each waits at most 30 s.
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
                     pss_kib, start_portal, tree, uss_kib)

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


def window_with_role(dpy, pid, role):
    role_atom, pid_atom = dpy.intern_atom("WM_WINDOW_ROLE"), dpy.intern_atom("_NET_WM_PID")
    for w in dpy.screen().root.query_tree().children:
        try:
            p = w.get_full_property(pid_atom, Xatom.CARDINAL)
            r = w.get_full_property(role_atom, Xatom.STRING)
        except Exception:
            continue
        if p and p.value[0] == pid and r and r.value.decode() == role:
            return w
    return None


def settled_memory(pid):
    """(PSS, USS) of the tree in MiB, a second after the last load."""
    time.sleep(1.0)
    pids = tree(pid)
    return pss_kib(pids) / 1024.0, uss_kib(pids) / 1024.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--reloads", type=int, default=2000)
    ap.add_argument("--checkpoint", type=int, default=500)
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    args = ap.parse_args()
    build(args.build_dir)
    portal = start_portal()
    xvfb, home, env = fresh_session()
    program = None
    try:
        portal_get("/__reset", "POST")
        add_login_page("client://loadgame|" + GAME)
        program = Program([os.path.join(args.build_dir, "zarvok-launcher")], env, home)
        wait_beacon(program, "the game page never loaded")
        dpy = xdisplay.Display(xvfb.display)
        game = None
        deadline = time.monotonic() + 30
        while game is None:
            game = window_with_role(dpy, program.proc.pid, "game")
            if game is None and time.monotonic() > deadline:
                raise program.failed("no game window")
            time.sleep(0.05)
        g = game.get_geometry()
        at = game.translate_coords(dpy.screen().root, 0, 0)
        # Without a window manager the window under the pointer has the keyboard.
        subprocess.run(["xdotool", "mousemove", "--sync", str(-at.x + g.width // 2),
                        str(-at.y + g.height // 2)], env=env, check=True)
        marks = {0: settled_memory(program.proc.pid)}
        started = time.monotonic()
        for n in range(1, args.reloads + 1):
            portal_get("/__reset", "POST")  # keeps the request log, and each poll, short
            subprocess.run(["xdotool", "key", "F5"], env=env, check=True)
            wait_beacon(program, "reload %d never loaded" % n)
            if n in (args.checkpoint, args.reloads):
                marks[n] = settled_memory(program.proc.pid)
        took = time.monotonic() - started
    finally:
        if program:
            program.stop()
        end_session(xvfb, home)
        portal.terminate()
        portal.wait()
    for n, (pss, uss) in marks.items():
        print("after %5d reloads  PSS %7.1f MiB  USS %7.1f MiB" % (n, pss, uss))
    a, b = marks[args.checkpoint], marks[args.reloads]
    print("%d reloads in %.0f s; growth from reload %d to %d: PSS %.1f MiB, USS %.1f MiB"
          % (args.reloads, took, args.checkpoint, args.reloads, b[0] - a[0], b[1] - a[1]))


if __name__ == "__main__":
    main()
