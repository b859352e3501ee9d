"""The channel table check: the shipped and demo tables pass, and each kind
of broken table is refused with its file, line and channel named, both by
the generator and by a build that is given the table."""
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("ZARVOK_SOURCE_DIR", Path(__file__).resolve().parents[2]))
SCRIPT = SOURCE / "scripts" / "gen_channel_table.py"
FIXTURES = SOURCE / "tests" / "fixtures" / "channel_tables"
SHIPPED = SOURCE / "app" / "channels.tsv"
DEMO = SOURCE / "app" / "demo_channels.tsv"


def generate(table, output=None):
    args = [sys.executable, str(SCRIPT), str(table)] + (["-o", str(output)] if output else [])
    return subprocess.run(args, capture_output=True, text=True)


class Tmp(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="channel-table-"))
        self.addCleanup(shutil.rmtree, self.tmp)

    def table_from_shipped(self, edit):
        lines = SHIPPED.read_text(encoding="utf-8").split("\n")
        path = self.tmp / "edited.tsv"
        path.write_bytes("\n".join(edit(lines)).encode("utf-8"))
        return path


class ShippedTables(Tmp):
    def test_both_tables_pass_and_compile_to_every_row(self):
        for table in (SHIPPED, DEMO):
            with self.subTest(table=table.name):
                out = self.tmp / (table.stem + ".cpp")
                r = generate(table, out)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertEqual(len(re.findall(r"^    \{-?\d+,$", out.read_text(), re.M)), 89)

    def test_demo_table_points_only_at_the_demo_portal(self):
        for line in DEMO.read_text(encoding="utf-8").splitlines()[1:]:
            channel, *fields = line.split("\t")
            for field in fields:
                if field.startswith("imclient:"):
                    continue  # channel 58's messenger link is not a web address
                self.assertRegex(field, r"^https?://127\.0\.0\.1:18989/", "channel " + channel)


class HandOffRules(unittest.TestCase):
    def test_the_check_knows_each_channels_rule_as_the_launcher_does(self):
        # A rule moved in the behaviour table but not in the check would let a
        # login page through that starts its own channel's game at start-up.
        spec = importlib.util.spec_from_file_location("gen_channel_table", SCRIPT)
        gen = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(gen)
        header = (SOURCE / "app" / "channel_traits.h").read_text(encoding="utf-8")
        rows = (SOURCE / "app" / "channel_traits.cpp").read_text(encoding="utf-8")
        common = re.search(r"HandOffRule hand_off = HandOffRule::(\w+);", header)
        self.assertIsNotNone(common, "the common hand-off rule in channel_traits.h")
        self.assertEqual(gen.COMMON_HANDOFF_RULE, common.group(1))
        own = {int(m.group(1)): m.group(2)
               for m in re.finditer(r"\{\.channel = (-?\d+),[^}]*?\.hand_off = (\w+)", rows)}
        self.assertTrue(own, "no row of channel_traits.cpp names a hand-off rule")
        self.assertEqual(gen.HANDOFF_RULES, own)
        enum = re.search(r"enum class HandOffRule \{(.*?)\};", header, re.S).group(1)
        self.assertEqual(sorted(gen.RULE_MARKERS), sorted(re.findall(r"^  (\w+),", enum, re.M)))


