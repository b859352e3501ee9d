"""Skinned buttons as a screen reader finds them: a real GTK panel with its
windowless buttons, read back through ATK by tests/gtk/accessible_check.cpp
under a private X server.  Each visible button is a push button child of
its panel, with its name, its place and a click action that reaches the
button's handler."""
import os
import subprocess
import unittest

from harness import BUILD_DIR
from xserver import Xvfb

CHECK = os.path.join(BUILD_DIR, "gtk_accessible_check")


class AccessibleButtonsTest(unittest.TestCase):
    def test_visible_buttons_are_named_push_buttons_that_click(self):
        if not os.path.exists(CHECK):
            raise unittest.SkipTest("no %s" % CHECK)
        xvfb = Xvfb()
        self.addCleanup(xvfb.stop)
        out = subprocess.run([CHECK], env=dict(os.environ, DISPLAY=xvfb.display, NO_AT_BRIDGE="1"),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                             timeout=60)
        self.assertEqual(out.returncode, 0, out.stderr)
        lines = out.stdout.splitlines()
        self.assertEqual(lines, [
            "children 2",  # the hidden restore button is left out
            "child 0|push button|menu|0,0,30,30|index 0|showing 1|parent 1|action click",
            "child 1|push button|关闭|93,0,30,30|index 1|showing 1|parent 1|action click",
            "before the loop: none",  # the click waits for the main loop
            "clicked 关闭",
        ])


if __name__ == "__main__":
    unittest.main()
