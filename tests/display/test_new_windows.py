"""A window that a portal page opens is neither the launcher's browser nor the
game window: whatever its address holds, and whatever is clicked inside it,
the launcher stays up, the game window stays hidden and the navigation rules
hear nothing.  Test mode, where the rules react to the game scheme and to
"openmode=1"."""
import unittest

from harness import DisplayTest, wait_for

# A column of buttons near the page's top-left corner, one per way of asking
# for a new window, and last a plain link that starts the game in the
# launcher itself: the sentinel.  The engine's messages from one page arrive
# in order, so once the sentinel's hand-off is seen, any earlier click that
# was going to reach the rules has done so.
NEW_WINDOWS = """<!DOCTYPE html><title>new windows</title>
<style>body{margin:0} a,button{display:block;width:120px;height:30px;margin:0 0 4px;padding:0;
 font:11px sans-serif;background:#830;color:#fff;border:0}</style>
<a id=blank-marked target=_blank href="%(marked)s">blank marked</a>
<a id=named-marked target=elsewhere href="%(marked)s&n">named marked</a>
<button id=open-marked onclick="window.open('%(marked)s&o')">open marked</button>
<a id=blank-start target=_blank href="%(start)s">blank start</a>
<a id=named-start target=elsewhere href="%(start)s">named start</a>
<button id=open-start onclick="window.open('%(start)s')">open start</button>
<form target=_blank method=get action="%(start)s"><button id=form-start>form start</button></form>
<a id=sentinel href="%(sentinel)s">sentinel</a>
<iframe name=inner src="about:blank" style="width:120px;height:30px;border:0"></iframe>"""

# A portal page opened in a pop-up, its whole window a game-start link.
POPUP_PAGE = """<!DOCTYPE html><title>service</title><body style="margin:0">
<a id=start href="%s" style="position:fixed;inset:0;background:#830">start</a>"""

ROW = 34  # each control's height and the gap below it


