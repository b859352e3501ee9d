"""Runs a command on a private Xvfb of its own; exits with the command's code."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "display"))
from xserver import Xvfb  # noqa: E402


def main():
    xvfb = Xvfb(1280, 1024)
    try:
        env = dict(os.environ, DISPLAY=xvfb.display, NO_AT_BRIDGE="1")
        env.pop("WAYLAND_DISPLAY", None)
        return subprocess.run(sys.argv[1:], env=env, check=False).returncode
    finally:
        xvfb.stop()


if __name__ == "__main__":
    sys.exit(main())