class BrokenTables(Tmp):
    CASES = [
        # fixture, a message that must be printed, why the row exists
        ("wrong_header.tsv", r":1: the header line must be", "a renamed column"),
        ("duplicate.tsv", r":4: channel 2: duplicate row, first given on line 3", "a row given twice"),
        ("non_integer_key.tsv", r":3: channel key 'x7' is not an integer", "a key that is no number"),
        ("short_row.tsv", r":3: channel 2: 5 fields, expected 6", "a row missing its forum link"),
        ("empty_field.tsv", r":3: channel 3: RechargeLink is empty", "an empty address"),
        ("channel_74.tsv", r":3: channel 74: not one of the 89 channels", "74's place belongs to 974"),
        ("channel_1_short_code.tsv", r":2: channel 1: LoginPage contains 'zarvok'",
         "channel 1 hands off on the game's short code anywhere"),
        ("channel_17_client_pc.tsv", r":2: channel 17: LoginPage contains 'client=pc'",
         "channel 17 hands off on client=pc"),
        ("game_start_login.tsv", r":2: channel 5: LoginPage contains 'lient://loadgame\|'",
         "the game scheme marker, whatever the first letter"),
        ("game_start_login.tsv", r":3: channel 6: LoginPage contains 'openmode=1'", "the open-mode marker"),
        ("short_row.tsv", r": channels 3, 4, .* missing from the table", "the key set must be complete"),
    ]

    def test_each_fault_is_named_and_nothing_is_written(self):
        for fixture, message, why in self.CASES:
            with self.subTest(fixture=fixture, why=why):
                out = self.tmp / "table.cpp"
                r = generate(FIXTURES / fixture, out)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertRegex(r.stderr, re.escape(str(FIXTURES / fixture)) + message)
                self.assertFalse(out.exists())

    def test_one_fault_in_a_full_table_is_the_only_one_reported(self):
        cases = [
            ("row 88 left out", lambda ls: [l for l in ls if not l.startswith("88\t")],
             [r": channel 88 missing from the table"]),
            ("974 written as 74", lambda ls: [re.sub(r"^974\t", "74\t", l) for l in ls],
             [r":75: channel 74: not one of", r": channel 974 missing"]),
            ("saved with CRLF line ends", lambda ls: [l + "\r" if l else l for l in ls],
             [r":1: line ends with a carriage return"]),
            ("a blank line between rows", lambda ls: ls[:10] + [""] + ls[10:], [r":11: empty line"]),
        ]
        for why, edit, messages in cases:
            with self.subTest(why=why):
                r = generate(self.table_from_shipped(edit))
                problems = r.stderr.strip().split("\n")[:-1]  # the last line is the summary
                self.assertEqual(r.returncode, 1)
                self.assertEqual(len(problems), len(messages), r.stderr)
                for p, m in zip(problems, messages):
                    self.assertRegex(p, m)

    def test_a_build_given_a_broken_table_fails_with_the_row_named(self):
        cmake = os.environ.get("ZARVOK_CMAKE") or shutil.which("cmake")
        if not cmake:
            self.skipTest("no cmake")
        build = self.tmp / "build"
        configure = [cmake, "-S", str(SOURCE), "-B", str(build), "-DZARVOK_BUILD_GTK=OFF",
                     "-DZARVOK_BUILD_TESTS=OFF"]
        broken = FIXTURES / "empty_field.tsv"
        r = subprocess.run(configure + ["-DZARVOK_CHANNEL_TABLE=" + str(broken)], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        r = subprocess.run([cmake, "--build", str(build), "--target", "channel-table"],
                           capture_output=True, text=True)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn(str(broken) + ":3: channel 3: RechargeLink is empty", r.stdout + r.stderr)

        r = subprocess.run(configure + ["-DZARVOK_CHANNEL_TABLE=" + str(DEMO)], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        r = subprocess.run([cmake, "--build", str(build), "--target", "channel-table"],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)


class Literals(Tmp):
    # Fields a hand-edited table can hold that a careless C++ literal would
    # change: each must come out of the compiled table byte for byte.
    HOSTILE = {
        3: ['http://h.example/"q"\\n', "http://h.example/é1F", "http://h.example/\u73a9\u5bb6?a=1&b=2",
            "http://h.example/??=/??/", "http://h.example/x\\x41 "],
        4: ["http://h.example/*/ // /*", "http://h.example/\\", "http://h.example/'", "imclient://x/?uin=1",
            "http://h.example/\U0001F3AE9"],
    }

    def test_fields_survive_compilation_exactly(self):
        compiler = os.environ.get("ZARVOK_CXX") or shutil.which("c++")
        if not compiler:
            self.skipTest("no C++ compiler")

        def edit(lines):
            out = []
            for line in lines:
                key = line.split("\t")[0]
                if key.isdigit() and int(key) in self.HOSTILE:
                    line = "\t".join([key] + self.HOSTILE[int(key)])
                out.append(line)
            return out

        table = self.table_from_shipped(edit)
        generated = self.tmp / "table.cpp"
        r = generate(table, generated)
        self.assertEqual(r.returncode, 0, r.stderr)
        dump = self.tmp / "dump.cpp"
        dump.write_text(
            '#include <cstdio>\n#include "app/channel_table.h"\n'
            "int main() {\n"
            "  for (const auto& r : zarvok::ChannelTable()) {\n"
            '    std::printf("%d", r.channel);\n'
            "    for (auto f : {r.LoginPage, r.OfficialSiteLink, r.RechargeLink, r.ServiceLink, r.ForumLink})\n"
            '      std::printf("\\t%.*s", static_cast<int>(f.size()), f.data());\n'
            '    std::printf("\\n");\n'
            "  }\n}\n")
        exe = self.tmp / "dump"
        r = subprocess.run([compiler, "-std=c++20", "-Wall", "-Wextra", "-Werror", "-I", str(SOURCE),
                            str(dump), str(generated), str(SOURCE / "app" / "channel_table.cpp"), "-o", str(exe)],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        got = subprocess.run([str(exe)], capture_output=True).stdout
        want = table.read_bytes().split(b"\n", 1)[1]
        self.assertEqual(got.split(b"\n"), want.split(b"\n"))


class Output(Tmp):
    def test_table_name_stays_in_its_comment(self):
        # The name is the file's, not the table's: whatever it holds must not
        # become code in the generated source.
        compiler = os.environ.get("ZARVOK_CXX") or shutil.which("c++")
        if not compiler:
            self.skipTest("no C++ compiler")
        table = self.tmp / "t\n#error injected\n\u00e9.tsv"
        shutil.copy(SHIPPED, table)
        generated = self.tmp / "table.cpp"
        r = generate(table, generated)
        self.assertEqual(r.returncode, 0, r.stderr)
        r = subprocess.run([compiler, "-std=c++20", "-fsyntax-only", "-I", str(SOURCE), str(generated)],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_missing_output_folder_is_reported_not_a_traceback(self):
        out = self.tmp / "no" / "such" / "table.cpp"
        r = generate(SHIPPED, out)
        self.assertEqual(r.returncode, 1)
        self.assertIn(str(out) + ": cannot write the C++ source", r.stderr)
        self.assertNotIn("Traceback", r.stderr)
        self.assertFalse(out.parent.exists())


if __name__ == "__main__":
    unittest.main()
