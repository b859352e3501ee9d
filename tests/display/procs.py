"""The processes under a program (its web, network and sandbox processes),
for the display tests and the benchmarks."""
import os
import subprocess


def stat(pid):
    """The process's name and the fields of /proc/PID/stat after it (state,
    parent, ...), or None when there is no such process.  The name is cut
    at the last parenthesis, since a name may hold one."""
    try:
        with open("/proc/%s/stat" % pid) as f:
            text = f.read()
    except OSError:
        return None
    head, _, rest = text.rpartition(")")
    fields = rest.split()
    if not head or len(fields) < 2:
        return None
    return head.split("(", 1)[-1], fields


def descendants(pid):
    """PIDs of every process started under pid, not counting pid itself."""
    children = {}
    for d in os.listdir("/proc"):
        if d.isdigit():
            s = stat(d)
            if s:
                children.setdefault(int(s[1][1]), []).append(int(d))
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
    s = stat(pid)
    return bool(s) and s[1][0] != "Z"


def describe(pids):
    """Each pid with its state and command line, for a failure's message."""
    out = []
    for pid in pids:
        s = stat(pid)
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        if s:
            out.append("%d (%s) %s" % (pid, s[1][0], cmd[:120]))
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
