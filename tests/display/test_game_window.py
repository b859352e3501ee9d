"""The real game window, handed a game page by the channel 0 launcher: its
size and place in both modes, the window options in the game address, the
title bar's buttons, dragging and double clicks, and what it does to the
game documents and their titles.

Xvfb runs without a window manager, so the work area is the whole screen
and GTK emulates moves and resizes itself.
"""
import base64
import json
import os
import struct
import unittest
import urllib.request

from Xlib import X, display as xdisplay

from harness import DisplayTest, SOURCE_DIR, wait_for

# A page that starts the game the way a portal does, with a link to the
# game scheme that the engine rejects and the page-side catcher forwards.
START_PAGE = ("<!DOCTYPE html><title>start</title><a id=go href=\"client://loadgame|%s\">go</a>"
              "<script>onload=()=>setTimeout(()=>document.getElementById('go').click(),100)</script>")

FRAME, TITLE_HEIGHT, STRIP_WIDTH, BAR_PADDING = 2, 30, 124, 5
BUTTONS = {"menu": 0, "minimize": 31, "maximize": 62, "restore": 62, "close": 93}
# Label1's box in window coordinates: from x 152 to the logo strip's end at
# 273, inside the frame.
TITLE_BOX = (FRAME + 152, FRAME + 6, 273 - 152, 18)


