"""The real launcher starts, shows its window at the centre, reaches the
portal and ends with exit code 0 when its window is closed."""
import os
import re
import subprocess
import unittest

from harness import DisplayTest, wait_for


class StartupTest(DisplayTest):
    def test_launcher_is_centred_and_the_other_windows_exist_hidden(self):
        l = self.start_launcher()
        x, y, w, h = l.geometry("launcher")
        self.assertEqual((w, h), (1134, 691))
        root = l.x.screen()
        # Centred on a 1600x1000 screen, to the pixel of integer halving.
        self.assertEqual((x, y), ((root.width_in_pixels - 1134) // 2,
                                  (root.height_in_pixels - 691) // 2))
        # Built by the loop right after start-up, once the launcher's page
        # is under way; the X server hears of them after the launcher's map.
        wait_for("the game window and the cache dialog",
                 lambda: {"game", "clean-cache"} <= set(l.windows()), timeout=5)
        self.assertFalse(l.mapped("game"))
        self.assertFalse(l.mapped("clean-cache"))
        l.screenshot(self.workdir + "/startup.png")

    def test_every_window_shows_the_games_icon_and_one_identity_per_channel(self):
        l = self.start_launcher()
        wait_for("the game window and the cache dialog",
                 lambda: {"game", "clean-cache"} <= set(l.windows()), timeout=5)
        app_id = "io.zarvok.Launcher.ch0"
        for role in ("launcher", "game", "clean-cache"):
            with self.subTest(role):
                said = subprocess.run(
                    ["xprop", "-display", self.xvfb.display, "-id", str(l.window(role).id),
                     "WM_CLASS", "_NET_WM_ICON"], check=True, stdout=subprocess.PIPE,
                    text=True).stdout
                # The desktop matches the window to <app id>.desktop by its class.
                self.assertIn('WM_CLASS(STRING) = "%s", "%s"' % (app_id, app_id), said)
                self.assertEqual(re.findall(r"Icon \((\d+) x \d+\)", said), ["16", "64", "128"],
                                 "every size the artwork has")
        # The shortcut names the icon, and the user's icon theme holds it.
        entry = os.path.join(l.home, "Desktop", "zarvok-launcher-0.desktop")
        wait_for("the desktop shortcut", lambda: os.path.exists(entry), timeout=5)
        with open(entry) as f:
            self.assertIn("Icon=%s\n" % app_id, f.read())
        for size in (16, 64, 128):
            icon = os.path.join(l.home, ".local", "share", "icons", "hicolor",
                                "%dx%d" % (size, size), "apps", app_id + ".png")
            with self.subTest(icon=size):
                said = subprocess.run(["identify", "-format", "%m %wx%h", icon],
                                      stdout=subprocess.PIPE, text=True).stdout
                self.assertEqual(said, "PNG %dx%d" % (size, size))

    def test_first_requests_reach_the_portal(self):
        l = self.start_launcher()
        l.wait_event("the first blank page", "document-complete",
                     lambda e: e["view"] == "launcher")
        self.open_in_launcher(self.portal.url("/login?ch=0"))
        hits = self.portal.wait_request("the login page", lambda q: q["path"].startswith("/login"))
        self.assertEqual(hits[0]["method"], "GET")
        l.wait_event("the login page loaded", "document-complete",
                     lambda e: e["url"].startswith(self.portal.url("/login")))

    def test_a_window_manager_close_ends_the_process_with_zero(self):
        l = self.start_launcher()
        l.wait_event("the first blank page", "document-complete")
        l.send_delete("launcher")
        self.assertEqual(l.wait_exit(), 0)
        self.assertFalse([e for e in l.events("navigate-complete") if e["view"] == "game"
                          and e["url"] != "about:blank"])


if __name__ == "__main__":
    unittest.main()
