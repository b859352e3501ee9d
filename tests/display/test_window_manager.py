"""The game window and its cache dialog under a window manager (Debian's
openbox), with a 40-pixel panel along the bottom of the screen, as on a
desktop:

- the launcher and the game window first show at the centre of the screen,
  not of the work area that the panel leaves; the restore button then places it by the
  window-mode rule, measured from the screen's origin;
- the cache dialog belongs to the game window: the window manager knows it
  as the window's dialog, it opens at the window's right edge, and a click
  on the game window leaves it above the window instead of burying the
  still-modal dialog behind it.
"""
import os
import unittest

from harness import GameDisplayTest, Openbox, Panel, wait_for

FRAME, BAR_PADDING, STRIP_WIDTH = 2, 5, 124
BUTTONS = {"menu": 0, "maximize": 62, "restore": 62}
PANEL_HEIGHT = 40


class WindowManagerTest(GameDisplayTest):
    channel = 0

    def setUp(self):
        super().setUp()
        self.wm = Openbox(self.xvfb.display, self.workdir)
        self.addCleanup(self.wm.stop)
        self.panel = Panel(self.xvfb.display, PANEL_HEIGHT)

    def tearDown(self):
        self.panel.close()  # while its X server is still there
        super().tearDown()

    def screen(self):
        root = self.launcher.x.screen().root
        g = root.get_geometry()
        return g.width, g.height

    def button_point(self, name):
        x, y, w, _ = self.launcher.geometry("game")
        return x + w - FRAME - BAR_PADDING - STRIP_WIDTH + BUTTONS[name] + 15, y + FRAME + 15

    def frame(self, role):
        """The window manager's frame around a window: the window's outer
        place on the screen, and its place in the screen's stack."""
        w = self.launcher.window(role)
        root = self.launcher.x.screen().root
        while True:
            parent = w.query_tree().parent
            if parent == root:
                return w
            w = parent

    def outer_corner(self, role):
        g = self.frame(role).get_geometry()
        return g.x, g.y

    def stacking(self, *roles):
        """The roles from the bottom of the screen's stack to its top."""
        frames = {self.frame(r).id: r for r in roles}
        order = self.launcher.x.screen().root.query_tree().children
        return [frames[w.id] for w in order if w.id in frames]

    def test_the_first_show_is_centred_on_the_screen_not_on_the_work_area(self):
        l = self.start_game()
        self.wm.sync()
        sw, sh = self.screen()
        _, _, aw, ah = self.panel.work_area
        self.assertEqual((aw, ah), (sw, sh - PANEL_HEIGHT))
        w, h = int(aw * 0.8), int(ah * 0.8)
        # 160, 116 on this 1600 x 1000 screen; the work area's centre would
        # be 20 pixels higher.
        self.assertEqual(l.geometry("game"), ((sw - w) // 2, (sh - h) // 2, w, h))
        l.screenshot(os.path.join(self.workdir, "first-show.png"))

        # Maximised, then restored: the window mode's rule, which halves
        # what the work area leaves, measured from the screen's origin.
        self.click(*self.button_point("maximize"))
        self.wait_for_geometry("maximised to the work area", (0, 0, aw, ah))
        self.click(*self.button_point("restore"))
        self.wait_for_geometry("restored", ((aw - w) // 2, (ah - h) // 2, w, h))

    def test_the_launcher_is_centred_on_the_screen_not_on_the_work_area(self):
        l = self.start_launcher()
        self.wm.sync()
        sw, sh = self.screen()
        self.assertEqual(l.geometry("launcher"), ((sw - 1134) // 2, (sh - 691) // 2, 1134, 691))

    def wait_for_geometry(self, what, expected):
        try:
            wait_for(what, lambda: self.launcher.geometry("game") == expected, timeout=10)
        except AssertionError:
            self.fail("%s: the game window is at %r, not %r"
                      % (what, self.launcher.geometry("game"), expected))

    def test_the_cache_dialog_belongs_to_the_game_window_and_stays_above_it(self):
        l = self.start_game()
        gx, gy, gw, gh = l.geometry("game")
        self.click(*self.button_point("menu"))
        l.wait_event("the menu", "menu-popup")
        for key in ("Down", "Down", "Down", "Return"):
            self.xdo("key", key)
        l.wait_mapped("clean-cache", timeout=10)
        self.wm.sync()
        transient = l.window("clean-cache").get_wm_transient_for()
        self.assertEqual(transient.id if transient else None, l.window("game").id,
                         "the dialog is the game window's")
        self.assertEqual(self.outer_corner("clean-cache"), (gx + gw - 360, gy + 50))
        self.assertEqual(self.stacking("game", "clean-cache"), ["game", "clean-cache"])

        # The player clicks on the game window beside the dialog.
        self.click(gx + 200, gy + gh // 2)
        self.wm.sync()
        l.screenshot(os.path.join(self.workdir, "clicked-beside-the-dialog.png"))
        self.assertTrue(l.mapped("clean-cache"))
        self.assertEqual(self.stacking("game", "clean-cache"), ["game", "clean-cache"],
                         "the dialog stays above the game window")


if __name__ == "__main__":
    unittest.main()