def read_bmp(name):
    """A 24-bit bottom-up BMP of the artwork as rows of (r, g, b)."""
    with open(os.path.join(SOURCE_DIR, "resources", "images", name), "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        base = offset + (height - 1 - y) * stride
        rows.append([(data[base + 3 * x + 2], data[base + 3 * x + 1], data[base + 3 * x])
                     for x in range(width)])
    return rows


class GameWindowTest(DisplayTest):
    channel = 0

    # --- driving ---
    def hand_over(self, game_url):
        """Starts the launcher and opens a portal page that starts the game
        at game_url; returns the launcher."""
        l = self.start_launcher()
        l.wait_event("the first blank page", "document-complete",
                     lambda e: e["view"] == "launcher")
        self.portal.add_page("/t/start", START_PAGE % game_url)
        self.open_in_launcher(self.portal.url("/t/start"))
        return l

    def start_game(self, options=""):
        self.game_url = self.portal.url("/game?server=2&ch=0" + options)
        l = self.hand_over(self.game_url)
        l.wait_mapped("game")
        l.wait_event("the game page in the game window", "document-complete",
                     lambda e: e["view"] == "game" and e["url"] == self.game_url)
        return l

    def geometry(self):
        return self.launcher.geometry("game")

    def wait_geometry(self, what, expected, timeout=10):
        try:
            wait_for(what, lambda: self.geometry() == expected, timeout)
        except AssertionError:
            self.fail("%s: the game window is at %r, not %r" % (what, self.geometry(), expected))

    def screen(self):
        root = self.launcher.x.screen().root
        return root.get_geometry().width, root.get_geometry().height

    def button_point(self, name):
        x, y, w, _ = self.geometry()
        left = w - FRAME - BAR_PADDING - STRIP_WIDTH + BUTTONS[name]
        return x + left + 15, y + FRAME + 15

    def title_bar_point(self, dx=600):
        x, y, _, _ = self.geometry()
        return x + dx, y + FRAME + 15

    def drag(self, start, delta, steps=6):
        self.xdo("mousemove", "--sync", *start)
        self.xdo("mousedown", 1)
        self.launcher.sync("game")
        for i in range(1, steps + 1):
            self.xdo("mousemove", "--sync", start[0] + delta[0] * i // steps,
                     start[1] + delta[1] * i // steps)
            self.launcher.sync("game")  # each step handled before the next, as a hand moves
        self.xdo("mouseup", 1)
        self.launcher.sync("game")

    def add_raw_page(self, path, body):
        """A scripted page whose body is these bytes, served as UTF-8."""
        data = json.dumps({"path": path, "status": 200, "headers": {},
                           "body_b64": base64.b64encode(body).decode()}).encode()
        req = urllib.request.Request(self.portal.url("/__pages"), data=data, method="POST",
                                     headers={"Content-Type": "application/json"})
        urllib.request.urlopen(req, timeout=5).read()

    # --- looking ---
    def pixels(self, x, y, w, h):
        """Screen pixels of a rectangle as rows of (r, g, b)."""
        root = self.launcher.x.screen().root
        raw = root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        return [[(raw[4 * (r * w + c) + 2], raw[4 * (r * w + c) + 1], raw[4 * (r * w + c)])
                 for c in range(w)] for r in range(h)]

    def wait_page_fills_the_content(self, what):
        """The page's own pixels reach the content panel's first and last
        pixel: the browser was fitted, and nothing of the black panel shows."""
        x, y, w, h = self.geometry()
        corners = [(x + FRAME, y + FRAME + TITLE_HEIGHT), (x + w - FRAME - 1, y + h - FRAME - 1)]

        def painted():
            return all(sum(self.pixels(cx, cy, 1, 1)[0][0]) >= 12 for cx, cy in corners)
        # The game page's first frame is a canvas drawn without a GPU: 6 to
        # 7 s for a test alone on a loaded two-core machine, twice that with
        # another test beside it.
        wait_for(what, painted, timeout=40)

    def title_pixels(self):
        """How many pixels of the title's box carry the label's cream."""
        x, y, _, _ = self.geometry()
        bx, by, bw, bh = TITLE_BOX
        rows = self.pixels(x + bx, y + by, bw, bh)
        return sum(1 for row in rows for r, g, b in row if r > 200 and g > 200 and b > 170)

    def shown_button(self, name):
        """Which of the pictures that may stand at the button's place shows,
        or None while none does."""
        bx, by = self.button_point(name)
        shot = self.pixels(bx - 15, by - 15, 30, 30)
        best = None
        for kind in ("maximize", "restore") if name in ("maximize", "restore") else (name,):
            for state in ("normal", "over"):
                art = read_bmp("game_%s_%s.bmp" % (kind, state))
                diff = sum(abs(a - b) for ra, rb in zip(art, shot) for pa, pb in zip(ra, rb)
                           for a, b in zip(pa, pb))
                if best is None or diff < best[0]:
                    best = (diff, kind)
        return best[1] if best[0] < 30 * 30 * 3 * 4 else None

    def wait_button(self, name, picture):
        """Waits for the button at name's place to show picture: the bar
        repaints its buttons after the window takes its new size, so right
        after a resize the old picture may still stand there."""
        wait_for("the %s picture at %s's place" % (picture, name),
                 lambda: self.shown_button(name) == picture, timeout=10)

    def wait_frame_drawn(self):
        """Returns once the game window has drawn a frame begun after this
        call: the pointer put on the close button shows its hover picture,
        and whatever else waited to be drawn was drawn with it."""
        over = read_bmp("game_close_over.bmp")
        bx, by = self.button_point("close")
        self.xdo("mousemove", "--sync", bx, by)

        def hovered():
            shot = self.pixels(bx - 15, by - 15, 30, 30)
            return sum(abs(a - b) for ra, rb in zip(over, shot) for pa, pb in zip(ra, rb)
                       for a, b in zip(pa, pb)) < 30 * 30 * 3 * 4
        wait_for("the close button's hover picture", hovered, timeout=10)

    def save_screenshot(self, name):
        return self.launcher.screenshot(os.path.join(self.workdir, name))

    # --- tests ---
    def test_restored_window_its_buttons_double_click_and_drag(self):
        l = self.start_game()
        sw, sh = self.screen()
        w, h = int(sw * 0.8), int(sh * 0.8)
        self.wait_geometry("80 % of the work area, centred",
                           ((sw - w) // 2, (sh - h) // 2, w, h))
        wait_for("the page title in the bar", lambda: self.title_pixels() > 20)
        self.wait_page_fills_the_content("the game page drawn in the restored window")
        self.wait_button("maximize", "maximize")
        self.assertFalse(l.mapped("launcher"), "the launcher hid itself for good")
        self.save_screenshot("game-restored.png")

        self.click(*self.button_point("maximize"))
        self.wait_geometry("the maximise button fills the work area", (0, 0, sw, sh))
        self.wait_page_fills_the_content("the game page refitted to the maximised window")
        self.wait_button("restore", "restore")
        self.save_screenshot("game-maximized.png")

        before = self.geometry()
        self.drag(self.title_bar_point(), (80, 60))
        self.assertEqual(self.geometry(), before, "a maximised window does not move")

        self.click(*self.button_point("restore"))
        restored = ((sw - w) // 2, (sh - h) // 2, w, h)
        self.wait_geometry("the restore button goes back to 80 % centred", restored)
        self.wait_page_fills_the_content("the game page refitted to the restored window")
        self.wait_button("maximize", "maximize")

        x, y = self.title_bar_point()
        self.xdo("mousemove", "--sync", x, y)
        self.xdo("click", "--repeat", 2, "--delay", 80, 1)
        self.wait_geometry("a double click on the title bar maximises", (0, 0, sw, sh))
        x, y = self.title_bar_point()
        self.xdo("mousemove", "--sync", x, y)
        self.xdo("click", "--repeat", 2, "--delay", 80, 1)
        self.wait_geometry("a second double click restores", restored)

        self.drag(self.title_bar_point(), (60, 40))
        self.wait_geometry("dragging the title bar moves the window",
                           (restored[0] + 60, restored[1] + 40, w, h))
        self.drag(self.title_bar_point(dx=100), (60, 40))
        # The logo strip is not part of the drag surface.
        self.assertEqual(self.geometry()[:2], (restored[0] + 60, restored[1] + 40))

        gx, gy, gw, gh = self.geometry()
        self.drag((gx + gw - 1, gy + gh // 2), (-120, 0))
        self.wait_geometry("the right frame edge resizes", (gx, gy, gw - 120, gh))
        self.assertTrue(l.alive())

    def test_the_minimise_button_asks_the_system_to_iconify(self):
        l = self.start_game()
        game = l.window("game")
        # Without a window manager the request itself is what can be seen: the
        # ICCCM message to the root window that asks for the iconic state.
        watcher = xdisplay.Display(self.xvfb.display)
        try:
            watcher.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
            watcher.sync()
            change_state = watcher.intern_atom("WM_CHANGE_STATE")
            self.click(*self.button_point("minimize"))

            def iconify_requested():
                while watcher.pending_events():
                    ev = watcher.next_event()
                    if (ev.type == X.ClientMessage and ev.client_type == change_state
                            and ev.window.id == game.id and ev.data[1][0] == 3):
                        return True
                return False
            wait_for("a request to iconify the game window", iconify_requested, timeout=10)
        finally:
            watcher.close()
        self.assertTrue(l.alive())

    def test_window_options_maximise_and_hide_the_title(self):
        l = self.start_game("&windowsize=max&titlemode=hide")
        sw, sh = self.screen()
        self.wait_geometry("windowsize=max: exactly the work area at the origin", (0, 0, sw, sh))
        self.wait_page_fills_the_content("the game page fills the maximised window")
        l.wait_event("the title handed to the bar", "game-title")
        self.wait_frame_drawn()
        self.assertEqual(self.title_pixels(), 0, "titlemode=hide leaves the bar without a title")
        self.wait_button("restore", "restore")
        self.save_screenshot("game-options.png")

    def test_a_game_start_link_in_the_game_page_leaves_the_game_there(self):
        # The game window has no rules for an address the engine cannot show:
        # the link is followed and fails, and the game page stays, its timer
        # still running, with no error page over it.
        again = "client://loadgame|" + self.portal.url("/game?again=1")
        self.portal.add_page("/t/game-link", "<a id=a href=%r>again</a><script>onload=()=>{"
                             "document.getElementById('a').click();"
                             "setTimeout(()=>fetch('/t/still-here'),500)}</script>" % again)
        l = self.hand_over(self.portal.url("/t/game-link"))
        l.wait_event("the link followed, and failed", "load-failed",
                     lambda e: e["view"] == "game" and e["url"] == again)
        self.portal.wait_request("the game page's timer, after the failed link",
                                 lambda q: q["path"] == "/t/still-here")
        self.assertEqual([e for e in l.events("load")
                          if e["view"] == "game" and e["url"].startswith("client:")], [],
                         "no error page loaded over the game")

    def test_game_documents_lose_scroll_bars_and_border_and_titles_stay_plain(self):
        # A standards-mode page with a hostile title, which then goes on by
        # itself to a quirks-mode page whose title bytes are not UTF-8.
        report = ("<script>setTimeout(()=>{const s=(e)=>e.style;"
                  "new Image().src='/beacon?page=%s&root='+s(document.documentElement).overflow"
                  "+'&body='+s(document.body).overflow+'&border='+s(document.body).borderStyle"
                  "+'&width='+encodeURIComponent(s(document.body).borderWidth);%s},1200)</script>")
        title = "<b>Zarvok</b>\u202eevil" + "x" * (1 << 20)
        self.portal.add_page("/t/standards", "<!DOCTYPE html><html><head><title>%s</title></head>"
                             "<body style='border:7px solid red'>%s</body></html>"
                             % (title, report % ("standards",
                                                 "setTimeout(()=>location.href='/t/quirks',2000)")))
        quirks = ("<html><head><title>Zarvok \xff\xfe</title></head>"
                  "<body style='border:7px solid red'>%s</body></html>" % (report % ("quirks", "")))
        self.add_raw_page("/t/quirks", quirks.encode("latin-1"))
        l = self.hand_over(self.portal.url("/t/standards"))
        # The long title is cut inside the logo strip: the rest of the bar and
        # its buttons stay as they are.
        l.wait_event("the long title in the bar", "game-title")
        bar = read_bmp("game_titlebar.bmp")[15][0]

        def bar_intact():
            x, y, _, _ = self.geometry()
            shown = self.pixels(x + FRAME + 300, y + FRAME + 15, 1, 1)[0][0]
            try:
                return (all(abs(a - b) <= 8 for a, b in zip(shown, bar))
                        and self.shown_button("close") == "close")
            except AssertionError:  # no button picture there (yet)
                return False
        # Once the title is drawn, the bar has been laid out around it.
        wait_for("the long title drawn", lambda: self.title_pixels() > 20, timeout=3)
        wait_for("the title bar and its buttons beside a long title", bar_intact, timeout=5)
        self.save_screenshot("game-long-title.png")

        reports = {}
        for page in ("standards", "quirks"):
            hit = self.portal.wait_request(page + " page's report",
                                           lambda q: "page=%s&" % page in q["path"])
            reports[page] = hit[0]["path"]
        self.assertIn("&root=hidden&body=&", reports["standards"], "standards: the root element")
        self.assertIn("&root=&body=hidden&", reports["quirks"], "quirks mode: the body")
        for page, path in reports.items():
            self.assertTrue(path.endswith("&border=none&width="),
                            "%s: border off, its width cleared: %s" % (page, path))

        wait_for("both titles", lambda: len(l.events("game-title")) >= 2)
        titles = [e["text"] for e in l.events("game-title")]
        first, second = titles[0], titles[1]
        self.assertEqual(first[0], "\u2068")
        self.assertEqual(first[-1], "\u2069")
        self.assertTrue(first[1:].startswith("<b>Zarvok</b>evil"), "markup stays text, "
                        "the override goes: %r" % first[:40])
        self.assertLessEqual(len(first), 258, "a megabyte title is cut")
        self.assertIn("\ufffd", second)
        self.assertTrue(l.alive())
        self.assertTrue(l.mapped("game"))
        self.save_screenshot("game-hostile-title.png")


if __name__ == "__main__":
    unittest.main()
