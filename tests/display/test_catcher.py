"""Game-start addresses that the engine's URL parser rejects still reach the
launcher's before-navigation event with their raw text, whatever starts them."""
import unittest

from harness import DisplayTest


class CatcherTest(DisplayTest):
    def game_start(self, server):
        return "client://loadgame|" + self.portal.url("/game?server=%d&ch=0" % server)

    def wait_caught(self, url, source):
        return self.launcher.wait_event(
            "%s to reach the before-navigation event" % source, "before-navigate",
            lambda e: e["view"] == "launcher" and e["url"] == url and e["source"] == source)

    def load(self, path):
        self.open_in_launcher(self.portal.url(path))
        self.launcher.wait_event("the page " + path, "document-complete",
                                 lambda e: e["url"].endswith(path))

    def test_a_clicked_link_and_a_window_open_reach_the_event_unchanged(self):
        self.start_launcher()
        link = self.game_start(1)
        opened = self.game_start(2) + "&x=a b"
        # Two big targets so that a real pointer click lands on each.
        self.portal.add_page("/t/starts", """<!DOCTYPE html><html><body style="margin:0">
          <a id="l" href="%s" style="display:block;width:300px;height:300px;background:#830">link</a>
          <button id="o" style="position:absolute;left:340px;top:0;width:300px;height:300px"
             onclick="window.open('%s')">open</button></body></html>""" % (link, opened))
        self.load("/t/starts")
        self.click(*self.browser_point(150, 150))
        caught = self.wait_caught(link, "link")[0]
        self.assertEqual(caught["method"], "GET")
        self.click(*self.browser_point(490, 150))
        self.wait_caught(opened, "window.open")

    def test_forms_and_frames_reach_the_event(self):
        self.start_launcher()
        cases = [
            # (mechanism, expected raw address, method, body)
            ("get", self.game_start(2).split("?")[0] + "?server=2", "GET", ""),
            ("frame", self.game_start(2), "GET", ""),
        ]
        for mechanism, url, method, body in cases:
            with self.subTest(mechanism):
                self.load("/servers?ch=0&auto=%s&server=2" % mechanism)
                e = self.launcher.wait_event(
                    mechanism, "before-navigate",
                    lambda e: e["source"] in ("form", "frame") and e["url"].startswith(url))[0]
                self.assertEqual(e["method"], method)

    def test_a_form_post_to_a_rejected_address_carries_its_body(self):
        self.start_launcher()
        target = "client://loadgame|" + self.portal.url("/game")
        self.portal.add_page("/t/post", """<!DOCTYPE html><html><body>
          <form id="f" method="post" action="%s"><input name="server" value="3">
          <input name="token" value="a&b c"></form>
          <script>onload = () => document.getElementById('f').requestSubmit();</script>
          </body></html>""" % target)
        self.load("/t/post")
        e = self.wait_caught(target, "form")[0]
        self.assertEqual(e["method"], "POST")
        self.assertEqual(e["body"], "server=3&token=a%26b+c")

    def test_addresses_the_engine_accepts_come_through_the_native_policy(self):
        self.start_launcher()
        self.load("/login?ch=0")
        nav = [e for e in self.launcher.events("before-navigate")
               if e["url"].endswith("/login?ch=0")]
        self.assertEqual(nav[0]["source"], "navigation")


if __name__ == "__main__":
    unittest.main()
