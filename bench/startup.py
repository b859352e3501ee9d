#!/usr/bin/env python3
"""Start-up time and memory of zarvok-launcher against the floor.

The floor is bench/minimal_view.cpp: one window, one web view, the same page.
Each run starts a program with a fresh HOME, times exec to the demo portal's
receipt of the login page's load beacon, then sums the PSS of the program and
every process under it (web, network, sandbox helpers) a second later.
Runs alternate between the two programs; the report gives medians.

  /usr/bin/python3 bench/startup.py [--runs 9] [--build-dir build-bench]

Each run gets its own Xvfb, started before the clock starts.  Traffic stays
on 127.0.0.1.
"""
import argparse
import json
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "display"))
import procs  # noqa: E402
from procs import descendants, running  # noqa: E402
from xserver import Xvfb  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
PORT = 18989  # the demo table's portal
CHANNEL = 989
PAGE = "http://127.0.0.1:%d/login?ch=%d" % (PORT, CHANNEL)


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DZARVOK_BUILD_TESTS=OFF", "-DZARVOK_CHANNEL=%d" % CHANNEL,
                    "-DZARVOK_CHANNEL_TABLE=" + os.path.join(ROOT, "app", "demo_channels.tsv")],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(os.cpu_count() or 2), "--target",
                    "zarvok-launcher", "bench-minimal-view"], check=True, stdout=subprocess.DEVNULL)


def portal_get(path, method="GET"):
    req = urllib.request.Request("http://127.0.0.1:%d%s" % (PORT, path), method=method)
    with urllib.request.urlopen(req, timeout=5) as r:
        return r.read()


def tree(pid):
    return [pid] + descendants(pid)


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def uss_kib(pids):
    """Memory of pids that no other process shares (Private_Clean and
    Private_Dirty): unlike PSS, it does not move when unrelated programs
    that map the same libraries come and go on a shared machine."""
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith(("Private_Clean:", "Private_Dirty:")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def start_portal():
    """The demo portal on the demo table's port, once it answers."""
    # Another run's portal on the port would answer in this one's place, with
    # pages and a request log that are not this run's.
    probe = socket.socket()
    # Connections a run before this one closed do not count: only a listener.
    probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        probe.bind(("127.0.0.1", PORT))
    except OSError:
        raise RuntimeError("127.0.0.1:%d is taken: run the benchmark in a network namespace of "
                           "its own (unshare --net)" % PORT) from None
    finally:
        probe.close()
    portal = subprocess.Popen([sys.executable, os.path.join(ROOT, "portal", "demo_portal.py"),
                               "--port", str(PORT), "--quiet"])
    for _ in range(100):
        try:
            portal_get("/__health")
            break
        except OSError:
            time.sleep(0.1)
    return portal


def stop_all(proc):
    """Ends the program and every process under it: the next run must not
    hear a late beacon from this one's web process, nor share the machine
    with it.  A web process may outlive its program by seconds after the
    connection closes; it is ended rather than waited for."""
    family = descendants(proc.pid)
    procs.stop(proc)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline and any(running(p) for p in family):
            time.sleep(0.02)
        for p in family:
            if running(p):
                try:
                    os.kill(p, sig)
                except OSError:
                    pass
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and any(running(p) for p in family):
        time.sleep(0.02)


def fresh_session():
    """A new X server and an empty HOME for one run: what one program starts
    on a display (a D-Bus session, the accessibility bus) or leaves in its
    folders must not be found by the next.  Returns (xvfb, home, env)."""
    # The display tests' own server: a display number no other run holds.
    xvfb = Xvfb()
    home = tempfile.mkdtemp(prefix="zarvok-bench-")
    env = dict(os.environ, DISPLAY=xvfb.display, HOME=home, XDG_DATA_HOME=home + "/data",
               XDG_CACHE_HOME=home + "/cache", XDG_CONFIG_HOME=home + "/config",
               NO_AT_BRIDGE="1")
    return xvfb, home, env


def end_session(xvfb, home):
    xvfb.stop()
    shutil.rmtree(home, ignore_errors=True)


def bench_args():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    ap.add_argument("--before", metavar="LAUNCHER",
                    help="start-up only: another build of the launcher (an earlier revision), "
                         "run in the same interleave")
    return ap.parse_args()


class Program:
    """One program started for a run, its standard error kept in the run's
    HOME so that a failed run can say why."""

    def __init__(self, argv, env, home):
        self.argv = argv
        self.err = open(os.path.join(home, "stderr"), "w+")
        self.proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=self.err)

    def failed(self, what):
        self.err.flush()
        self.err.seek(0)
        return RuntimeError("%s: %s (exit status %s); its standard error:\n%s"
                            % (self.argv[0], what, self.proc.poll(), self.err.read()[-3000:]))

    def stop(self):
        stop_all(self.proc)
        self.err.close()


