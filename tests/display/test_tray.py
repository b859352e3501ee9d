"""F9 never loses the game, whatever tray the desktop has, under Debian's
openbox as the window manager.

- No tray at all (stock GNOME, a bare window manager): F9 minimises the
  game window, which stays on the taskbar, and activating it there (what a
  taskbar button does) brings it back where it was.
- A StatusNotifier watcher with a host on the session bus (KDE, GNOME's
  AppIndicator extension): F9 hides the window and registers an item named
  after the program's identity, whose menu holds the tray menu's two
  entries; the menu's "打開" or the item's activation brings the window
  back where it was, and so does the panel's quitting.

The XEmbed tray (trayer) is test_game_keys's.
"""
import os
import unittest

from harness import GameDisplayTest, Openbox, StatusNotifierBus, wait_for, xdotool

APP_ID = "io.zarvok.Launcher.ch0"  # the test-mode launcher's identity


class TrayTest(GameDisplayTest):
    channel = 0

    def setUp(self):
        super().setUp()
        self.wm = Openbox(self.xvfb.display, self.workdir)
        self.addCleanup(self.wm.stop)
        # The item's icon goes under the runtime folder: the test's own.
        self.runtime = os.path.join(self.workdir, "runtime")
        os.makedirs(self.runtime, mode=0o700)

    def game_id(self):
        return self.launcher.window("game").id

    def move_game(self, x, y):
        """Moves the game window through the window manager, as a player's
        drag of a decorated window would."""
        xdotool(self.xvfb.display, "windowmove", "--sync", self.game_id(), x, y)
        wait_for("the game window at %d,%d" % (x, y),
                 lambda: self.launcher.geometry("game")[:2] == (x, y), timeout=10)
        return self.launcher.geometry("game")

    def press_f9(self):
        self.point_at_page()
        self.xdo("key", "F9")

    def test_with_no_tray_f9_minimises_and_the_taskbar_brings_the_window_back(self):
        l = self.start_game(extra_env={"XDG_RUNTIME_DIR": self.runtime})
        placed = self.move_game(140, 90)

        self.press_f9()
        wait_for("the game window iconified", lambda: l.wm_state("game") == "iconic",
                 timeout=10)
        self.assertFalse(l.mapped("game"), "openbox unmaps an iconified window")
        l.screenshot(os.path.join(self.workdir, "iconified.png"))

        # A taskbar button activates the window.
        xdotool(self.xvfb.display, "windowactivate", "--sync", self.game_id())
        l.wait_mapped("game", timeout=10)
        self.assertEqual(l.wm_state("game"), "normal")
        self.assertEqual(l.geometry("game"), placed, "back where and as large as it was")

        # And F9 works again: it minimises, never withdraws.
        self.press_f9()
        wait_for("the game window iconified again", lambda: l.wm_state("game") == "iconic",
                 timeout=10)
        self.assertTrue(l.alive())
        self.assertFalse(l.events("tray-shown"), "no tray icon anywhere")
        with open(l.stderr.name, errors="replace") as f:
            err = f.read()
        for word in ("appindicator", "StatusNotifier", "dbus", "CRITICAL"):
            self.assertNotIn(word, err, "the player's terminal stays quiet without a bus")

    def test_with_a_status_notifier_host_f9_hides_to_an_item_that_brings_the_window_back(self):
        bus = StatusNotifierBus(self.workdir)
        self.addCleanup(bus.stop)
        l = self.start_game(extra_env=dict(bus.env, XDG_RUNTIME_DIR=self.runtime))
        l.wait_event("the launcher to find the watcher's host", "tray-watcher",
                     lambda e: e["host"] == "1")
        placed = self.move_game(160, 70)

        self.press_f9()
        wait_for("the game window to go", lambda: l.wm_state("game") == "withdrawn", timeout=10)
        item = wait_for("an item registered", bus.items, timeout=10)[0]
        self.assertEqual(bus.item_property(item, "Id"), APP_ID)
        self.assertEqual(bus.item_property(item, "IconName"), APP_ID)
        self.assertEqual(bus.item_property(item, "Status"), "Active")
        theme = bus.item_property(item, "IconThemePath")
        self.assertTrue(os.path.exists(os.path.join(theme, APP_ID + ".png")), theme)
        entries = [e for e in bus.menu_entries(item) if e[2]]
        self.assertEqual([label for _, label, _ in entries], ["退出", "打開"])

        # The menu's "打開" brings the window back where it was.
        bus.click_menu_entry(item, entries[1][0])
        l.wait_mapped("game", timeout=10)
        self.assertEqual(l.geometry("game"), placed, "back where and as large as it was")
        l.screenshot(os.path.join(self.workdir, "back-from-the-item.png"))
        wait_for("the item passive again", lambda: bus.item_property(item, "Status") == "Passive",
                 timeout=10)

        # The host's activation of the item does the same.
        self.press_f9()
        wait_for("the game window to go again", lambda: not l.mapped("game"), timeout=10)
        self.assertEqual(bus.item_property(item, "Status"), "Active")
        bus.call(item[0], item[1], "org.kde.StatusNotifierItem", "SecondaryActivate", "(ii)",
                 (0, 0))
        l.wait_mapped("game", timeout=10)
        self.assertEqual(l.geometry("game"), placed)
        self.assertEqual(len(bus.items()), 1, "one item for the whole run")

        # The panel quits while the window is hidden in it: the window comes
        # back, and F9 now minimises, as with no tray.
        self.press_f9()
        wait_for("the game window to go once more", lambda: not l.mapped("game"), timeout=10)
        bus.panel_quits()
        l.wait_mapped("game", timeout=10)
        self.press_f9()
        wait_for("the game window iconified", lambda: l.wm_state("game") == "iconic",
                 timeout=10)


if __name__ == "__main__":
    unittest.main()
