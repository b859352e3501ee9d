"""The keyboard's context-menu request (the Menu key, Shift+F10) on the game
page is kept from the browser as a right press is: the page gets no
`contextmenu` event and the engine opens no menu of its own (whose Back
item would leave a white window that F5 cannot bring back).  Ordinary keys
still reach the page.
"""
import unittest
from urllib.parse import parse_qs, urlsplit

from Xlib import X

from harness import DisplayTest, wait_for

START = """<!DOCTYPE html><title>start</title>
<a id="go" href="client://loadgame|%s">play</a>
<script>onload = () => document.getElementById('go').click();</script>"""


class GameContextMenuTest(DisplayTest):
    channel = 0

    def beacons(self):
        out = []
        for q in self.portal.requests():
            if q["path"].startswith("/beacon?ev="):
                out.append({k: v[0] for k, v in parse_qs(urlsplit(q["path"]).query).items()})
        return out

    def popups(self):
        """Override-redirect windows of the launcher that are on screen: menus."""
        x = self.launcher.x
        out = []
        for w in x.screen().root.query_tree().children:
            try:
                a = w.get_attributes()
                if a.override_redirect and a.map_state == X.IsViewable:
                    g = w.get_geometry()
                    if g.width > 20 and g.height > 20:
                        out.append(w)
            except Exception:
                continue
        return out

    def test_the_menu_key_and_shift_f10_never_reach_the_game_page(self):
        l = self.start_launcher()
        l.wait_event("the first blank page", "document-complete",
                     lambda e: e["view"] == "launcher")
        game = self.portal.url("/t/events")
        self.portal.add_page("/t/start", START % game)
        self.open_in_launcher(self.portal.url("/t/start"))
        l.wait_mapped("game")
        l.wait_event("the events page in the game window", "document-complete",
                     lambda e: e["view"] == "game" and e["url"] == game)
        wait_for("the page's load report", lambda: any(b["ev"] == "load" for b in self.beacons()))
        # The launcher gives the page the keyboard only when its document
        # script is done, in the step that hands the title to the bar; a key
        # pressed before that goes to the bare window, and its release alone
        # would reach the page.
        l.wait_event("the keyboard handed to the page", "game-title")
        x, y, w, h = l.geometry("game")
        self.xdo("mousemove", "--sync", x + w // 2, y + h // 2)

        for key in ("Menu", "shift+F10"):
            with self.subTest(key=key):
                before = len(self.beacons())
                xs = lambda: [int(b["n"]) for b in self.beacons()
                              if b["ev"] == "keyup" and b.get("key") == "x"]
                xs_before = len(xs())
                self.xdo("key", key)
                self.xdo("key", "x")
                # The page numbers its reports: once the x and everything
                # before it has arrived, the page has said all it will.
                last = wait_for("the x after the request", lambda: xs()[xs_before:])[-1]
                wait_for("every report up to the x",
                         lambda: len({b["n"] for b in self.beacons()}) >= last)
                seen = self.beacons()[before:]
                self.assertFalse([b for b in seen if b["ev"] == "contextmenu"], seen)
                # Only presses are kept back, as with the mouse: the release may pass.
                self.assertFalse([b for b in seen if b["ev"] == "keydown"
                                  and b.get("key") in ("ContextMenu", "F10")], seen)
                self.assertTrue([b for b in seen if b["ev"] == "keydown" and b.get("key") == "x"],
                                "ordinary keys still reach the page")
                self.assertEqual(self.popups(), [], "no engine menu on the screen")
        self.assertTrue(l.mapped("game"))


if __name__ == "__main__":
    unittest.main()