def one_run(argv):
    """One start of argv (or of argv(home), for a program that wants its
    profile in the run's HOME): ms from exec to the load beacon, MiB PSS."""
    xvfb, home, env = fresh_session()
    if callable(argv):
        argv = argv(home)
    portal_get("/__reset", "POST")
    t0 = time.time()
    program = Program(argv, env, home)
    proc = program.proc
    try:
        deadline = time.monotonic() + 60
        beacon = None
        while beacon is None:
            if time.monotonic() > deadline or proc.poll() is not None:
                raise program.failed("no load beacon")
            for q in json.loads(portal_get("/__requests")):
                if q["path"].startswith("/beacon?page=login"):
                    beacon = q["time"]
            time.sleep(0.005)
        time.sleep(1.0)
        pss = pss_kib(tree(proc.pid))
    finally:
        program.stop()
        end_session(xvfb, home)
    return (beacon - t0) * 1000.0, pss / 1024.0


def chromium(home):
    """Chromium's app mode on the same page, with a profile of its own in the
    run's HOME.  Whatever it would fetch beyond the portal goes to a proxy
    address on loopback where nothing listens (loopback itself bypasses
    proxies), so it reaches nothing outside.  As root it only starts without
    its sandbox."""
    argv = [shutil.which("chromium"), "--app=" + PAGE, "--user-data-dir=" + home + "/chromium",
            "--no-first-run", "--no-default-browser-check", "--password-store=basic",
            "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--no-pings", "--proxy-server=http://127.0.0.1:9",
            "--window-size=1134,691"]
    if os.geteuid() == 0:
        argv.append("--no-sandbox")
    return argv


def report(results):
    med = {k: (statistics.median(t for t, _ in v), statistics.median(m for _, m in v))
           for k, v in results.items()}
    for k, (t, m) in med.items():
        runs = ", ".join("%.0f" % t for t, _ in results[k])
        mem = ", ".join("%.0f" % m for _, m in results[k])
        print("%-9s start-up median %5.0f ms (runs: %s)" % (k, t, runs))
        print("%-9s PSS median      %5.1f MiB (runs: %s)" % ("", m, mem))
    for other in med:
        if other == "launcher":
            continue
        print("launcher / %-9s start-up %.2f  memory %.2f"
              % (other, med["launcher"][0] / med[other][0], med["launcher"][1] / med[other][1]))


def main():
    args = bench_args()
    build(args.build_dir)
    programs = {"launcher": [os.path.join(args.build_dir, "zarvok-launcher")],
                "floor": [os.path.join(args.build_dir, "bench-minimal-view"), PAGE]}
    if args.before:
        programs["before"] = [os.path.abspath(args.before)]
    if shutil.which("chromium"):
        programs["chromium"] = chromium
    else:
        print("chromium left out: the `chromium` package is not installed")
    portal = start_portal()
    started = time.monotonic()
    try:
        # One untimed run each: the first start pays for the disk cache.
        for argv in programs.values():
            one_run(argv)
        results = {k: [] for k in programs}
        # Interleaved, so that a change in the machine's load falls on all.
        for _ in range(args.runs):
            for k, argv in programs.items():
                results[k].append(one_run(argv))
    finally:
        portal.terminate()
        portal.wait()
    report(results)
    print("%d runs each in %.0f s; load average at the end: %s"
          % (args.runs, time.monotonic() - started, " ".join(open("/proc/loadavg").read().split()[:3])))


if __name__ == "__main__":
    main()
