"""The processes under a program (its web, network and sandbox processes),
for the display tests and the benchmarks."""
import os
import subprocess


def descendants(pid):
    """PIDs of every process started under pid, not counting pid itself."""
    children = {}
    for d in os.listdir("/proc"):
        if d.isdigit():
            try:
                with open("/proc/%s/stat" % d) as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(d))
            except (OSError, IndexError, ValueError):
                pass
    out, todo = [], [pid]
    while todo:
        for c in children.get(todo.pop(), []):
            out.append(c)
            todo.append(c)
    return out


def running(pid):
    """Whether pid is a live process.  An exited process that nobody reaps
    (sandbox helpers whose parent is a PID 1 that does not reap) stays in
    /proc as a zombie: it is gone for every purpose of ours."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def describe(pids):
    """Each pid with its state and command line, for a failure's message."""
    out = []
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        out.append("%d (%s) %s" % (pid, state, cmd[:120]))
    return "; ".join(out) or "none"


def stop(proc, timeout=10):
    """Asks proc to end, and kills it if it has not within timeout seconds;
    it is reaped either way, so no child is left behind as a zombie."""
    if proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
