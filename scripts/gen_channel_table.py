#!/usr/bin/env python3
"""Check a channel table and turn it into the compiled-in C++ table.

    gen_channel_table.py TABLE.tsv [-o OUT.cpp]

Without -o the table is only checked.  Every problem found is printed as
"FILE:LINE: channel N: what is wrong" and the exit status is 1; nothing is
written then, so a build that uses a broken table stops here.

The table is data that portal operators edit by hand, which is why the check
is strict: a wrong row would otherwise only show up in a player's launcher.
"""
import argparse
import os
import re
import sys
import tempfile

HEADER = ["channel", "LoginPage", "OfficialSiteLink", "RechargeLink", "ServiceLink", "ForumLink"]

# 74, 87 and 89 were given away to 974, 887 and 989 long ago; the portals
# still use those numbers, so the key set is fixed rather than contiguous.
CHANNELS = list(range(1, 74)) + [974] + list(range(75, 87)) + [887, 88, 989]

# The launcher opens LoginPage before the game window exists, so a login
# page that already looks like a game start would hand off into nothing.
# The channels with a hand-off rule of their own, as the launcher's behaviour
# table (app/channel_traits.cpp) has them; a test keeps the two in step.
HANDOFF_RULES = {1: "GameShortCode", 17: "ClientMarker"}
COMMON_HANDOFF_RULE = "GameSchemeOrOpenMode"
RULE_MARKERS = {
    "GameShortCode": ["zarvok"],
    "ClientMarker": ["client=pc"],
    "GameSchemeOrOpenMode": ["lient://loadgame|", "openmode=1"],
}


def handoff_markers(channel):
    return RULE_MARKERS[HANDOFF_RULES.get(channel, COMMON_HANDOFF_RULE)]

KEY_RE = re.compile(r"^(0|-?[1-9][0-9]*)$")


class Problems:
    def __init__(self, path):
        self.path = path
        self.items = []

    def add(self, line, channel, text):
        where = self.path if line is None else "%s:%d" % (self.path, line)
        who = "" if channel is None else " channel %s:" % channel
        self.items.append("%s:%s %s" % (where, who, text))


def check(path, data):
    """Returns the rows as (channel, fields) and the list of problems."""
    problems = Problems(path)
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        line = data[:e.start].count(b"\n") + 1
        problems.add(line, None, "not UTF-8 text (byte 0x%02X)" % data[e.start])
        return [], problems.items

    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if lines and lines[0].endswith("\r"):
        problems.add(1, None, "line ends with a carriage return: save the table with LF line ends")
        return [], problems.items
    if not lines or lines[0].split("\t") != HEADER:
        problems.add(1, None, "the header line must be the tab-separated columns: " + " ".join(HEADER))
        return [], problems.items

    rows = []
    seen = {}
    for number, line in enumerate(lines[1:], start=2):
        fields = line.split("\t")
        key = fields[0]
        if line == "":
            problems.add(number, None, "empty line")
            continue
        if line.endswith("\r"):
            problems.add(number, key or None, "line ends with a carriage return: save the table with LF line ends")
            continue
        if not KEY_RE.match(key):
            problems.add(number, None, "channel key %r is not an integer" % key)
            continue
        channel = int(key)
        if channel in seen:
            problems.add(number, channel, "duplicate row, first given on line %d" % seen[channel])
            continue
        seen[channel] = number
        if len(fields) != len(HEADER):
            problems.add(number, channel, "%d fields, expected %d (tab-separated)" % (len(fields), len(HEADER)))
            continue
        if channel not in CHANNELS:
            problems.add(number, channel, "not one of the %d channels of the table" % len(CHANNELS))
        bad = False
        for name, value in zip(HEADER[1:], fields[1:]):
            if value == "":
                problems.add(number, channel, "%s is empty" % name)
                bad = True
            elif any(ord(c) < 0x20 or ord(c) == 0x7F for c in value):
                problems.add(number, channel, "%s holds a control character" % name)
                bad = True
        for marker in handoff_markers(channel):
            if marker in fields[1]:
                problems.add(number, channel,
                             "LoginPage contains %r, the channel's own game-start marker" % marker)
                bad = True
        if not bad:
            rows.append((channel, fields[1:]))

    missing = [c for c in CHANNELS if c not in seen]
    if missing:
        problems.add(None, None, "channel%s %s missing from the table"
                     % ("s" if len(missing) > 1 else "", ", ".join(map(str, missing))))
    return rows, problems.items


def cpp_literal(value):
    # Octal escapes take at most three digits, so unlike \x they can never
    # swallow a digit that follows.  Trigraphs are gone since C++17, but
    # compilers still warn on "??=" and the like, so a "?" after a "?" is
    # escaped too.
    out = ['"']
    previous = None
    for b in value.encode("utf-8"):
        c = chr(b)
        if 0x20 <= b < 0x7F and c not in '\\"' and not (c == "?" and previous == "?"):
            out.append(c)
        else:
            out.append("\\%03o" % b)
        previous = c
    out.append('"')
    return "".join(out)


def render(source_name, rows):
    body = []
    for channel, fields in rows:
        body.append("    {%d,\n%s},\n" % (channel, ",\n".join("     " + cpp_literal(f) + "sv" for f in fields)))
    # The name goes into a line comment: a line break or a non-ASCII byte in
    # it would end the comment and put the rest into the code.
    shown = "".join(c if 0x20 <= ord(c) < 0x7F else "?" for c in source_name)
    return (
        "// Generated by scripts/gen_channel_table.py from %s.\n"
        "// Edit the table file, not this one.\n"
        "#include \"app/channel_table.h\"\n\n"
        "namespace zarvok {\n\n"
        "using namespace std::string_view_literals;\n\n"
        "namespace {\n"
        "// channel, LoginPage, OfficialSiteLink, RechargeLink, ServiceLink, ForumLink\n"
        "constexpr ChannelProfile kRows[] = {\n%s};\n"
        "}  // namespace\n\n"
        "std::span<const ChannelProfile> ChannelTable() { return kRows; }\n\n"
        "}  // namespace zarvok\n" % (shown, "".join(body)))


def main(argv):
    parser = argparse.ArgumentParser(description="Check a channel table and write its C++ source.")
    parser.add_argument("table")
    parser.add_argument("-o", "--output", help="C++ source to write; without it the table is only checked")
    args = parser.parse_args(argv)

    try:
        with open(args.table, "rb") as f:
            data = f.read()
    except OSError as e:
        print("%s: cannot read the channel table: %s" % (args.table, e.strerror), file=sys.stderr)
        return 1

    rows, problems = check(args.table, data)
    if problems:
        for p in problems:
            print(p, file=sys.stderr)
        print("%s: channel table rejected (%d problem%s)"
              % (args.table, len(problems), "" if len(problems) == 1 else "s"), file=sys.stderr)
        return 1

    if args.output:
        text = render(os.path.basename(args.table), rows)
        folder = os.path.dirname(os.path.abspath(args.output))
        # Written beside the target and renamed, so an interrupted build never
        # leaves a half table that looks up to date.
        try:
            fd, tmp = tempfile.mkstemp(dir=folder, prefix=".channel_table.")
        except OSError as e:
            print("%s: cannot write the C++ source: %s" % (args.output, e.strerror), file=sys.stderr)
            return 1
        try:
            with os.fdopen(fd, "w", encoding="ascii", newline="\n") as f:
                f.write(text)
            os.replace(tmp, args.output)
        except BaseException:
            os.unlink(tmp)
            raise
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
