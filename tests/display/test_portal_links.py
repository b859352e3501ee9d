"""The launcher's four portal buttons open the channel's portal pages in
windows of their own, logged in with the launcher's cookie."""
import unittest

from harness import DisplayTest, wait_for

# Centres of the four portal buttons in the launcher window, and the page
# each opens (the demo table's links for channel 989).
BUTTONS = [
    ("official site", (435, 134), "/official?ch=989"),
    ("recharge", (565, 134), "/recharge?ch=989"),
    ("customer service", (850, 134), "/service?ch=989"),
    ("forum", (980, 134), "/forum?ch=989"),
]


class PortalLinksTest(DisplayTest):
    portal_port = 18989

    def setUp(self):
        super().setUp()
        # The channel's login page, already logged in as far as the portal
        # can tell: it carries the portal's session cookie.
        self.portal.add_page("/login", "<!DOCTYPE html><title>login</title>"
                             "<script>document.cookie='zsession=s3ss10n; path=/'</script>")
        l = self.start_launcher(989)
        l.wait_event("the login page", "document-complete", lambda e: "/login" in e["url"])

    def press(self, point):
        # Popups open centred over the launcher and there is no window
        # manager to raise it: move them aside, as a player would.
        for role, w in self.launcher.all_windows():
            if role == "portal-popup":
                self.xdo("windowmove", w.id, 1500, 950)
        x, y, _, _ = self.launcher.geometry("launcher")
        self.click(x + point[0], y + point[1])

    def test_each_button_opens_its_page_with_the_launchers_cookie(self):
        for name, point, path in BUTTONS:
            with self.subTest(name):
                before = self.launcher.mapped_count("portal-popup")
                self.press(point)
                q = self.portal.wait_request(name, lambda q: q["path"] == path)[0]
                self.assertEqual(q["cookies"].get("zsession"), "s3ss10n")
                wait_for("a new portal window", lambda: self.launcher.mapped_count("portal-popup")
                         == before + 1)
        self.assertTrue(self.launcher.mapped("launcher"), "the launcher stays up")
        self.launcher.screenshot(self.workdir + "/popups.png")

    def test_the_same_button_twice_opens_two_windows(self):
        name, point, path = BUTTONS[0]
        self.press(point)
        wait_for("the first window", lambda: self.launcher.mapped_count("portal-popup") == 1)
        self.press(point)
        wait_for("the second window", lambda: self.launcher.mapped_count("portal-popup") == 2)
        # A pop-up shows before its page has loaded.
        wait_for("two requests for " + path,
                 lambda: len([q for q in self.portal.requests() if q["path"] == path]) == 2)


if __name__ == "__main__":
    unittest.main()
