"""The launcher on a Wayland compositor, as most players run it: Debian's
weston nested in the test's Xvfb, once with native Wayland only and once
with XWayland beside it (DISPLAY and WAYLAND_DISPLAY both set, as GNOME and
KDE sessions have).  The compositor's background is pure green, so every
see-through point of the launcher must show green in a screenshot of the
compositor's output, never black; and a press there must reach what lies
behind, not the launcher.

On X11 the launcher follows a compositing manager that comes and goes: the
window shape while there is none, transparent pixels while there is one.
"""
import os
import subprocess
import time
import unittest

import Xlib.ext
from Xlib import X, display as xdisplay
from Xlib.ext import shape

from harness import SOURCE_DIR, DisplayTest, Launcher, grab, wait_for, xdotool
from weston import Weston

# python-xlib fails to register the RANDR events of XWayland's server (their
# codes land on a slot it keeps for another extension); nothing here needs
# RANDR, so it is not loaded.
Xlib.ext.__extensions__ = [e for e in Xlib.ext.__extensions__ if e[0] != "RANDR"]

GREEN = (0, 255, 0)
CORNER = 24  # weston's own pointer sprite, drawn at the output's origin
WIDTH, HEIGHT = 1134, 691
PICTURE = os.path.join(SOURCE_DIR, "resources", "images", "launcher_background.png")
# The windowed controls of test mode, which cover the picture where they lie.
CONTROLS = [(370, 195, 675, 360), (1050, 60, 36, 36), (370, 104, 130, 60), (500, 104, 130, 60),
            (785, 104, 130, 60), (915, 104, 130, 60), (120, 584, 366, 21), (492, 582, 93, 25)]
SEE_THROUGH = [
    ("the 19 columns right of the picture", (1120, 300)),
    ("a cut corner of the picture's outline", (2, 2)),
    ("above the frame, beside the crest", (600, 20)),
    ("below the frame, beside the bottom ornament", (200, 689)),
]
OPAQUE = [
    ("an opaque point of the frame", (20, 300)),
    ("the version label", (1000, 587)),
    ("the login page", (700, 400)),
    ("a portal button", (430, 134)),
]
FRAME = (20, 300)


def picture_alpha():
    """The background picture's alpha, one byte a pixel, rows from the top."""
    return subprocess.run(["convert", PICTURE, "-alpha", "extract", "-depth", "8", "gray:-"],
                          check=True, stdout=subprocess.PIPE).stdout


def is_green(p):
    # The compositor's background, also where its window shadows darken it.
    return p[0] < 40 and p[2] < 40 and p[1] > 100


