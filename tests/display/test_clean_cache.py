"""The cache dialog in the real program, opened from the game window's menu:
it opens at the window's right edge, and its button clears the engine's
cache (a script the portal served as cacheable is fetched again, with the
portal's cookie still sent) and the Flash Player's cache folders, whose
symbolic links are removed without touching what they point to.  The
clearing runs once however often the button is clicked meanwhile, under the
wait cursor until its last line."""
import glob
import os
import unittest

from harness import DisplayTest, wait_for

FRAME, BAR_PADDING, STRIP_WIDTH, MENU_X = 2, 5, 124, 0

GAME_START = ("<!DOCTYPE html><title>start</title><a id=go href=\"client://loadgame|%s\">go</a>"
              "<script>onload=()=>setTimeout(()=>document.getElementById('go').click(),100)</script>")

# Pages that load the cacheable script, each a link to the next as large as
# the window.
CACHE_STEP = ("<!DOCTYPE html><title>step %d</title><script src=\"/t/cacheable.js\"></script>"
              "<a href=\"/t/step-%d\" style=\"position:fixed;inset:0;background:#234\">next</a>")

# Controls of the dialog, in client coordinates: a point inside each.
CHECK_BOX1 = (23 + 8, 32 + 8)
EDIT1 = (24 + 80, 160 + 13)
BUTTON1 = (191 + 60, 156 + 17)


class CleanCacheTest(DisplayTest):
    channel = 0

    def script_requests(self):
        return [q for q in self.portal.requests() if q["path"] == "/t/cacheable.js"]

    def script_on_disk(self):
        """Whether the engine's disk cache holds the script's record."""
        url = self.portal.url("/t/cacheable.js").encode()
        pattern = os.path.join(self.launcher.home, ".cache", "zarvok-launcher", "WebKitCache",
                               "*", "Records", "*", "Resource", "*")
        for path in glob.glob(pattern):
            try:
                with open(path, "rb") as f:
                    if url in f.read():
                        return True
            except FileNotFoundError:
                pass
        return False

    def wait_step(self, n):
        url = self.portal.url("/t/step-%d" % n)
        self.launcher.wait_event("step %d in the game window" % n, "document-complete",
                                 lambda e: e["view"] == "game" and e["url"] == url)

    def next_step(self, n):
        x, y, w, h = self.launcher.geometry("game")
        self.click(x + w // 2, y + h // 2)
        self.wait_step(n)

    def test_the_dialog_from_the_menu_clears_the_caches_and_keeps_the_cookie(self):
        l = self.start_launcher()
        l.wait_event("the first blank page", "document-complete",
                     lambda e: e["view"] == "launcher")
        self.open_in_launcher(self.portal.url("/t/setcookie"))
        self.portal.wait_request("the cookie page", lambda q: q["path"] == "/t/setcookie")
        l.wait_event("the cookie page loaded", "document-complete",
                     lambda e: e["url"].endswith("/t/setcookie"))
        for n in (1, 2, 3):
            self.portal.add_page("/t/step-%d" % n, CACHE_STEP % (n, n + 1))
        self.portal.add_page("/t/start", GAME_START % self.portal.url("/t/step-1"))
        self.open_in_launcher(self.portal.url("/t/start"))
        l.wait_mapped("game")
        self.wait_step(1)
        wait_for("the script's first fetch", lambda: len(self.script_requests()) == 1)
        self.next_step(2)
        self.assertEqual(len(self.script_requests()), 1, "the script came from the cache")
        # The engine writes an entry to its disk a while after the load, later
        # on a busy machine, and a clearing drops only what is written: an
        # entry written later than the second clearing would outlive both.  What this test clears is what
        # the cache holds, so it waits for the script to be on disk; an entry
        # still held back at the click is the hostile tests' case.
        wait_for("the script in the engine's disk cache", self.script_on_disk)

        # A Flash cache folder with a link out of it.
        outside = os.path.join(self.workdir, "outside")
        os.makedirs(outside)
        with open(os.path.join(outside, "keep.sol"), "w") as f:
            f.write("keep")
        shared = os.path.join(l.home, ".macromedia", "Flash_Player", "#SharedObjects")
        os.makedirs(os.path.join(shared, "XYZ", "localhost"))
        with open(os.path.join(shared, "XYZ", "localhost", "game.sol"), "w") as f:
            f.write("lso")
        os.symlink(outside, os.path.join(shared, "XYZ", "linked"))

        # The menu button, then the third item of its menu.
        gx, gy, gw, gh = l.geometry("game")
        menu = (gx + gw - FRAME - BAR_PADDING - STRIP_WIDTH + MENU_X + 15, gy + FRAME + 15)
        self.click(*menu)
        l.wait_event("the menu", "menu-popup")
        for key in ("Down", "Down", "Down", "Return"):
            self.xdo("key", key)
        l.wait_mapped("clean-cache", timeout=10)
        x, y, w, h = l.geometry("clean-cache")
        self.assertEqual((x, y, w, h), (gx + gw - 360, gy + 50, 330, 337))

        self.click(x + CHECK_BOX1[0], y + CHECK_BOX1[1])
        self.click(x + EDIT1[0], y + EDIT1[1])
        self.xdo("type", "--delay", "20", "Yes")
        self.click(x + BUTTON1[0], y + BUTTON1[1])
        l.wait_event("the wait cursor", "cache-wait", lambda e: e["on"] == "1")
        # The engine takes a second and more: this click meets a disabled button.
        # A point beside the first, since a synchronous move to where the
        # pointer already is waits for a motion that never comes.
        self.click(x + BUTTON1[0] + 10, y + BUTTON1[1])
        l.wait_event("the wait cursor's end", "cache-wait", lambda e: e["on"] == "0", timeout=30)
        work = [(e["event"], e.get("text", e.get("on"))) for e in l.events()
                if e["event"] in ("cache-wait", "cache-line")]
        self.assertEqual(work, [("cache-wait", "1"), ("cache-line", "浏览器缓存清理成功！"),
                                ("cache-line", "Flash缓存清理成功！"), ("cache-wait", "0")])
        self.assertFalse(self.script_on_disk(), "the script's record is gone")
        self.assertFalse(os.path.lexists(shared))
        self.assertTrue(os.path.exists(os.path.join(outside, "keep.sol")))
        l.screenshot(os.path.join(self.workdir, "clean-cache.png"))

        l.send_delete("clean-cache")
        wait_for("the dialog to close", lambda: not l.mapped("clean-cache"), timeout=10)
        self.assertTrue(l.mapped("game"))
        self.next_step(3)
        again = wait_for("the script fetched again", lambda: self.script_requests()[1:], timeout=20)
        self.assertEqual(again[0]["cookies"].get("zkeep"), "1", "the cookie was kept")
        self.assertEqual(len(l.events("cache-wait")), 2, "the second click started nothing")


if __name__ == "__main__":
    unittest.main()
