"""A Wayland compositor for the display tests: Debian's weston nested in a
private X server, with a solid background and no panel, optionally with
XWayland beside it as GNOME and KDE sessions have.

Weston draws its output into a window of the X server it is given, so a
screenshot of that server's root shows what the compositor shows.
"""
import os
import subprocess
import tempfile
import threading

import procs

INI = """[core]
idle-time=0
[shell]
background-color=0xff%02x%02x%02x
panel-position=none
locking=false
animation=none
startup-animation=none
"""


class Weston:
    """weston on the X display x_display; its output is width x height at the
    root's top-left corner."""

    def __init__(self, x_display, workdir, xwayland=False, background=(0, 255, 0),
                 width=1500, height=950, timeout=30.0):
        self.background = tuple(background)
        self.width, self.height = width, height
        # Wayland wants its runtime folder private to the user.
        self.runtime_dir = tempfile.mkdtemp(prefix="wayland-", dir=workdir)
        os.chmod(self.runtime_dir, 0o700)
        self.socket = "zarvok-wayland"
        ini = os.path.join(self.runtime_dir, "weston.ini")
        with open(ini, "w") as f:
            f.write(INI % self.background)
        args = ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=%d" % width,
                "--height=%d" % height, "--socket=" + self.socket, "--config=" + ini,
                "--idle-time=0"]
        if xwayland:
            args.append("--xwayland")
        env = dict(os.environ, DISPLAY=x_display, XDG_RUNTIME_DIR=self.runtime_dir)
        env.pop("WAYLAND_DISPLAY", None)
        self.log_path = os.path.join(workdir, "weston.log")
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True, errors="replace")
        self.log = []
        self.x_display = None
        self._ready = threading.Event()
        # Ready once the shell is launched (Wayland clients need its globals)
        # and, with XWayland, once the X display is listening.
        self._waiting = {"weston-desktop-shell'"}
        if xwayland:
            self._waiting.add("xserver listening on display")
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        if not self._ready.wait(timeout) or self.proc.poll() is not None:
            self.stop()
            raise AssertionError("weston did not start:\n" + "".join(self.log[-30:]))

    def _read(self):
        with open(self.log_path, "w") as out:
            for line in self.proc.stderr:
                self.log.append(line)
                out.write(line)
                out.flush()
                if "xserver listening on display" in line:
                    self.x_display = line.rsplit(" ", 1)[1].strip()
                self._waiting = {m for m in self._waiting if m not in line}
                if not self._waiting:
                    self._ready.set()
        self._ready.set()  # it ended: let the starter see that

    def env(self):
        """What a client of this compositor needs in its environment."""
        out = {"WAYLAND_DISPLAY": self.socket, "XDG_RUNTIME_DIR": self.runtime_dir}
        out["DISPLAY"] = self.x_display  # None: no X server, native Wayland only
        return out

    def stop(self):
        procs.stop(self.proc)
        self._reader.join(timeout=5)