class WaylandTest(DisplayTest):
    channel = 0

    @classmethod
    def setUpClass(cls):
        alpha = picture_alpha()
        pw = len(alpha) // HEIGHT
        inside = lambda x, y: any(l <= x < l + w and t <= y < t + h for l, t, w, h in CONTROLS)
        # Every point of the window that the colour key makes see-through.
        cls.keyed = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                     if (x >= pw or alpha[y * pw + x] == 0) and not inside(x, y)]
        opaque = [(x, y) for y in range(HEIGHT) for x in range(pw) if alpha[y * pw + x]]
        cls.picture_left = min(x for x, _ in opaque)
        cls.picture_top = min(y for _, y in opaque)

    def tearDown(self):
        if self.launcher:
            self.launcher.stop()
            self.launcher = None
        self.weston.stop()
        self.screen.close()
        super().tearDown()

    def start(self, xwayland):
        self.weston = Weston(self.xvfb.display, self.workdir, xwayland=xwayland)
        self.screen = xdisplay.Display(self.xvfb.display)
        # The X pointer is kept off the output, where a drag would start.
        xdotool(self.xvfb.display, "mousemove", "--sync", self.weston.width + 20,
                self.weston.height + 20)
        wait_for("the compositor's background",
                 lambda: self.output().at(self.weston.width - 5, self.weston.height // 2) == GREEN)
        env = self.weston.env()
        self.launcher = Launcher(self.channel, self.workdir,
                                 env["DISPLAY"] or self.xvfb.display, extra_env=env)
        self.launcher.wait_event("the first blank page", "document-complete",
                                 lambda e: e["view"] == "launcher")
        return wait_for("the launcher on the compositor's output", self.launcher_origin)

    def output(self):
        return grab(self.screen, 0, 0, self.weston.width, self.weston.height)

    def launcher_origin(self):
        """The launcher's top-left corner on the output, found from where its
        picture shows: the compositor places a Wayland window itself."""
        out = self.output()
        # Weston may draw a pointer of its own in the output's top-left corner
        # (seen in 2 of 8 starts, whatever the X pointer does); no window
        # opens there, so that corner never counts as the launcher.
        def shows(x, y):
            return not (x < CORNER and y < CORNER) and not is_green(out.at(x, y))
        left = top = None
        step = 2
        for y in range(0, out.h, step):
            for x in range(0, out.w, step):
                if shows(x, y):
                    top = y if top is None else top
                    left = x if left is None else min(left, x)
                    break
        if left is None:
            return None
        # Refine to the exact pixel the coarse scan stepped over.
        while left > 0 and any(shows(left - 1, y) for y in range(out.h)):
            left -= 1
        while top > 0 and any(shows(x, top - 1) for x in range(out.w)):
            top -= 1
        return left - self.picture_left, top - self.picture_top

    def check_see_through(self, name):
        x0, y0 = wait_for("the launcher painted", self.painted)
        self.launcher.screenshot_path = os.path.join(self.workdir, name + ".png")
        subprocess.run(["import", "-display", self.xvfb.display, "-window", "root",
                        self.launcher.screenshot_path], check=True)
        out = self.output()
        for why, (x, y) in SEE_THROUGH:
            with self.subTest(why):
                self.assertEqual(out.at(x0 + x, y0 + y), GREEN)
        for why, (x, y) in OPAQUE:
            with self.subTest(why):
                p = out.at(x0 + x, y0 + y)
                self.assertFalse(is_green(p), p)
        shown = sum(1 for x, y in self.keyed if out.at(x0 + x, y0 + y) == GREEN)
        self.assertGreater(shown / len(self.keyed), 0.99,
                           "%d of %d see-through pixels show the background"
                           % (shown, len(self.keyed)))
        return x0, y0

    def painted(self):
        # The placeholder page is up once the login well shows its colour.
        origin = self.launcher_origin()
        if not origin:
            return None
        out = self.output()
        x, y = origin[0] + 700, origin[1] + 400
        return origin if 0 <= x < out.w and 0 <= y < out.h and out.at(x, y) == (14, 9, 5) else None

    def drag(self, x, y, dx, dy):
        self.xdo("mousemove", "--sync", x, y)
        self.xdo("mousedown", 1)
        for i in range(1, 7):
            self.xdo("mousemove", "--sync", x + dx * i // 6, y + dy * i // 6)
            time.sleep(0.03)  # pointer pace of a hand, not a wait
        self.xdo("mouseup", 1)

    def check_presses(self, x0, y0):
        """A drag from a see-through point leaves the launcher where it is;
        one from its frame moves it."""
        sx, sy = SEE_THROUGH[0][1]
        self.drag(x0 + sx, y0 + sy, 60, 40)
        fx, fy = FRAME
        self.drag(x0 + fx, y0 + fy, 60, 40)
        # The output shows the move frame by frame: the place counts once two
        # pictures in a row agree on it.
        last = [None]

        def settled():
            o, before = self.launcher_origin(), last[0]
            last[0] = o
            return o and o == before and o != (x0, y0) and o
        moved = wait_for("the launcher to move and stay", settled, timeout=10)
        self.assertEqual(moved, (x0 + 60, y0 + 40),
                         "only the press on the frame moved the window")

    def test_native_wayland_outline_shows_the_compositor_behind(self):
        self.start(xwayland=False)
        x0, y0 = self.check_see_through("native")
        self.check_presses(x0, y0)

    def test_xwayland_outline_shows_the_compositor_behind_and_passes_presses(self):
        self.start(xwayland=True)
        x0, y0 = self.check_see_through("xwayland")
        l = self.launcher
        window = l.window("launcher")
        # The launcher chose X11 through XWayland, and its input shape is the
        # picture's outline while the window shape leaves the pixels to show.
        inputs = window.shape_get_rectangles(shape.SK.Input).rectangles
        inside = lambda x, y: any(r.x <= x < r.x + r.width and r.y <= y < r.y + r.height
                                  for r in inputs)
        for why, (x, y) in SEE_THROUGH:
            with self.subTest("no input at " + why):
                self.assertFalse(inside(x, y))
        for why, (x, y) in OPAQUE:
            with self.subTest("input at " + why):
                self.assertTrue(inside(x, y))
        self.assertEqual(window.get_geometry().depth, 32, "an RGBA window")
        self.check_presses(x0, y0)
        self.check_game_page_fills_its_window(x0 + 60, y0 + 40)

    def check_game_page_fills_its_window(self, x0, y0):
        """The game window takes its size from the window manager's last
        word, and its page fills it to the bottom-right corner."""
        url = self.portal.url("/game?server=2&ch=0")
        self.open_in_launcher("client://loadgame|" + url, origin=(x0, y0))
        l = self.launcher
        l.wait_mapped("game")
        l.wait_event("the game page", "document-complete",
                     lambda e: e["view"] == "game" and e["url"] == url)
        gx, gy, gw, gh = l.geometry("game")
        # The demo game's field is dark brown to its edges; the view's own
        # background, where no page is, is black.
        corner = (gx + gw - 20, gy + gh - 20)
        wait_for("the game page at the window's bottom-right corner",
                 lambda: self.output().at(*corner) != (0, 0, 0), timeout=30)


class CompositingManagerTest(DisplayTest):
    """Xvfb alone, and a client that takes and gives up the compositing
    manager's selection as a compositor starting and stopping does."""
    channel = 0
    compositor = None

    def tearDown(self):
        if self.compositor:
            self.compositor.close()
        super().tearDown()

    def test_x11_window_shape_goes_while_a_compositor_runs_and_comes_back_after(self):
        l = self.start_launcher()
        window = l.window("launcher")

        def shaped():
            rects = window.shape_get_rectangles(shape.SK.Bounding).rectangles
            whole = [(r.x, r.y, r.width, r.height) for r in rects] == [(0, 0, WIDTH, HEIGHT)]
            return not whole

        def input_at(x, y):
            return any(r.x <= x < r.x + r.width and r.y <= y < r.y + r.height
                       for r in window.shape_get_rectangles(shape.SK.Input).rectangles)

        # No compositor: the window shape hides the see-through part (GDK
        # applies it once the window's first frame is out).
        wait_for("the window shape", shaped, timeout=10)
        self.assertEqual(l.events("launcher-see-through")[-1]["pixels"], "0")
        cm = xdisplay.Display(self.xvfb.display)
        self.compositor = cm  # closed before the X server goes
        owner = cm.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        selection = cm.intern_atom("_NET_WM_CM_S%d" % cm.get_default_screen())
        owner.set_selection_owner(selection, X.CurrentTime)
        cm.sync()
        wait_for("the window shape to go", lambda: not shaped(), timeout=10)
        self.assertEqual(l.events("launcher-see-through")[-1]["pixels"], "1")
        for why, (x, y) in SEE_THROUGH:
            with self.subTest("still no input at " + why):
                self.assertFalse(input_at(x, y))
        self.assertTrue(input_at(*FRAME))
        owner.destroy()  # the compositor stops
        cm.sync()
        wait_for("the window shape to come back", shaped, timeout=10)


if __name__ == "__main__":
    unittest.main()
