"""Game-start addresses that the engine's URL parser rejects still reach the
launcher's before-navigation event with their raw text, whatever starts them
in the launcher's page and in whichever frame.  In test mode the rules then hand them over, so each
case starts a launcher of its own."""
import unittest

from harness import DisplayTest


class CatcherTest(DisplayTest):
    def game_start(self, server):
        return "client://loadgame|" + self.portal.url("/game?server=%d&ch=0" % server)

    def wait_caught(self, source, predicate):
        return self.launcher.wait_event(
            "%s to reach the before-navigation event" % source, "before-navigate",
            lambda e: e["view"] == "launcher" and e["source"] == source and predicate(e))[0]

    def open_page(self, path, wait_complete=True):
        self.start_launcher()
        self.launcher.wait_event("the first blank page", "document-complete")
        self.open_in_launcher(self.portal.url(path))
        if wait_complete:
            self.launcher.wait_event("the page " + path, "document-complete",
                                     lambda e: e["url"].endswith(path))

    def test_a_clicked_link_reaches_the_event_unchanged(self):
        # window.open with such an address asks for a new window, which is
        # not the launcher's navigation (test_new_windows).
        link = self.game_start(1) + "&x=a b"
        # A big target, so that a real pointer click lands on it.
        self.portal.add_page("/t/starts", """<!DOCTYPE html><html><body style="margin:0">
          <a id="l" href="%s" style="display:block;width:300px;height:300px;background:#830">link</a>
          </body></html>""" % link)
        self.open_page("/t/starts")
        self.click(*self.browser_point(150, 150))
        caught = self.wait_caught("link", lambda e: e["url"] == link)
        self.assertEqual((caught["method"], caught["cancel"]), ("GET", "1"))
        self.launcher.wait_mapped("game")

    def test_forms_and_frames_reach_the_event(self):
        cases = [
            # (mechanism, source, the raw address the page made)
            ("get", "form", self.game_start(2).split("?")[0] + "?server=2&ch=0"),
            ("frame", "frame", self.game_start(2)),
        ]
        for mechanism, source, url in cases:
            with self.subTest(mechanism):
                self.open_page("/servers?ch=0&auto=%s&server=2" % mechanism, wait_complete=False)
                caught = self.wait_caught(source, lambda e: e["url"] == url)
                self.assertEqual(caught["method"], "GET")

    def test_a_form_post_to_a_rejected_address_carries_its_body(self):
        target = "client://loadgame|" + self.portal.url("/game")
        self.portal.add_page("/t/post", """<!DOCTYPE html><html><body>
          <form id="f" method="post" action="%s"><input name="server" value="3">
          <input name="token" value="a&amp;b c"></form>
          <script>onload = () => document.getElementById('f').requestSubmit();</script>
          </body></html>""" % target)
        self.open_page("/t/post", wait_complete=False)
        caught = self.wait_caught("form", lambda e: e["url"] == target)
        self.assertEqual((caught["method"], caught["body"]), ("POST", "server=3&token=a%26b+c"))
        # The game window sends the same fields to the game address by POST.
        q = self.portal.wait_request("the game page", lambda q: q["path"] == "/game")[0]
        self.assertEqual((q["method"], q["body"]), ("POST", "server=3&token=a%26b+c"))

    def test_a_meta_refresh_to_a_rejected_address_reaches_the_native_policy(self):
        target = self.game_start(4)
        self.portal.add_page("/t/meta", '<!DOCTYPE html><title>m</title>'
                             '<meta http-equiv="refresh" content="0;url=%s">' % target)
        self.open_page("/t/meta", wait_complete=False)
        caught = self.wait_caught("navigation", lambda e: e["url"] == target)
        self.assertEqual(caught["cancel"], "1")
        self.launcher.wait_mapped("game")

    def test_addresses_the_engine_accepts_come_through_the_native_policy(self):
        self.open_page("/login?ch=0")
        nav = [e for e in self.launcher.events("before-navigate")
               if e["url"].endswith("/login?ch=0")]
        self.assertEqual(nav[0]["source"], "navigation")


if __name__ == "__main__":
    unittest.main()
