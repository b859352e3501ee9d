"""Hostile or broken pages must not bring the launcher down."""
import os
import signal
import unittest

from harness import DisplayTest, wait_for


class BadInputTest(DisplayTest):
    def load(self, path):
        self.open_in_launcher(self.portal.url(path))
        return self.launcher.wait_event("the page " + path, "document-complete",
                                        lambda e: e["url"].endswith(path))

    def assert_still_up(self):
        self.assertTrue(self.launcher.alive(), "the launcher died")
        self.assertTrue(self.launcher.mapped("launcher"))

    def test_addresses_a_megabyte_long(self):
        self.start_launcher()
        for mechanism in ("link", "script"):
            with self.subTest(mechanism):
                self.open_in_launcher(self.portal.url("/t/long-url?auto=" + mechanism))
                self.launcher.wait_event(
                    "a 1 MiB navigation", "before-navigate",
                    lambda e: int(e["url_length"]) > 1_000_000 and e["view"] == "launcher")
                self.portal.wait_request("the long address served",
                                         lambda q: q["path"].startswith("/t/long-target"))
                self.assert_still_up()
        # The same length as a game-start address the engine rejects: it goes
        # through the page's catcher and on to the game window.
        huge = "client://loadgame|" + self.portal.url("/game?pad=" + "a" * 1_048_576)
        self.portal.add_page("/t/huge-link", "<a id=l href=%r>start</a>"
                             "<script>onload=()=>document.getElementById('l').click()</script>"
                             % huge)
        self.open_in_launcher(self.portal.url("/t/huge-link"))
        self.launcher.wait_event("the caught 1 MiB address", "before-navigate",
                                 lambda e: e["source"] == "link"
                                 and int(e["url_length"]) == len(huge))
        self.launcher.wait_mapped("game")
        self.portal.wait_request("the game page with its 1 MiB query",
                                 lambda q: q["path"].startswith("/game?pad=aaa")
                                 and len(q["path"]) > 1_000_000)
        self.assertTrue(self.launcher.alive())

    def test_a_title_that_is_not_utf8_arrives_as_valid_text(self):
        self.start_launcher()
        self.load("/t/bad-title")
        titles = self.launcher.wait_event("the title", "title", lambda e: e["title"])
        self.assertIn("\ufffd", titles[-1]["title"])
        self.assert_still_up()

    def web_processes(self):
        out = []
        for pid in self.launcher.descendants():
            try:
                with open("/proc/%d/comm" % pid) as f:
                    if f.read().strip().startswith("WebKitWebProces"):
                        out.append(pid)
            except OSError:
                pass
        return out

    def crash_web_processes(self):
        # SIGKILL: the engine catches SIGSEGV sent from outside and goes on.
        pids = wait_for("a web process", self.web_processes)
        for pid in pids:
            os.kill(pid, signal.SIGKILL)

    def test_a_crashed_web_process_reloads_once_then_shows_an_error_page(self):
        self.start_launcher()
        self.load("/t/beacon-page")
        beacons = lambda: [q for q in self.portal.requests() if q["path"] == "/t/beacon-page"]
        self.assertEqual(len(beacons()), 1)

        self.crash_web_processes()
        self.launcher.wait_event("the first crash", "web-process-terminated",
                                 lambda e: e["view"] == "launcher" and e["count"] == "1")
        wait_for("the page loaded again", lambda: len(beacons()) == 2)
        self.assert_still_up()

        # A page that keeps crashing gets the error page, not a reload loop.
        done_before = len(self.launcher.events("document-complete"))
        self.crash_web_processes()
        self.launcher.wait_event("the second crash", "web-process-terminated",
                                 lambda e: e["view"] == "launcher" and e["count"] == "2")
        wait_for("the error page", lambda: len(self.launcher.events("document-complete"))
                 > done_before)
        self.assertEqual(len(beacons()), 2)
        self.assert_still_up()
        # Still usable: the next address loads normally.
        self.load("/login?ch=0")


if __name__ == "__main__":
    unittest.main()
