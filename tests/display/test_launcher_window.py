"""The skinned launcher window on the real program: its colour key made real,
dragging and resizing from its picture, the message hook as a page sees it,
the skinned buttons' pictures, the close button and the test-mode Go button.

A plain coloured window lies behind the launcher in every test, so that a
see-through point shows that colour and a press there reaches that window.
"""
import os
import socket
import unittest
import urllib.parse

from harness import (SOURCE_DIR, Backdrop, DisplayTest, grab, mean_difference, picture_pixels,
                     wait_for)

BEHIND = (46, 139, 87)
WINDOW_KEY = (0, 0, 255)
IMAGES = os.path.join(SOURCE_DIR, "resources", "images")
# Points of the window, in window coordinates.
FRAME = (20, 300)          # an opaque point of the picture's frame
LABEL = (1000, 587)        # on the version label's text
PAGE = (700, 400)          # inside the login page
RIGHT_OF_PICTURE = (1120, 300)


class LauncherWindowTest(DisplayTest):
    channel = 0

    def setUp(self):
        super().setUp()
        self.behind = Backdrop(self.xvfb.display, BEHIND)

    def tearDown(self):
        self.behind.close()  # before the X server goes
        super().tearDown()

    def start(self):
        l = self.start_launcher()
        l.wait_event("the first blank page", "document-complete",
                     lambda e: e["view"] == "launcher")
        return l

    def origin(self):
        x, y, _, _ = self.launcher.geometry("launcher")
        return x, y

    def size(self):
        _, _, w, h = self.launcher.geometry("launcher")
        return w, h

    def screen(self):
        """The launcher's rectangle of the screen as it is now."""
        x, y, w, h = self.launcher.geometry("launcher")
        return grab(self.launcher.x, x, y, w, h)

    def drag(self, point, dx, dy):
        """A left-button drag from a window point, in small steps, each
        handled by the launcher before the next, as a hand moves."""
        x, y = self.origin()
        sx, sy = x + point[0], y + point[1]
        self.xdo("mousemove", "--sync", sx, sy)
        self.xdo("mousedown", 1)
        self.launcher.sync()
        steps = 6
        for i in range(1, steps + 1):
            self.xdo("mousemove", "--sync", sx + dx * i // steps, sy + dy * i // steps)
            self.launcher.sync()
        self.xdo("mouseup", 1)
        self.launcher.sync()

    def settled_geometry(self, expected=None):
        """The geometry once the launcher has handled the input so far.  A
        resize reaches the X server after the launcher's next layout, not
        while it handles the input, so an expected geometry is waited for."""
        self.launcher.sync()
        if expected is not None:
            try:
                wait_for("the window at %r" % (expected,),
                         lambda: self.launcher.geometry("launcher") == expected, timeout=10)
            except AssertionError:
                pass  # the caller's comparison says what it is instead
            self.launcher.sync()
        return self.launcher.geometry("launcher")

    # --- the colour key ---

    def test_see_through_points_show_what_lies_behind_and_pass_presses_on_to_it(self):
        l = self.start()
        x0, y0 = self.origin()
        l.screenshot(os.path.join(self.workdir, "see-through.png"))
        screen = self.screen()
        cases = [
            ("the 19 columns right of the picture", RIGHT_OF_PICTURE, True),
            ("a cut corner of the picture's outline", (2, 2), True),
            ("above the frame, beside the crest", (600, 20), True),
            ("below the frame, beside the bottom ornament", (200, 689), True),
            ("an opaque point of the frame", FRAME, False),
            ("the version label", LABEL, False),
            ("the login page", PAGE, False),
            ("a portal button", (430, 134), False),
        ]
        for why, (x, y), see_through in cases:
            with self.subTest(why):
                self.assertEqual(screen.at(x, y) == BEHIND, see_through, screen.at(x, y))
        keyed = sum(1 for p in screen.region(0, 0, screen.w, screen.h) if p == WINDOW_KEY)
        self.assertEqual(keyed, 0, "the window colour is the transparent key and never shows")

        self.behind.presses()
        self.click(x0 + RIGHT_OF_PICTURE[0], y0 + RIGHT_OF_PICTURE[1])
        presses = wait_for("the press behind the window", self.behind.presses, timeout=5)
        self.assertEqual(presses[0][:2], (x0 + RIGHT_OF_PICTURE[0], y0 + RIGHT_OF_PICTURE[1]))
        self.click(x0 + FRAME[0], y0 + FRAME[1])
        self.launcher.sync()
        self.behind.x.sync()  # a press the server sent it has now arrived
        self.assertEqual(self.behind.presses(), [], "an opaque point keeps its presses")

    # --- moving and resizing ---

    def test_a_drag_moves_the_window_from_its_picture_and_label_only(self):
        self.start()
        cases = [
            ("an opaque point of the frame", FRAME, True),
            ("the version label", LABEL, True),
            ("the top edge moves rather than resizes", (200, 3), True),
            ("the login page", PAGE, False),
            ("a portal button", (430, 134), False),
            ("the address field", (300, 594), False),
        ]
        for why, point, moves in cases:
            with self.subTest(why):
                x, y, w, h = self.settled_geometry()
                self.drag(point, 60, 40)
                expected = (x + 60, y + 40, w, h) if moves else (x, y, w, h)
                self.assertEqual(self.settled_geometry(expected), expected)
                if moves:
                    self.drag(point, -60, -40)  # back, so every row starts alike

    def test_presses_at_the_right_and_bottom_edges_resize_and_the_controls_stay(self):
        l = self.start()
        x0, y0 = self.origin()
        close_before = self.screen().region(1050, 60, 36, 36)
        # At its design size the picture reaches the two last columns and
        # rows in three places: the right fin, the pendant and the corner
        # brace.  Each is a grip the player can take.
        design = [
            ("the right fin resizes to the right", lambda w, h: (w - 1, 340), (40, 0)),
            ("the pendant resizes downwards", lambda w, h: (566, h - 1), (0, 30)),
            ("the corner brace resizes both ways", lambda w, h: (w - 1, h - 1), (20, 20)),
        ]
        for why, where, drag in design:
            with self.subTest(why):
                x, y, w, h = self.settled_geometry()
                self.drag(where(1134, 691), *drag)
                grown = (x, y, w + drag[0], h + drag[1])
                self.assertEqual(self.settled_geometry(grown), grown)
                self.xdo("windowsize", int(l.window("launcher").id), 1134, 691)
                wait_for("the design size again", lambda: self.size() == (1134, 691), timeout=10)
        # A window made smaller (as a window manager may) has picture all
        # along its last columns and rows.
        wid = int(l.window("launcher").id)
        self.xdo("windowsize", wid, 1000, 600)
        wait_for("the smaller window", lambda: self.size() == (1000, 600), timeout=10)
        cases = [
            ("the third column from the right moves instead",
             lambda w, h: (w - 3, 180), (30, 0), (0, 0)),
            ("the second column from the right resizes to the right",
             lambda w, h: (w - 2, 180), (50, 0), (50, 0)),
            ("the last row resizes downwards", lambda w, h: (700, h - 1), (0, 40), (0, 40)),
            ("the bottom-right corner resizes both ways, past the full size",
             lambda w, h: (w - 1, h - 2), (100, 120), (100, 120)),
        ]
        for why, where, drag, grows in cases:
            with self.subTest(why):
                x, y, w, h = self.settled_geometry()
                self.drag(where(w, h), *drag)
                if grows == (0, 0):
                    expected = (x + drag[0], y + drag[1], w, h)
                else:
                    expected = (x, y, w + grows[0], h + grows[1])
                nx, ny, nw, nh = self.settled_geometry(expected)
                self.assertEqual((nw, nh), (w + grows[0], h + grows[1]))
                if grows == (0, 0):
                    self.assertEqual((nx, ny), (x + drag[0], y + drag[1]))
                else:
                    self.assertEqual((nx, ny), (x, y), "the left and top edges stay")
        l.screenshot(os.path.join(self.workdir, "resized.png"))
        screen = self.screen()
        self.assertEqual(self.size(), (1150, 760))
        for why, point in [("right of the picture", (1140, 300)),
                           ("below the picture", (600, 740))]:
            with self.subTest("uncovered area is see-through: " + why):
                self.assertEqual(screen.at(*point), BEHIND)
        self.assertEqual(screen.region(1050, 60, 36, 36), close_before,
                         "the close button keeps its place and look")

    def test_drag_and_resize_work_with_the_window_at_negative_coordinates(self):
        l = self.start()
        wid = int(l.window("launcher").id)
        self.xdo("windowsize", wid, 1000, 600)
        self.xdo("windowmove", wid, -400, -50)
        wait_for("the window left of and above the screen's origin",
                 lambda: l.geometry("launcher") == (-400, -50, 1000, 600), timeout=10)
        self.drag((700, 590), 60, 40)  # an opaque point of the status band
        self.assertEqual(self.settled_geometry((-340, -10, 1000, 600)), (-340, -10, 1000, 600))
        self.drag((998, 180), 50, 0)
        wait_for("the wider window", lambda: self.size() == (1050, 600), timeout=10)
        # Without a window manager GDK runs the resize itself and keeps the
        # window's corner on the screen, so only the size is the launcher's.
        self.assertEqual(self.settled_geometry()[2:], (1050, 600))

    # --- the message hook, as the page sees it ---

    def test_the_page_never_sees_ctrl_n_or_a_right_press_and_does_see_n_and_a_left_click(self):
        l = self.start()
        self.open_in_launcher(self.portal.url("/t/events"))
        l.wait_event("the events page", "document-complete",
                     lambda e: e["url"].endswith("/t/events"))
        beacons = lambda: [q["path"] for q in self.portal.requests()
                           if q["path"].startswith("/beacon?ev=")]

        def numbers(paths):
            return {int(urllib.parse.parse_qs(urllib.parse.urlsplit(p).query)["n"][0])
                    for p in paths}
        px, py = self.browser_point(300, 250)
        self.click(px, py)
        wait_for("the left click", lambda: any("ev=mousedown" in b and "button=0" in b
                                               for b in beacons()))
        self.xdo("key", "ctrl+n")
        self.click(px, py, button=3)
        self.xdo("key", "n")
        self.xdo("key", "x")  # the last event: once it arrives, the others have had their turn
        last = wait_for("the key after the others",
                        lambda: [b for b in beacons() if "key=x" in b and "ev=keyup" in b])
        # The page numbers what it sends: every beacon up to the last key's
        # has arrived once none is missing below it.
        upto = max(numbers(last))
        seen = wait_for("every beacon the page sent before",
                        lambda: (lambda b: set(range(1, upto + 1)) <= numbers(b) and b)(beacons()))
        self.assertTrue(any("ev=keydown" in b and "key=n" in b and "ctrl=0" in b for b in seen),
                        seen)
        # Only presses are held back, of keys as of buttons: the page may see
        # the release of N while Ctrl is still down, as a player's fingers
        # usually lift it.
        self.assertFalse([b for b in seen if "ev=keydown" in b and "ctrl=1" in b
                          and "key=n" in b.lower()], seen)
        self.assertFalse([b for b in seen if "ev=mousedown" in b and "button=2" in b], seen)
        self.assertTrue(l.mapped("launcher"), "nothing opened or closed instead")

    # --- the skinned buttons ---

    def test_hovering_and_pressing_a_skinned_button_draws_the_pictures_of_its_table(self):
        self.start()
        cases = [
            ("the close button (24-bit)", "launcher_close", (1050, 60, 36, 36)),
            ("the official site button (16-bit 5-5-5)", "launcher_official", (370, 104, 130, 60)),
            ("the customer service button (24-bit)", "launcher_service", (785, 104, 130, 60)),
        ]
        for why, artwork, (bx, by, bw, bh) in cases:
            with self.subTest(why):
                pictures = {state: picture_pixels(os.path.join(IMAGES, "%s_%s.bmp" % (artwork,
                                                                                      state)))
                            for state in ("normal", "over", "down")}
                x0, y0 = self.origin()
                inside = (x0 + bx + bw // 2, y0 + by + bh // 2)
                outside = (x0 + FRAME[0], y0 + FRAME[1])

                def shows(state, what):
                    def matches():
                        shown = grab(self.launcher.x, x0 + bx, y0 + by, bw, bh).region(
                            0, 0, bw, bh)
                        return mean_difference(shown, pictures[state]) < 3
                    wait_for("%s: the %s picture" % (what, state), matches, timeout=5)

                self.xdo("mousemove", "--sync", *outside)
                shows("normal", "at rest")
                self.xdo("mousemove", "--sync", *inside)
                shows("over", "the pointer entered")
                self.xdo("mousedown", 1)
                shows("down", "the left button pressed")
                self.xdo("mousemove", "--sync", *outside)
                shows("normal", "moved out while pressed")
                self.xdo("mouseup", 1)
                shows("over", "released outside: the over picture stays")
                self.assertGreater(mean_difference(pictures["over"], pictures["normal"]), 3)
                self.assertTrue(self.launcher.alive(), "a release outside does not click")
                self.xdo("mousemove", "--sync", *inside)
                self.xdo("mousemove", "--sync", *outside)
                shows("normal", "entered and left again")
        self.launcher.screenshot(os.path.join(self.workdir, "buttons.png"))

    def test_the_close_button_ends_the_process_with_exit_code_zero(self):
        stalled = socket.socket()
        stalled.bind(("127.0.0.1", 0))
        stalled.listen(8)  # accepts connections and never answers
        stalled.settimeout(20)
        self.addCleanup(stalled.close)
        self.portal.add_page("/t/stalled", "<p>loading</p><img src='http://127.0.0.1:%d/x.png'>"
                             % stalled.getsockname()[1])
        cases = [("with its page complete", None),
                 ("while a page is still loading", "/t/stalled")]
        for why, page in cases:
            with self.subTest(why):
                l = self.start()
                if page:
                    self.open_in_launcher(self.portal.url(page))
                    # The engine asks for the picture that never comes.
                    conn, _ = stalled.accept()
                    self.addCleanup(conn.close)
                    self.assertFalse([e for e in l.events("document-complete")
                                      if e["url"].endswith(page)], "the page is still loading")
                x0, y0 = self.origin()
                self.click(x0 + 1050 + 18, y0 + 60 + 18)
                self.assertEqual(l.wait_exit(), 0)
                self.launcher.stop()
                self.launcher = None

    # --- page styling on the real engine ---

    def test_a_completed_page_gets_the_skins_background_and_the_browser_moves_to_left_minus_3(self):
        l = self.start()
        # White, with a red stripe along the page's first 3 columns and a
        # green one along its last 5.  The panel clips the browser: at left
        # -2 the red stripe's last column shows at the panel's left edge and
        # one green column at its right; at -3 no red and two green.
        self.portal.add_page("/t/white", (
            "<!DOCTYPE html><html><body style='margin:0;background:#fff'>"
            "<div style='position:fixed;left:0;top:0;bottom:0;width:3px;background:#f00'></div>"
            "<div style='position:fixed;right:0;top:0;bottom:0;width:5px;background:#0f0'></div>"
            "</body></html>"))
        self.open_in_launcher(self.portal.url("/t/white"))
        l.wait_event("the white page", "document-complete", lambda e: e["url"].endswith("/t/white"))
        green, red, skin = (0, 255, 0), (255, 0, 0), (14, 9, 5)
        wait_for("the styled page on the screen",
                 lambda: self.screen().at(700, 400) == skin and self.screen().at(1043, 300) == green,
                 timeout=10)
        screen = self.screen()
        l.screenshot(os.path.join(self.workdir, "styled.png"))
        self.assertNotEqual(screen.at(370, 300), red)
        self.assertNotEqual(screen.at(1042, 300), green)
        self.assertEqual(screen.at(1044, 300), green)

    # --- the test controls ---

    def test_go_loads_the_address_in_the_address_field(self):
        l = self.start()
        x0, y0 = self.origin()
        # As it starts: the demo portal's login address, ready to press.
        self.click(x0 + self.BUTTON1[0], y0 + self.BUTTON1[1])
        l.wait_event("the default address", "navigate",
                     lambda e: e["view"] == "launcher"
                     and e["url"] == "http://127.0.0.1:18989/login?ch=0")
        # Its load ends (nothing serves that port here) and the keyboard moves
        # to the page then; typing before that could land on the page.
        wait_for("the default address's load to end",
                 lambda: [e for e in l.events() if e.get("view") == "launcher"
                          and e["event"] in ("load-failed", "document-complete")
                          and "18989" in e.get("url", "")])
        # A typed address.
        self.open_in_launcher(self.portal.url("/t/beacon-page?typed=1"))
        self.portal.wait_request("the typed address", lambda q: q["path"] == "/t/beacon-page?typed=1")
        l.wait_event("the typed page", "document-complete",
                     lambda e: e["url"].endswith("/t/beacon-page?typed=1"))
        l.screenshot(os.path.join(self.workdir, "go.png"))


if __name__ == "__main__":
    unittest.main()
