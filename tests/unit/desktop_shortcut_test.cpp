// The desktop shortcut on the simulated shell: when it is written, under
// which name, and an Exec= line that starts exactly the executable.
#include <gtest/gtest.h>

#include "launcher/desktop_shortcut.h"
#include "platform/sim/sim_shell.h"
#include "tests/unit/desktop_entry_reader.h"

namespace zarvok {
namespace {

using sim::SimShell;

// With only the executable set, the simulated shell's own desktop folder receives the entry, and
// no Icon= line is written. The expected text fixes the key order: Name is the file name, Comment
// is the executable's folder, and Exec is the double-quoted path.
TEST(EnsureDesktopShortcut, WritesAnEntryNamedAfterTheExecutable) {
  SimShell shell;
  shell.executable = "/opt/zarvok/zarvok-launcher";
  EnsureDesktopShortcut(shell);
  // Exactly one file must appear, so the begin() lookups below read that entry and nothing else.
  ASSERT_EQ(shell.files.size(), 1u);
  EXPECT_EQ(shell.files.begin()->first, "/home/player/Desktop/zarvok-launcher.desktop");
  EXPECT_EQ(shell.files.begin()->second,
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=zarvok-launcher\n"
            "Comment=/opt/zarvok\n"
            "Exec=\"/opt/zarvok/zarvok-launcher\"\n"
            "Terminal=false\n");
}

// The base name is cut to 200 characters first, and only then loses a trailing ".exe". So 196 'z'
// plus ".exe" (200 characters) drops the extension, but 197 'z' plus ".exe" (201 characters) is
// cut to 197 'z' plus ".ex", which no longer matches and stays.
TEST(EnsureDesktopShortcut, NamesTheFileAfterTheFirst200CharactersLessAnExe) {
  // This character is two bytes in UTF-8. Its 201 copies are 402 bytes, and the expected 200
  // copies are 400 bytes, so the cut counts characters, not bytes.
  const std::string e_acute = "\xC3\xA9";
  // Repeats s n times, or gives an empty string when n is zero or less.
  auto times = [](const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
  };
  // The why text labels a failing case. The file name is the executable's last path component. The
  // base name is expected both in the entry's file name and in its Name key.
  struct Case {
    const char* why;
    std::string file_name;
    std::string base_name;
  } cases[] = {
      {"a Linux program keeps its whole name", "zarvok-launcher-17", "zarvok-launcher-17"},
      {"a Windows-style name loses its .exe", "zarvok.exe", "zarvok"},
      {"no other four characters are cut", "zarvok.bin", "zarvok.bin"},
      {"the extension is matched exactly", "zarvok.EXE", "zarvok.EXE"},
      {"cut to 200 characters", std::string(250, 'z'), std::string(200, 'z')},
      {"an .exe within the 200 goes", std::string(196, 'z') + ".exe", std::string(196, 'z')},
      {"an .exe cut in half by the 200 stays", std::string(197, 'z') + ".exe",
       std::string(197, 'z') + ".ex"},
      {"characters, not bytes: no UTF-8 sequence is split", times(e_acute, 201), times(e_acute, 200)},
  };
  for (const auto& c : cases) {
    SimShell shell;
    shell.executable = "/opt/z/" + c.file_name;
    EnsureDesktopShortcut(shell);
    ASSERT_EQ(shell.files.size(), 1u) << c.why;
    EXPECT_EQ(shell.files.begin()->first, "/home/player/Desktop/" + c.base_name + ".desktop") << c.why;
    // EntryKeys gives the value as written, without unescaping. That matches here because none of
    // these base names holds a blank or a backslash.
    EXPECT_EQ(testing::EntryKeys(shell.files.begin()->second)["Name"], c.base_name) << c.why;
  }
}

// Whether to write depends on an exact string comparison between the executable's folder and the
// desktop folder. A subfolder or a different letter case still counts as another folder.
TEST(EnsureDesktopShortcut, WritesNothingFromTheDesktopOrWithoutOne) {
  struct Case {
    const char* why;
    std::string executable;
    std::optional<std::string> desktop;
    // The expected number of writes the simulated shell counts: 0 when the shortcut is skipped, 1
    // when it is written.
    int writes;
  } cases[] = {
      {"started from the desktop folder itself", "/home/player/Desktop/zarvok-launcher",
       "/home/player/Desktop", 0},
      {"no desktop folder", "/opt/zarvok/zarvok-launcher", std::nullopt, 0},
      {"a folder below the desktop is another folder", "/home/player/Desktop/games/zarvok-launcher",
       "/home/player/Desktop", 1},
      {"the comparison is exact, letter case included", "/home/player/desktop/zarvok-launcher",
       "/home/player/Desktop", 1},
      {"no path for the executable: nothing to start", "", "/home/player/Desktop", 0},
  };
  for (const auto& c : cases) {
    SimShell shell;
    shell.executable = c.executable;
    // A nullopt desktop stands for a shell with no desktop folder at all.
    shell.desktop = c.desktop;
    EnsureDesktopShortcut(shell);
    EXPECT_EQ(shell.writes, c.writes) << c.why;
  }
}

// The Icon= line is taken from what the shell installed. In the third case the executable's folder
// "/opt/zarvok" is the desktop, so nothing is written and nothing is installed.
TEST(EnsureDesktopShortcut, NamesTheIconTheShellPutInPlace) {
  struct Case {
    const char* why;
    std::string icon;  // what the shell installed
    std::optional<std::string> desktop;
    // The expected number of icon installs. The cases show an install only when an entry is
    // written, even when the shell reports an empty icon.
    int installs;
    const char* icon_line;  // the entry's Icon= line, or "" for none
  } cases[] = {
      {"the installed icon, by its theme name", "io.zarvok.Launcher.ch989", "/home/player/Desktop",
       1, "Icon=io.zarvok.Launcher.ch989\n"},
      {"no icon in place: no Icon= naming a missing one", "", "/home/player/Desktop", 1, ""},
      {"no shortcut from the desktop itself, so no icon either", "io.zarvok.Launcher.ch989",
       "/opt/zarvok", 0, ""},
  };
  for (const auto& c : cases) {
    SimShell shell;
    shell.executable = "/opt/zarvok/zarvok-launcher";
    shell.icon = c.icon;
    shell.desktop = c.desktop;
    EnsureDesktopShortcut(shell);
    EXPECT_EQ(shell.icon_installs, c.installs) << c.why;
    // When nothing was written, there is no entry to compare.
    if (shell.files.empty()) continue;
    const std::string& entry = shell.files.begin()->second;
    // Icon= goes between Exec= and Terminal=, and an empty icon_line leaves the entry exactly as
    // in the first test.
    EXPECT_EQ(entry, std::string("[Desktop Entry]\nType=Application\nName=zarvok-launcher\n"
                                 "Comment=/opt/zarvok\nExec=\"/opt/zarvok/zarvok-launcher\"\n") +
                         c.icon_line + "Terminal=false\n")
        << c.why;
  }
}

TEST(WriteShortcut, IsFalseOnlyWithoutADesktopFolder) {
  SimShell shell;
  // With no desktop folder, WriteShortcut returns false before any write.
  shell.desktop.reset();
  EXPECT_FALSE(WriteShortcut(shell, "/opt/z/zarvok", "/opt/z", "zarvok"));
  EXPECT_EQ(shell.writes, 0);

  shell.desktop = "/home/player/Desktop";
  // A failing write still gives true: only a missing desktop folder gives false.
  shell.fail_writes = true;
  EXPECT_TRUE(WriteShortcut(shell, "/opt/z/zarvok", "/opt/z", "zarvok")) << "a failed write is silent";
  shell.fail_writes = false;
  // The control character cannot be written into an entry, so this path is skipped with true and
  // no write.
  EXPECT_TRUE(WriteShortcut(shell, "/opt/z/zarvok\x01", "/opt/z", "zarvok"))
      << "a path no entry can hold is skipped, silently";
  // Neither the failed write nor the skipped path left a file behind.
  EXPECT_EQ(shell.files.size(), 0u);
}

// The program an entry's argv finally runs: the path itself, or the path
// that the shell wrapper for a "%" path execs.
std::optional<std::string> Started(const std::vector<std::string>& argv) {
  // A single argument is the program itself.
  if (argv.size() == 1) return argv[0];
  // With sh -c, the first operand after the command string becomes $0, so the quoted "$0" expands
  // to argv[3] without splitting, and exec replaces the shell with it.
  if (argv.size() == 4 && argv[0] == "/bin/sh" && argv[1] == "-c" && argv[2] == "exec \"$0\"")
    return argv[3];
  // Any other argv shape fails the comparison in the test below.
  return std::nullopt;
}

TEST(DesktopExecValue, ParsesBackToTheExactPath) {
  struct Case {
    const char* why;
    std::string path;
  } cases[] = {
      {"blanks", "/home/player/My Games/zarvok launcher"},
      {"double quotes", "/opt/\"quoted\"/zarvok"},
      {"a single quote", "/opt/it's/zarvok"},
      {"dollar and back quote, which a shell would expand", "/opt/$HOME/`id`/zarvok"},
      {"percent, which would start a field code", "/opt/100%/%f %U %%/zarvok"},
      {"backslashes, escaped twice over", "/opt/back\\slash\\\\two/zarvok"},
      {"backslash then n is two characters, not a line feed", "/opt/a\\nb/zarvok"},
      {"a real line feed and tab", "/opt/a\nb\tc/zarvok"},
      {"non-ASCII", "/home/玩家/Schreibtisch/zärvok"},
      {"shell metacharacters", "/opt/a;b&c|d<e>f*g?h#i(j)k~l/zarvok"},
  };
  for (const auto& c : cases) {
    const std::string value = DesktopExecValue(c.path);
    // A raw line feed would end the Exec= line in the file, so the "a real line feed and tab" case
    // must come out escaped.
    EXPECT_EQ(value.find('\n'), std::string::npos) << c.why << ": one line in the file";
    // ExecArgv undoes the string escapes before applying the quoting rules. A backslash in the
    // path therefore needs quoting inside Exec and then escaping again for the file.
    const auto argv = testing::ExecArgv(value);
    ASSERT_TRUE(argv.has_value()) << c.why << ": " << value;
    EXPECT_EQ(Started(*argv), c.path) << c.why << ": " << value;
  }
}

// DesktopEntryText takes the executable path, the Comment value and the Name value, in that order,
// as the keys read back show.
TEST(DesktopEntryText, KeepsNameAndCommentOnTheirLines) {
  const auto keys = testing::EntryKeys(DesktopEntryText("/opt/z/zarvok", "/opt/new\nline\\dir", " zarvok"));
  // The line feed is dropped from Comment rather than escaped, while the backslash comes back as a
  // single one after unescaping.
  EXPECT_EQ(testing::UnescapeString(keys.at("Comment")), "/opt/newline\\dir");
  EXPECT_EQ(testing::UnescapeString(keys.at("Name")), " zarvok") << "a leading blank survives";
}

}  // namespace
}  // namespace zarvok
