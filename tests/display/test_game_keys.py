"""The game window's hot keys, tray icon and exit question in the real
program: F5 reloads the game page as a plain GET, F9 hides the window to
the tray and a click on the tray icon (or the tray's quitting) brings it
back where it was, and the close question ends the program only on Yes,
with exit code 0; while the question stands, the hot keys act on nothing.

Xvfb runs without a window manager, so the pointer's window has the
keyboard; Debian's stand-alone trayer is the notification area.
"""
import os
import subprocess
import unittest

from Xlib import X

from harness import GameDisplayTest, HungTray, tray_selection_owned, wait_for

FRAME, BAR_PADDING, STRIP_WIDTH, CLOSE_X = 2, 5, 124, 93


class GameKeysTest(GameDisplayTest):
    channel = 0

    def test_f5_reloads_a_posted_game_page_as_a_get(self):
        self.start_game()
        posted = self.game_requests("POST")
        self.assertEqual(len(posted), 1)
        self.assertEqual(posted[0]["body"], "server=2&token=abc123")
        self.assertEqual(self.game_requests("GET"), [], "the game page came by POST only")

        self.point_at_page()
        self.xdo("key", "F5")
        again = self.portal.wait_request(
            "the game page asked for again", lambda q: q["path"] == "/game?server=2&ch=0"
            and q["method"] == "GET")
        self.assertEqual(again[0]["body"], "", "the reload carries no body")
        self.assertEqual(len(self.game_requests("POST")), 1)

    def test_f9_hides_the_game_to_the_tray_and_a_click_on_the_icon_brings_it_back(self):
        tray = subprocess.Popen(
            ["trayer", "--edge", "bottom", "--align", "left", "--widthtype", "pixel",
             "--width", "120", "--height", "32", "--SetDockType", "false",
             "--SetPartialStrut", "false"],
            env=dict(os.environ, DISPLAY=self.xvfb.display),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (tray.terminate(), tray.wait(timeout=10)))
        wait_for("trayer to take the tray", lambda: tray_selection_owned(self.xvfb.display),
                 timeout=15)
        l = self.start_game()
        # Widened from its left edge first: it must come back where and as
        # large as it was, not centred again.
        x, y, w, h = l.geometry("game")
        self.xdo("mousemove", "--sync", x + 1, y + h // 2)
        self.xdo("mousedown", 1)
        self.xdo("mousemove", "--sync", x - 119, y + h // 2)
        self.xdo("mouseup", 1)
        placed = wait_for("the window widened", lambda: l.geometry("game")[2] == w + 120
                          and l.geometry("game"), timeout=10)
        self.assertEqual(placed, (x - 120, y, w + 120, h))
        self.point_at_page()
        self.xdo("key", "F9")
        wait_for("the game window to go", lambda: not l.mapped("game"), timeout=10)
        l.wait_event("the tray to take the icon in", "tray-embedded",
                     lambda e: e["embedded"] == "1")
        x, y, w, h = wait_for("the tray icon on the screen", self.tray_icon, timeout=10)
        l.screenshot(os.path.join(self.workdir, "tray.png"))
        self.click(x + w // 2, y + h // 2)
        l.wait_mapped("game", timeout=10)
        self.assertEqual(l.geometry("game"), placed)
        wait_for("the tray icon to go", lambda: not self.tray_icon(), timeout=10)

        # And F9 once more hides it again: the key works both ways.
        self.point_at_page()
        self.xdo("key", "F9")
        wait_for("the game window to go again", lambda: not l.mapped("game"), timeout=10)
        wait_for("the tray to take the icon in again",
                 lambda: len([e for e in l.events("tray-embedded") if e["embedded"] == "1"]) == 2,
                 timeout=10)

        # The tray quits while it holds the icon: the window comes back.
        tray.terminate()
        tray.wait(timeout=10)
        l.wait_mapped("game", timeout=10)
        self.assertEqual(l.geometry("game"), placed)

    def test_a_tray_that_never_takes_the_icon_in_gives_the_window_back(self):
        tray = HungTray(self.xvfb.display)
        self.addCleanup(tray.close)
        l = self.start_game()
        self.point_at_page()
        self.xdo("key", "F9")
        wait_for("the game window to go", lambda: not l.mapped("game"), timeout=10)
        l.wait_event("the icon shown in the XEmbed tray", "tray-shown",
                     lambda e: e["kind"] == "xembed", timeout=10)
        # The launcher waits ten seconds for the tray.
        l.wait_mapped("game", timeout=30)
        self.assertEqual(len(l.events("tray-lost")), 1)
        tray.close()  # while its X server is still there

    def tray_icon(self):
        """The launcher's tray icon as embedded in the tray: x, y, w, h."""
        x = self.launcher.x
        pid_atom = x.intern_atom("_NET_WM_PID")
        todo = list(x.screen().root.query_tree().children)
        while todo:
            w = todo.pop()
            try:
                attrs = w.get_attributes()
                parent = w.query_tree().parent
                if parent != x.screen().root and attrs.map_state == X.IsViewable:
                    pid = w.get_full_property(pid_atom, X.AnyPropertyType)
                    if pid and pid.value[0] == self.launcher.proc.pid:
                        g = w.get_geometry()
                        at = w.translate_coords(x.screen().root, 0, 0)
                        return (-at.x, -at.y, g.width, g.height)
                todo.extend(w.query_tree().children)
            except Exception:
                continue
        return None

    def question(self):
        l = self.launcher
        l.wait_mapped("message-box", timeout=10)
        return l.geometry("message-box")

    def test_the_close_question_ends_the_program_only_on_yes_with_exit_code_zero(self):
        l = self.start_game()
        gx, gy, gw, _ = l.geometry("game")
        close = (gx + gw - FRAME - BAR_PADDING - STRIP_WIDTH + CLOSE_X + 15, gy + FRAME + 15)
        l.events()  # the trace so far
        self.click(*close)
        x, y, w, h = self.question()
        q = l.wait_event("the question", "question")[-1]
        self.assertEqual(q["message"], "Game is running \uff0cdo you want to exit ?")
        self.assertEqual(q["title"], "Tips")
        l.screenshot(os.path.join(self.workdir, "question.png"))
        # No is the left one of the two buttons along the bottom.
        self.click(x + w // 4, y + h - 22)
        l.wait_event("the answer", "answer", lambda e: e["yes"] == "0")
        wait_for("the question to go", lambda: not l.mapped("message-box"), timeout=10)
        self.assertTrue(l.alive())
        self.assertTrue(l.mapped("game"))
        self.assertEqual(l.geometry("game")[:3], (gx, gy, gw))
        self.assertEqual(len(self.game_requests("POST")), 1, "the page was left alone")

        # A close request of the system asks the same; Enter takes the default, Yes.
        l.send_delete("game")
        x, y, w, h = self.question()
        self.xdo("mousemove", "--sync", x + w // 2, y + h // 3)
        self.xdo("key", "Return")
        self.assertEqual(l.wait_exit(timeout=20), 0)

    def test_while_the_question_stands_the_hot_keys_act_on_nothing(self):
        # A tray on the display, so that F9 would hide the window to it.
        tray = HungTray(self.xvfb.display)
        l = self.start_game()
        gx, gy, gw, _ = l.geometry("game")
        self.click(gx + gw - FRAME - BAR_PADDING - STRIP_WIDTH + CLOSE_X + 15, gy + FRAME + 15)
        x, y, w, h = self.question()
        reloads = len(l.events("navigate"))
        self.xdo("mousemove", "--sync", x + w // 2, y + h // 3)
        for key in ("F9", "F5", "Escape"):
            self.xdo("key", key)
        # The keys come in turn: F9 and F5 were done with before the answer.
        l.wait_event("the question closed without Yes", "answer", lambda e: e["yes"] == "0")
        self.assertEqual(l.events("tray-shown"), [], "F9 left the game window where it was")
        self.assertEqual(len(l.events("navigate")), reloads, "F5 reloaded nothing")
        self.assertTrue(l.mapped("game"))

        # With the question gone, F9 acts again.
        self.point_at_page()
        self.xdo("key", "F9")
        l.wait_event("F9 hiding the window to the tray", "tray-shown")
        tray.close()  # while its X server is still there


if __name__ == "__main__":
    unittest.main()