class NewWindowTest(DisplayTest):
    channel = 0

    def setUp(self):
        super().setUp()
        self.start = "client://loadgame|" + self.portal.url("/game?server=1&ch=0")
        self.marked = self.portal.url("/t/marked?openmode=1")
        self.sentinel = "client://loadgame|" + self.portal.url("/game?server=4&ch=0")
        self.portal.add_page("/t/marked", "<!DOCTYPE html><title>marked</title>")

    def open_page(self, path):
        l = self.start_launcher()
        l.wait_event("the first blank page", "document-complete", lambda e: e["view"] == "launcher")
        self.open_in_launcher(self.portal.url(path))
        l.wait_event("the page " + path, "document-complete", lambda e: e["url"].endswith(path))
        return l

    def popups_aside(self):
        # Pop-ups open over the launcher and no window manager raises it.
        for role, w in self.launcher.all_windows():
            if role == "portal-popup":
                self.xdo("windowmove", "--sync", w.id, 1500, 950)

    def game_start_events(self):
        return [e for e in self.launcher.events("before-navigate")
                if "loadgame" in e["url"] or "openmode" in e["url"]]

    def test_new_windows_open_pop_ups_and_never_reach_the_rules(self):
        self.portal.add_page("/t/new", NEW_WINDOWS % {
            "marked": self.marked, "start": self.start, "sentinel": self.sentinel})
        l = self.open_page("/t/new")
        rows = [
            # (control, the pop-up's address or None when nothing may open)
            ("blank-marked", self.marked),          # link, target=_blank, openmode=1
            ("named-marked", self.marked + "&n"),   # a target that names no frame
            ("open-marked", self.marked + "&o"),    # window.open with openmode=1
            ("blank-start", None),                  # rejected address: nothing opens
            ("named-start", None),
            ("open-start", None),
            ("form-start", None),
        ]
        popups = 0
        for index, (control, popup) in enumerate(rows):
            with self.subTest(control):
                self.click(*self.browser_point(60, ROW * index + 15))
                if popup:
                    popups += 1
                    path = popup[len(self.portal.url("")):]
                    self.portal.wait_request("the pop-up's page " + path,
                                             lambda q: q["path"] == path)
                    wait_for("pop-up %d mapped" % popups,
                             lambda: l.mapped_count("portal-popup") == popups)
                    self.popups_aside()
                self.assertTrue(l.mapped("launcher"), "the launcher stays up")
                self.assertFalse(l.mapped("game"), "the game window stays hidden")
        l.screenshot(self.workdir + "/new-windows.png")

        # The sentinel, a link in the launcher's own page, is the only
        # game start the rules hear of, and the game window loads it alone.
        self.click(*self.browser_point(60, ROW * len(rows) + 15))
        l.wait_event("the sentinel's hand-off", "before-navigate",
                     lambda e: e["url"] == self.sentinel and e["cancel"] == "1")
        l.wait_mapped("game")
        self.assertEqual([e["url"] for e in self.game_start_events()], [self.sentinel])
        game = [e["url"] for e in l.events("navigate-full") + l.events("navigate")
                if e["view"] == "game" and e["url"] != "about:blank"]
        self.assertEqual(game, [self.portal.url("/game?server=4&ch=0")])
        self.assertEqual(len(l.events("popup-shown")), 3)

    def test_a_link_aimed_at_a_frame_is_still_the_launchers_navigation(self):
        self.portal.add_page("/t/framed", """<!DOCTYPE html><title>framed</title>
<body style="margin:0"><a id=l target=inner href="%s"
 style="display:block;width:300px;height:300px;background:#830">in frame</a>
<iframe name=inner style="width:10px;height:10px"></iframe>""" % self.start)
        l = self.open_page("/t/framed")
        self.click(*self.browser_point(150, 150))
        l.wait_event("the hand-off", "before-navigate",
                     lambda e: e["url"] == self.start and e["source"] == "link")
        l.wait_mapped("game")
        self.assertEqual(l.events("popup-shown"), [])

    def test_nothing_clicked_inside_a_pop_up_reaches_the_rules(self):
        self.portal.add_page("/t/service", POPUP_PAGE % self.start)
        self.portal.add_page("/t/opener", """<!DOCTYPE html><title>opener</title>
<body style="margin:0"><a target=_blank href="/t/service"
 style="display:block;width:300px;height:300px;background:#830">service</a>""")
        l = self.open_page("/t/opener")
        self.click(*self.browser_point(150, 150))
        l.wait_event("the pop-up's page", "popup-complete", lambda e: e["url"].endswith("/t/service"))
        l.wait_mapped("portal-popup")
        x, y, _, _ = l.geometry("portal-popup")
        # With nothing of the launcher's in it, the pop-up follows the link
        # like any browser: the engine shows its page for an address it
        # cannot load, and that page's completion is the sign the click is
        # done with.
        self.click(x + 150, y + 150)
        l.wait_event("the pop-up's page for the game-start address", "popup-complete",
                     lambda e: e["url"] == self.start)
        l.screenshot(self.workdir + "/popup-clicked.png")
        self.assertEqual(self.game_start_events(), [])
        self.assertTrue(l.mapped("launcher"), "the launcher stays up")
        self.assertFalse(l.mapped("game"), "the game window stays hidden")
        self.assertEqual([e for e in l.events() if e.get("view") == "game"
                          and e["url"] != "about:blank"], [])

    def test_the_page_in_a_pop_up_closes_its_window(self):
        self.portal.add_page("/t/closer", """<!DOCTYPE html><title>closer</title>
<body style="margin:0"><button style="position:fixed;inset:0" onclick="window.close()">close</button>""")
        self.portal.add_page("/t/opener", """<!DOCTYPE html><title>opener</title>
<body style="margin:0"><button onclick="window.open('/t/closer', '_blank', 'channelmode=1')"
 style="display:block;width:300px;height:300px">open</button>""")
        l = self.open_page("/t/opener")
        self.click(*self.browser_point(150, 150))
        l.wait_event("the pop-up's page", "popup-complete", lambda e: e["url"].endswith("/t/closer"))
        l.wait_mapped("portal-popup")
        x, y, w, h = l.geometry("portal-popup")
        self.click(x + w // 2, y + h // 2)
        wait_for("the pop-up closed", lambda: l.mapped_count("portal-popup") == 0)
        self.assertTrue(l.mapped("launcher"))


if __name__ == "__main__":
    unittest.main()
