"""Which channel numbers a build accepts.  The number becomes a C++ literal
and the names the program is installed under, so it must be a signed 32-bit
decimal written one way only."""
import os
import subprocess
import tempfile
import unittest

SOURCE_DIR = os.environ.get("ZARVOK_SOURCE_DIR",
                            os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
CMAKE = os.environ.get("ZARVOK_CMAKE", "cmake")

CASES = [
    # channel, accepted, why
    ("989", True, "the reference build"),
    ("0", True, "test mode"),
    ("-7", True, "a negative channel is outside the table but valid"),
    ("2147483647", True, "largest 32-bit value"),
    ("-2147483648", True, "smallest 32-bit value"),
    ("010", False, "a leading zero makes the C++ literal octal: channel 8"),
    ("-0", False, "a second spelling of test mode, with its own names"),
    ("2147483648", False, "wraps to a negative channel"),
    ("-2147483649", False, "wraps to a positive channel"),
    ("99999999999999999999", False, "beyond 64 bits too"),
    ("+5", False, "a second spelling of channel 5"),
    ("", False, "no channel"),
    ("12a", False, "not a number"),
]


class ChannelNumberTest(unittest.TestCase):
    def test_channel_numbers(self):
        with tempfile.TemporaryDirectory() as d:
            script = os.path.join(d, "check.cmake")
            with open(script, "w") as f:
                f.write('include("%s/cmake/AppIdentity.cmake")\n'
                        'zarvok_check_channel("${CHANNEL}")\n' % SOURCE_DIR)
            for channel, accepted, why in CASES:
                r = subprocess.run([CMAKE, "-DCHANNEL=" + channel, "-P", script],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                self.assertEqual(r.returncode == 0, accepted, "%r (%s): %s" % (channel, why, r.stdout))


if __name__ == "__main__":
    unittest.main()
