"""The portal's game start hands the game over from the launcher to the game
window, in every way a portal starts it."""
import socket
import time
import unittest

from harness import DisplayTest

DEMO_PORT = 18989


class HandOffTest(DisplayTest):
    portal_port = DEMO_PORT

    def assert_handed_over(self):
        l = self.launcher
        l.wait_mapped("game")
        self.assertFalse(l.mapped("launcher"), "the launcher hides at the hand-off")

    def game_requests(self):
        return self.portal.wait_request(
            "the game page", lambda q: q["path"].startswith(("/game", "/zarvok/game")))

    def start_from_server_list(self, channel, mechanism, server=2):
        # The channel's login page (from the demo table) forwards straight to
        # the server list, which starts the game by itself.
        self.portal.add_page("/login", "<script>location.replace('/servers?ch=%d&auto=%s"
                             "&server=%d')</script>" % (channel, mechanism, server))
        self.start_launcher(channel)

    def test_an_address_typed_in_test_mode_opens_the_game_on_the_rest(self):
        self.start_launcher(0)
        game = self.portal.url("/game?server=1&ch=0")
        self.launcher.wait_event("the first blank page", "document-complete")
        self.open_in_launcher("client://loadgame|" + game)
        self.assert_handed_over()
        self.assertEqual(self.game_requests()[0]["path"], "/game?server=1&ch=0")
        self.launcher.wait_event("the game page complete", "document-complete",
                                 lambda e: e["view"] == "game" and e["url"] == game)

    def test_each_start_of_the_server_list_reaches_the_game_window(self):
        cases = [
            # mechanism, method the game page must see, what reaches it
            ("link", "GET", "/game?server=2&ch=989"),
            ("get", "GET", "/game?server=2&ch=989"),
            ("post", "POST", "/game?server=2&ch=989"),
            ("frame", "GET", "/game?server=2&ch=989"),
            ("openmode", "GET", "/game?server=2&ch=989&openmode=1"),
        ]
        for mechanism, method, path in cases:
            with self.subTest(mechanism):
                self.start_from_server_list(989, mechanism)
                self.assert_handed_over()
                q = self.game_requests()[0]
                self.assertEqual((q["method"], q["path"]), (method, path))
                if method == "POST":
                    self.assertIn("server=2", q["body"])
                self.launcher.stop()
                self.portal.post_reset()

    def test_channel_1_hands_over_a_form_post_unchanged(self):
        self.start_from_server_list(1, "post")
        self.assert_handed_over()
        q = self.game_requests()[0]
        self.assertEqual((q["method"], q["path"]), ("POST", "/zarvok/game?server=2&ch=1"))
        self.assertEqual(q["body"], "server=2&token=abc123")

    def test_channel_17_sends_its_identifier_and_starts_on_the_client_marker(self):
        self.start_from_server_list(17, "link")
        login = self.portal.wait_request("the login page", lambda q: q["path"].startswith("/login"))
        # The engine drops the identifier's line feed from the address it sends.
        self.assertRegex(login[0]["path"], r"&mac=(0000000000|[0-9A-F]{12})$")
        self.assert_handed_over()
        q = self.game_requests()[0]
        self.assertTrue(q["path"].endswith("client=pc"), q["path"])

    def test_the_game_window_opens_while_the_game_server_keeps_silent(self):
        # The window waits for its page only briefly: a game host that takes
        # the request and never answers must not keep it closed.
        silent = socket.socket()
        silent.bind(("127.0.0.1", 0))
        silent.listen(4)
        self.addCleanup(silent.close)
        self.start_launcher(0)
        self.launcher.wait_event("the first blank page", "document-complete")
        game = "http://127.0.0.1:%d/game" % silent.getsockname()[1]
        started = time.monotonic()
        self.open_in_launcher("client://loadgame|" + game)
        self.assert_handed_over()
        self.assertLess(time.monotonic() - started, 5.0)
        self.assertFalse([e for e in self.launcher.events("navigate-complete")
                          if e["view"] == "game" and e["url"] == game],
                         "the silent host's page never commits")


if __name__ == "__main__":
    unittest.main()
