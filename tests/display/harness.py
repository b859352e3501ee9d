"""Drives the real zarvok-launcher under Xvfb against the demo portal.

Each test gets a fresh HOME (so cookies, cache and the desktop shortcut are
its own), a portal on a free loopback port, and the launcher's event trace.
Windows are found by their X11 role; input goes through xdotool.
"""
import json
import os
import select
import shutil
import subprocess
import tempfile
import time
import unittest
import urllib.request

import Xlib.error
from Xlib import X, XK, Xatom, Xutil, display as xdisplay, protocol
from Xlib.ext import xtest

import procs
from procs import descendants, running
from xserver import Xvfb

SOURCE_DIR = os.environ.get("ZARVOK_SOURCE_DIR",
                            os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
BUILD_DIR = os.environ.get("ZARVOK_BUILD_DIR", os.path.join(SOURCE_DIR, "build"))
PYTHON = "/usr/bin/python3"


def launcher_binary(channel):
    """The launcher built for one channel (see the test-launchers target)."""
    path = os.path.join(BUILD_DIR, "test-launchers", "zarvok-launcher-%d" % channel)
    if not os.path.exists(path):
        raise unittest.SkipTest("no launcher built for channel %d at %s" % (channel, path))
    return path


def _allow_core_dumps():
    # A crash of the launcher leaves a core in the test's folder to look at.
    import resource
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def viewable(window):
    """Whether an X window is mapped and shown.  One destroyed between the
    listing that found it and this question (a pop-up closing) is not."""
    try:
        return window.get_attributes().map_state == X.IsViewable
    except (Xlib.error.BadWindow, Xlib.error.BadDrawable):
        return False


def wait_for(what, predicate, timeout=20.0, step=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.0fs waiting for %s" % (timeout, what))
        time.sleep(step)


def _read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


class Portal:
    def __init__(self, workdir, port=0):
        self.port_file = os.path.join(workdir, "portal.port")
        self.log = os.path.join(workdir, "portal.jsonl")
        err = os.path.join(workdir, "portal.err")
        with open(err, "w") as stderr:
            self.proc = subprocess.Popen(
                [PYTHON, os.path.join(SOURCE_DIR, "portal", "demo_portal.py"), "--port", str(port),
                 "--port-file", self.port_file, "--log", self.log],
                stdout=subprocess.DEVNULL, stderr=stderr)
        try:
            # The portal writes the file once it listens.
            port = wait_for("the portal's port", lambda: self.proc.poll() is None
                            and os.path.exists(self.port_file)
                            and _read(self.port_file).strip(), timeout=15)
        except AssertionError as e:
            self.stop()
            raise AssertionError("%s: %s" % (e, _read(err)[-800:])) from None
        self.port = int(port)
        self.base = "http://127.0.0.1:%d" % self.port

    def url(self, path):
        return self.base + path

    def requests(self):
        with urllib.request.urlopen(self.url("/__requests"), timeout=5) as r:
            return json.load(r)

    def wait_request(self, what, predicate, timeout=20.0):
        return wait_for(what, lambda: [q for q in self.requests() if predicate(q)], timeout)

    def post_reset(self):
        """Forgets the requests seen and the pages added so far."""
        req = urllib.request.Request(self.url("/__reset"), data=b"", method="POST")
        urllib.request.urlopen(req, timeout=5).read()

    def add_page(self, path, body, headers=None):
        data = json.dumps({"path": path, "status": 200, "headers": headers or {},
                           "body": body}).encode()
        req = urllib.request.Request(self.url("/__pages"), data=data, method="POST",
                                     headers={"Content-Type": "application/json"})
        urllib.request.urlopen(req, timeout=5).read()

    def stop(self):
        procs.stop(self.proc)


class Launcher:
    def __init__(self, channel, workdir, display, extra_env=None):
        # A folder per launcher: a test may start several in turn.
        workdir = tempfile.mkdtemp(prefix="launcher-", dir=workdir)
        self.workdir = workdir
        self.home = os.path.join(workdir, "home")
        os.makedirs(os.path.join(self.home, "Desktop"), exist_ok=True)
        self.trace = os.path.join(workdir, "trace.jsonl")
        env = dict(os.environ)
        env.update({
            "DISPLAY": display, "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "ZARVOK_EVENT_TRACE": self.trace, "NO_AT_BRIDGE": "1",
        })
        # None removes a variable: a native Wayland client has no DISPLAY.
        for key, value in (extra_env or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        self.binary = launcher_binary(channel)
        self.stderr = open(os.path.join(workdir, "launcher.err"), "w")
        self.proc = subprocess.Popen([self.binary], env=env, stdout=self.stderr,
                                     stderr=self.stderr, cwd=workdir,
                                     preexec_fn=_allow_core_dumps)
        self.x = xdisplay.Display(display)

    # --- trace ---
    def events(self, name=None):
        if not os.path.exists(self.trace):
            return []
        out = []
        with open(self.trace, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.endswith("\n"):
                    e = json.loads(line)
                    if name is None or e["event"] == name:
                        out.append(e)
        return out

    def wait_event(self, what, name, predicate=lambda e: True, timeout=20.0):
        return wait_for(what, lambda: [e for e in self.events(name) if predicate(e)], timeout)

    # --- windows ---
    def windows(self):
        """Top-level windows of this process by role: {role: window}."""
        out = {}
        for role, w in self.all_windows():
            out.setdefault(role, w)
        return out

    def all_windows(self):
        """Every top-level window of this process with its role, in stacking
        order.  A window manager reparents them into frames, so they are
        looked for at any depth below a window that is not one of ours."""
        out = []
        role_atom = self.x.intern_atom("WM_WINDOW_ROLE")
        pid_atom = self.x.intern_atom("_NET_WM_PID")

        def visit(windows):
            for w in windows:
                try:
                    pid = w.get_full_property(pid_atom, Xatom.CARDINAL)
                    if not pid:
                        visit(w.query_tree().children)
                        continue
                    if pid.value[0] != self.proc.pid:
                        continue
                    role = w.get_full_property(role_atom, Xatom.STRING)
                except Exception:
                    continue
                if role:
                    out.append((role.value.decode(), w))
        visit(self.x.screen().root.query_tree().children)
        return out

    def wm_state(self, role):
        """The window manager's WM_STATE of a window: "normal", "iconic",
        or "withdrawn" (also when it has none)."""
        w = self.window(role)
        state = w.get_full_property(self.x.intern_atom("WM_STATE"), X.AnyPropertyType)
        value = state.value[0] if state else 0
        return {1: "normal", 3: "iconic"}.get(value, "withdrawn")

    def mapped_count(self, role):
        return sum(1 for r, w in self.all_windows() if r == role and viewable(w))

    def window(self, role, timeout=20.0):
        return wait_for("a window with role %r" % role, lambda: self.windows().get(role), timeout)

    def mapped(self, role):
        w = self.windows().get(role)
        return bool(w) and viewable(w)

    def wait_keyboard(self, role, timeout=10.0):
        """Waits until keys reach the window.  They do when it, or a window
        inside it, has the input focus, or when the focus is a window around
        it (the root) or follows the pointer, and the pointer is on it.  A
        window manager gives the focus on a click in its own time, and
        until then moves it to a window of its own: keys sent meanwhile are
        lost."""
        w = self.window(role)
        root = self.x.screen().root

        def line(win):  # the window and those around it, up to the root
            ids = []
            while win:
                ids.append(win.id)
                if win.id == root.id:
                    break
                win = win.query_tree().parent
            return ids

        def reaches(focus):
            if isinstance(focus, int):  # PointerRoot or None
                return focus == X.PointerRoot
            return w.id in line(focus) or focus.id in line(w)
        wait_for("the keyboard at the %s window" % role,
                 lambda: reaches(self.x.get_input_focus().focus), timeout)

    def geometry(self, role):
        w = self.window(role)
        g = w.get_geometry()
        pos = w.translate_coords(self.x.screen().root, 0, 0)
        return (-pos.x, -pos.y, g.width, g.height)

    def wait_mapped(self, role, timeout=20.0):
        try:
            wait_for("%s mapped" % role, lambda: self.mapped(role), timeout)
        except AssertionError as e:
            self.stderr.flush()
            with open(self.stderr.name, errors="replace") as f:
                tail = f.read()[-1500:]
            # Where the launcher got to: its last steps, the last first.
            steps = "\n".join(json.dumps(ev, ensure_ascii=False)[:300]
                               for ev in reversed(self.events()[-12:]))
            raise AssertionError("%s (launcher exit status %s)\n%s\nlast trace lines:\n%s"
                                 % (e, self.proc.poll(), tail, steps)) from None

    def sync(self, role="launcher", timeout=10.0):
        """Returns once the launcher has handled every X event that reached
        it before: it answers a window manager's _NET_WM_PING only when it
        reads the ping, and it reads its events in order.  Whatever the
        launcher did with the input before (a move, a resize, a press it
        passed on) has then reached the X server."""
        w = self.window(role)
        x = xdisplay.Display(self.x.get_display_name())
        try:
            root = x.screen().root
            root.change_attributes(event_mask=X.SubstructureNotifyMask)
            x.sync()
            Launcher._pings += 1
            stamp = Launcher._pings
            protocols, ping = x.intern_atom("WM_PROTOCOLS"), x.intern_atom("_NET_WM_PING")
            ev = protocol.event.ClientMessage(window=w, client_type=protocols,
                                              data=(32, [ping, stamp, w.id, 0, 0]))
            x.create_resource_object("window", w.id).send_event(ev)
            x.flush()
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                if not x.pending_events():
                    # Bounded: woken by the answer or at the deadline.
                    select.select([x.fileno()], [], [], max(0.0, deadline - time.monotonic()))
                    if not x.pending_events():
                        continue
                e = x.next_event()
                if (e.type == X.ClientMessage and e.client_type == protocols
                        and e.data[1][0] == ping and e.data[1][1] == stamp):
                    return
            raise AssertionError("the launcher did not answer a ping within %.0fs" % timeout)
        finally:
            x.close()

    _pings = 0

    def send_delete(self, role):
        """What a window manager sends for Alt+F4 or a taskbar Close."""
        w = self.window(role)
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        ev = protocol.event.ClientMessage(window=w, client_type=protocols,
                                          data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(ev)
        self.x.flush()

    def screenshot(self, path):
        """A picture of the screen for a person to look at: taken only when
        it outlives the test (ZARVOK_KEEP_TEST_DIRS, or ZARVOK_SCREENSHOTS
        naming a folder), as ImageMagick takes a second or more for it."""
        folder = os.environ.get("ZARVOK_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, os.path.basename(path))
        elif not os.environ.get("ZARVOK_KEEP_TEST_DIRS"):
            return path
        subprocess.run(["import", "-display", self.x.get_display_name(), "-window", "root", path],
                       check=True)
        return path

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=15.0):
        return self.proc.wait(timeout=timeout)

    def descendants(self):
        """PIDs of every process started under the launcher (web processes)."""
        return descendants(self.proc.pid)

    def stop(self):
        family = self.descendants() if self.proc.returncode is None else []
        if self.proc.returncode is None and self.alive():
            procs.stop(self.proc)
        # Its web and network processes must be gone before another launcher
        # talks to the same portal.
        try:
            wait_for("the launcher's processes to end",
                     lambda: not any(running(p) for p in family), timeout=15)
        except AssertionError as e:
            raise AssertionError("%s: still running %s" % (e, procs.describe(
                [p for p in family if running(p)]))) from None
        if not self.stderr.closed:
            self.stderr.close()
            try:
                self.x.close()
            except Exception:
                pass  # the X server went first


class Openbox:
    """Debian's openbox as the display's window manager: it reparents and
    iconifies windows as a desktop's does."""

    def __init__(self, display, workdir):
        home = os.path.join(workdir, "openbox-home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, DISPLAY=display, HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.display = display
        with open(os.path.join(workdir, "openbox.err"), "w") as err:
            self.proc = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                         stdout=subprocess.DEVNULL, stderr=err)
        x = xdisplay.Display(display)
        check = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        try:
            wait_for("openbox to manage the screen",
                     lambda: self.proc.poll() is not None
                     or x.screen().root.get_full_property(check, Xatom.WINDOW), timeout=15)
        finally:
            x.close()
        if self.proc.poll() is not None:
            raise AssertionError("openbox ended with %s" % self.proc.returncode)
        # Openbox drops what it receives while it starts up, after it has
        # claimed the screen: a window mapped then is never managed.  It is
        # ready once it answers.
        wait_for("openbox to answer", lambda: self._answers(timeout=0.5), timeout=15, step=0)

    def sync(self):
        """Returns once openbox has handled what reached it before."""
        if not self._answers(timeout=10):
            raise AssertionError("openbox did not answer within 10s")

    def _answers(self, timeout):
        """Whether openbox answers a request for frame extents within
        timeout; it answers in turn with the other events it gets."""
        x = xdisplay.Display(self.display)
        try:
            root = x.screen().root
            probe = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly,
                                       X.CopyFromParent)
            extents = x.intern_atom("_NET_FRAME_EXTENTS")
            ev = protocol.event.ClientMessage(
                window=probe, client_type=x.intern_atom("_NET_REQUEST_FRAME_EXTENTS"),
                data=(32, [0, 0, 0, 0, 0]))
            root.send_event(ev, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
            x.flush()
            deadline = time.monotonic() + timeout
            while not probe.get_full_property(extents, Xatom.CARDINAL):
                if time.monotonic() > deadline:
                    return False
                time.sleep(0.01)
            return True
        finally:
            x.close()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Panel:
    """A dock along the bottom of the screen that reserves its height, as a
    desktop's panel or taskbar does; the window manager takes it off the
    work area it publishes (_NET_WORKAREA), where GDK reads it."""

    def __init__(self, display_name, height):
        self.x = xdisplay.Display(display_name)
        screen = self.x.screen()
        root = screen.root
        width, bottom = screen.width_in_pixels, screen.height_in_pixels
        self.window = root.create_window(0, bottom - height, width, height, 0,
                                         screen.root_depth, X.InputOutput, X.CopyFromParent,
                                         background_pixel=0x303030)
        atom = self.x.intern_atom
        self.window.change_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                                    [atom("_NET_WM_WINDOW_TYPE_DOCK")])
        # Where it asks to be, not where the window manager would place it.
        self.window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=0,
                                        y=bottom - height, width=width, height=height)
        self.window.change_property(atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, height])
        self.window.change_property(atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                                    [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1])
        self.window.map()
        self.x.sync()
        self.work_area = (0, 0, width, bottom - height)
        wait_for("the work area without the panel", lambda: self.published() == self.work_area,
                 timeout=10)
        wait_for("the panel at the bottom", lambda: self.window.get_attributes().map_state
                 == X.IsViewable and self.place() == (0, bottom - height), timeout=10)

    def place(self):
        at = self.window.translate_coords(self.x.screen().root, 0, 0)
        return (-at.x, -at.y)

    def published(self):
        area = self.x.screen().root.get_full_property(self.x.intern_atom("_NET_WORKAREA"),
                                                      Xatom.CARDINAL)
        return tuple(area.value[:4]) if area else None

    def close(self):
        self.window.destroy()
        self.x.close()


class StatusNotifierBus:
    """A private session bus (dbus-run-session) on which the fixture
    sni_watcher.py is a StatusNotifier watcher with a host, as on a KDE
    desktop.  Give `env` to the launcher; `items()` are the items that
    registered, and `call` drives them as a panel would."""

    def __init__(self, workdir):
        self.log = os.path.join(workdir, "sni-watcher.jsonl")
        with open(os.path.join(workdir, "sni-watcher.err"), "w") as err:
            self.proc = subprocess.Popen(
                ["dbus-run-session", "--", PYTHON,
                 os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py"),
                 self.log, "--lifetime", "600"], stdout=subprocess.DEVNULL, stderr=err)
        ready = wait_for("the StatusNotifier watcher", lambda: self.proc.poll() is not None
                         or self._events("ready"), timeout=15)
        if self.proc.poll() is not None:
            raise AssertionError("the watcher's bus ended with %s" % self.proc.returncode)
        self.address = ready[0]["address"]
        self.watcher_pid = ready[0]["pid"]
        self.env = {"DBUS_SESSION_BUS_ADDRESS": self.address}
        from gi.repository import Gio
        self.bus = Gio.DBusConnection.new_for_address_sync(
            self.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def _events(self, name):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [e for e in map(json.loads, f) if e["event"] == name]

    def items(self):
        """(bus name, object path) of each registered item."""
        return [(e["sender"], e["path"]) for e in self._events("item")]

    def call(self, name, path, interface, method, signature=None, args=()):
        from gi.repository import GLib
        params = GLib.Variant(signature, args) if signature else None
        return self.bus.call_sync(name, path, interface, method, params, None, 0, 5000,
                                  None).unpack()

    def item_property(self, item, prop):
        return self.call(item[0], item[1], "org.freedesktop.DBus.Properties", "Get", "(ss)",
                         ("org.kde.StatusNotifierItem", prop))[0]

    def menu_entries(self, item):
        """The item's menu as a panel reads it: [(id, label, visible)]."""
        menu = self.item_property(item, "Menu")
        _, layout = self.call(item[0], menu, "com.canonical.dbusmenu", "GetLayout", "(iias)",
                              (0, -1, []))
        return [(child[0], child[1].get("label", ""), child[1].get("visible", True))
                for child in layout[2]]

    def click_menu_entry(self, item, entry_id):
        from gi.repository import GLib
        menu = self.item_property(item, "Menu")
        self.call(item[0], menu, "com.canonical.dbusmenu", "Event", "(isvu)",
                  (entry_id, "clicked", GLib.Variant("s", ""), 0))

    def panel_quits(self):
        """The watcher leaves the bus; the bus itself stays."""
        os.kill(self.watcher_pid, 10)  # SIGUSR1
        wait_for("the watcher to go", lambda: self._events("gone"), timeout=10)

    def stop(self):
        self.bus.close_sync(None)
        # dbus-run-session ends its bus when its child ends; ended itself,
        # it would leave both behind.
        try:
            os.kill(self.watcher_pid, 15)
        except ProcessLookupError:
            pass
        self.proc.wait(timeout=10)


class HungTray:
    """An XEmbed system tray that owns the tray selection and never answers,
    as a hung panel does."""

    def __init__(self, display_name):
        self.x = xdisplay.Display(display_name)
        self.window = self.x.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.window.set_selection_owner(self.x.intern_atom("_NET_SYSTEM_TRAY_S0"), X.CurrentTime)
        self.x.sync()
        self.closed = False

    def close(self):
        if not self.closed:
            self.closed = True
            self.window.destroy()
            self.x.close()


def tray_selection_owned(display):
    """Whether an XEmbed system tray runs on the display's screen 0."""
    x = xdisplay.Display(display)
    try:
        return x.get_selection_owner(x.intern_atom("_NET_SYSTEM_TRAY_S0")) != X.NONE
    finally:
        x.close()


def xdotool(display, *args):
    subprocess.run(["xdotool", *map(str, args)], check=True,
                   env=dict(os.environ, DISPLAY=display))


class DisplayTest(unittest.TestCase):
    """Base: an X server for the class, a portal and a work folder per test."""
    channel = 0
    # Launchers built for a portal channel carry the demo table, whose
    # addresses are on the demo portal's fixed port.
    portal_port = 0

    def setUp(self):
        # Every test gets its own X server: services a launcher starts on a
        # display (a D-Bus session, the accessibility bus) outlive it and
        # would leak into the next test.  Each part is stopped by a cleanup
        # of its own, so that one failing to stop leaves none behind.
        self.xvfb = Xvfb()
        self.addCleanup(self.xvfb.stop)
        self.workdir = tempfile.mkdtemp(prefix="zarvok-display-")
        self.addCleanup(self._remove_workdir)
        self.portal = Portal(self.workdir, self.portal_port)
        self.addCleanup(self.portal.stop)
        self.launcher = None
        self.addCleanup(self._stop_launcher)

    def _stop_launcher(self):
        if self.launcher:
            self.launcher.stop()
            self.launcher = None

    def _remove_workdir(self):
        if os.environ.get("ZARVOK_KEEP_TEST_DIRS"):
            print("kept", self.workdir)
        else:
            shutil.rmtree(self.workdir, ignore_errors=True)

    def start_launcher(self, channel=None, **kw):
        if self.launcher:
            self.launcher.stop()
        self.launcher = Launcher(self.channel if channel is None else channel, self.workdir,
                                 self.xvfb.display, **kw)
        self.launcher.wait_mapped("launcher")
        return self.launcher

    def xdo(self, *args):
        """xdotool's commands; the pointer's own (mousemove, mousedown,
        mouseup, click) go through XTest on a connection kept for the test,
        as a process started for each took half a second on a loaded
        machine, and a drag is a dozen of them."""
        args = [str(a) for a in args]
        if args[0] in ("mousemove", "mousedown", "mouseup", "click"):
            self._pointer(args)
        elif args[0] in ("key", "type"):
            self._keyboard(args)
        else:
            xdotool(self.xvfb.display, *args)

    def _input_display(self):
        if getattr(self, "_input", None) is None:
            self._input = xdisplay.Display(self.xvfb.display)
            self.addCleanup(self._input.close)
            if not self._input.query_extension("XTEST"):
                raise unittest.SkipTest("no XTEST on the display")
        return self._input

    MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}

    def _keyboard(self, args):
        """Keys on the same connection as the pointer: the X server handles
        one connection's requests in order, so a key typed after a click
        reaches the window after the click, and typing is over before the
        next click.  An xdotool process per command gave no such order: on
        a loaded machine the last letters of an address could follow the
        click on Go."""
        x = self._input_display()
        command = args[0]
        rest = [a for a in args[1:] if a != "--clearmodifiers"]
        if "--delay" in rest:
            i = rest.index("--delay")
            del rest[i:i + 2]
        if command == "type":
            strokes = [([], ord(c)) for c in rest[0]]  # Latin-1 keysyms are the characters
        else:
            strokes = []
            for combo in rest:
                *mods, key = combo.split("+")
                keysym = XK.string_to_keysym(key)
                strokes.append(([XK.string_to_keysym(self.MODIFIERS[m]) for m in mods], keysym))
        shift = x.keysym_to_keycode(XK.XK_Shift_L)
        for mods, keysym in strokes:
            code = x.keysym_to_keycode(keysym)
            if not code:
                raise AssertionError("no key for keysym %#x in the server's keymap" % keysym)
            held = [x.keysym_to_keycode(m) for m in mods]
            if x.keycode_to_keysym(code, 0) != keysym and shift not in held:
                held.append(shift)  # an upper-case letter or a shifted sign
            for m in held:
                xtest.fake_input(x, X.KeyPress, m)
            xtest.fake_input(x, X.KeyPress, code)
            xtest.fake_input(x, X.KeyRelease, code)
            for m in reversed(held):
                xtest.fake_input(x, X.KeyRelease, m)
        x.sync()

    def _pointer(self, args):
        x = self._input_display()
        command, rest = args[0], [a for a in args[1:] if a != "--sync"]
        if command == "mousemove":
            tx, ty = int(rest[0]), int(rest[1])
            xtest.fake_input(x, X.MotionNotify, x=tx, y=ty)
            x.sync()
            # As xdotool's --sync: back once the pointer is there.
            root = x.screen().root
            wait_for("the pointer at %d,%d" % (tx, ty),
                     lambda: (lambda p: (p.root_x, p.root_y) == (tx, ty))(root.query_pointer()),
                     timeout=5, step=0.01)
            return
        repeat = 1
        if "--repeat" in rest:
            i = rest.index("--repeat")
            repeat = int(rest[i + 1])
            del rest[i:i + 2]
        if "--delay" in rest:  # the clicks of a double click come at once
            i = rest.index("--delay")
            del rest[i:i + 2]
        button = int(rest[0])
        presses = {"mousedown": [X.ButtonPress], "mouseup": [X.ButtonRelease],
                   "click": [X.ButtonPress, X.ButtonRelease] * repeat}[command]
        for kind in presses:
            xtest.fake_input(x, kind, button)
        x.sync()

    def click(self, x, y, button=1):
        self.xdo("mousemove", "--sync", x, y)
        self.xdo("click", button)

    # The launcher's test controls, in window coordinates.
    EDIT1 = (120 + 180, 584 + 10)
    BUTTON1 = (492 + 46, 582 + 12)
    BROWSER = (370, 195, 675, 360)

    def open_in_launcher(self, address, origin=None):
        """Types an address into the test field and presses Go, as a tester
        does; origin is the window's corner where the window manager's word
        on it is not the X geometry's."""
        x, y = origin or self.launcher.geometry("launcher")[:2]
        self.click(x + self.EDIT1[0], y + self.EDIT1[1])
        self.launcher.wait_keyboard("launcher")
        self.xdo("key", "--clearmodifiers", "ctrl+a")
        self.xdo("type", "--delay", "2", address)
        self.click(x + self.BUTTON1[0], y + self.BUTTON1[1])

    def browser_point(self, dx, dy):
        x, y, _, _ = self.launcher.geometry("launcher")
        return x + self.BROWSER[0] + dx, y + self.BROWSER[1] + dy


# A portal page that starts the game with a form POST to the game scheme,
# which the launcher hands over with its body.
POST_START = """<!DOCTYPE html><title>start</title>
<form id="f" method="post" action="client://loadgame|%s">
<input name="server" value="2"><input name="token" value="abc123"></form>
<script>onload = () => setTimeout(() => document.getElementById('f').requestSubmit(), 100);</script>"""


class GameDisplayTest(DisplayTest):
    """Base for tests of the game window: a test-mode launcher hands a game
    page over to it."""
    channel = 0

    def start_game(self, **launcher_kw):
        l = self.start_launcher(**launcher_kw)
        l.wait_event("the first blank page", "document-complete",
                     lambda e: e["view"] == "launcher")
        self.game_url = self.portal.url("/game?server=2&ch=0")
        self.portal.add_page("/t/start", POST_START % self.game_url)
        self.open_in_launcher(self.portal.url("/t/start"))
        l.wait_mapped("game")
        l.wait_event("the game page in the game window", "document-complete",
                     lambda e: e["view"] == "game" and e["url"] == self.game_url)
        return l

    def game_requests(self, method):
        return [q for q in self.portal.requests()
                if q["path"] == "/game?server=2&ch=0" and q["method"] == method]

    def point_at_page(self):
        x, y, w, h = self.launcher.geometry("game")
        self.xdo("mousemove", "--sync", x + w // 2, y + h // 2)


# --- what lies behind a window, and what is on the screen ---

class Backdrop:
    """A plain window of one colour under everything else: what lies behind
    the launcher.  It records the presses that reach it."""

    def __init__(self, display_name, rgb):
        self.rgb = tuple(rgb)
        self.x = xdisplay.Display(display_name)
        screen = self.x.screen()
        self.window = screen.root.create_window(
            0, 0, screen.width_in_pixels, screen.height_in_pixels, 0, screen.root_depth,
            X.InputOutput, X.CopyFromParent,
            background_pixel=(rgb[0] << 16) | (rgb[1] << 8) | rgb[2],
            override_redirect=True, event_mask=X.ButtonPressMask)
        self.window.map()
        self.window.configure(stack_mode=X.Below)
        self.x.sync()

    def presses(self):
        """Presses received since the last call: (root x, root y, button)."""
        out = []
        while self.x.pending_events():
            e = self.x.next_event()
            if e.type == X.ButtonPress:
                out.append((e.root_x, e.root_y, e.detail))
        return out

    def close(self):
        self.window.destroy()
        self.x.close()


class Grab:
    """Pixels of a screen rectangle, read back as (r, g, b) by position."""

    def __init__(self, display, x, y, w, h):
        self.x0, self.y0, self.w, self.h = x, y, w, h
        image = display.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        self.data = image.data  # 32 bits a pixel, blue first

    def at(self, x, y):
        """The pixel at x, y relative to the rectangle."""
        i = (y * self.w + x) * 4
        b, g, r = self.data[i], self.data[i + 1], self.data[i + 2]
        return (r, g, b)

    def region(self, x, y, w, h):
        return [self.at(x + i, y + j) for j in range(h) for i in range(w)]


def grab(display, x, y, w, h):
    return Grab(display, x, y, w, h)


def picture_pixels(path):
    """A picture file's pixels as (r, g, b), rows from the top, decoded by
    ImageMagick (independently of the program's own decoder)."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         stdout=subprocess.PIPE).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def mean_difference(a, b):
    """Mean absolute channel difference of two equally long pixel lists."""
    assert len(a) == len(b), (len(a), len(b))
    return sum(abs(p - q) for pa, pb in zip(a, b) for p, q in zip(pa, pb)) / (3.0 * len(a))
