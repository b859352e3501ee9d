"""A private Xvfb, for the display tests and the benchmarks."""
import os
import socket
import subprocess

from Xlib.support import unix_connect

import procs

_get_socket = unix_connect.get_socket


def _abstract_socket_first(dname, protocol, host, dno):
    # The launcher (through libxcb) reaches a local X server by its abstract
    # socket first, which is private to the network namespace; python-xlib
    # takes the file in /tmp/.X11-unix when there is one.  Where servers of
    # several namespaces share /tmp (tests isolated by `unshare --net` on one
    # machine), that file may be another namespace's server of the same
    # number: the tests reach the launcher's server the way it does.
    if protocol in (None, "unix") and (not host or host == "unix"):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.connect("\0/tmp/.X11-unix/X%d" % dno)
            s.set_inheritable(False)
            return s
        except OSError:
            s.close()
    return _get_socket(dname, protocol, host, dno)


unix_connect.get_socket = _abstract_socket_first


class Xvfb:
    """A private X server.

    Its display number is one that no other server on the machine has: the
    X server's own choice (-displayfd) takes the lowest number whose abstract
    socket is free, and that socket is private to a network namespace, so
    servers of tests isolated with `unshare --net` all took :0 and replaced
    each other's /tmp/.X11-unix/X0, the socket the sandboxed web process
    reaches the display by.  A lock file of ours, made exclusively, claims a
    number for as long as the server runs."""

    FIRST, LAST = 100, 999

    def __init__(self, width=1600, height=1000):
        start = self.FIRST + os.getpid() % (self.LAST - self.FIRST)
        for i in range(self.LAST - self.FIRST):
            number = self.FIRST + (start - self.FIRST + i) % (self.LAST - self.FIRST)
            lock = "/tmp/.zarvok-X%d-lock" % number
            try:
                fd = os.open(lock, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644)
            except FileExistsError:
                self._remove_if_stale(lock)  # free again for a later test
                continue
            os.write(fd, b"%d\n" % os.getpid())
            os.close(fd)
            if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists(
                    "/tmp/.X%d-lock" % number):
                os.unlink(lock)
                continue
            self.lock = lock
            if self._start(number, width, height):
                return
            os.unlink(lock)
        raise RuntimeError("no free X display number")

    @staticmethod
    def _remove_if_stale(lock):
        """Removes a lock whose owner has ended (a test killed at its timeout)."""
        try:
            with open(lock) as f:
                pid = int(f.read().strip() or 0)
            if pid:
                os.kill(pid, 0)
                return
        except ProcessLookupError:
            pass
        except (OSError, ValueError):
            return
        try:
            os.unlink(lock)
        except FileNotFoundError:
            pass

    def _start(self, number, width, height):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-displayfd", str(w), "-screen", "0",
             "%dx%dx24" % (width, height), "-nolisten", "tcp"], pass_fds=(w,),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        # The server writes its number once it listens, or ends.
        with os.fdopen(r) as f:
            line = f.readline().strip()
        if not line:
            self.proc.wait()
            return False
        self.display = ":" + line
        return True

    def stop(self):
        procs.stop(self.proc)
        try:
            os.unlink(self.lock)
        except FileNotFoundError:
            pass
