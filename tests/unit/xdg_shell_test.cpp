// The real shell on the real file system, in a temporary HOME: where it
// finds the desktop, and entries that the freedesktop.org tools accept and
// that start exactly the program they were written for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/desktop_shortcut.h"
#include "platform/posix/xdg_shell.h"
#include "tests/unit/desktop_entry_reader.h"

namespace zarvok::posix {
namespace {

namespace fs = std::filesystem;

// HOME belongs to the whole process, so every test here shares one
// temporary HOME and empties it first.  The blank in its name puts a blank
// into every path these tests write.
const fs::path& Home() {
  // Built once on first use: mkdtemp replaces the six X's with a unique suffix and creates the
  // folder, HOME is pointed at it, and XDG_CONFIG_HOME is cleared so the user-dirs.dirs under
  // HOME/.config is the one read; canonical resolves any link in the temporary path, so expected
  // paths compare equal to resolved ones.
  static const fs::path home = [] {
    std::string tmpl = (fs::temp_directory_path() / "zarvok home.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    setenv("HOME", tmpl.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    return fs::canonical(tmpl);
  }();
  // Static locals are destroyed in reverse order of construction, so this one, made after home,
  // removes the folder at process exit while home is still alive.
  static const struct Cleanup {
    ~Cleanup() { fs::remove_all(home); }
  } cleanup;
  return home;
}

// Missing parent folders are created first, and the mode is applied after writing, so the file
// ends with exactly this mode whatever the umask.
void WriteFile(const fs::path& p, const std::string& text, fs::perms mode = fs::perms(0644)) {
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the text is written out before
  // permissions change.
  std::ofstream(p, std::ios::binary) << text;
  fs::permissions(p, mode);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a program with these arguments, no shell between; its exit status
// and what it printed.
std::pair<int, std::string> RunProgram(std::vector<std::string> argv) {
  // The output file sits beside HOME and not inside it, so listings of HOME never show it, and the
  // process id keeps test processes running side by side apart.
  const fs::path out = Home().parent_path() / ("zarvok-run." + std::to_string(getpid()));
  const pid_t pid = fork();
  if (pid == 0) {
    // Standard output and standard error both go to the same file, so the returned string holds
    // everything the program printed.
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // If exec fails the child leaves with 127 through _exit, which skips static destructors such
    // as the cleanup that would otherwise delete the shared HOME from inside the child.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::string printed = ReadFile(out);
  fs::remove(out);
  // A program ended by a signal reports -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, printed};
}

// command -v exits with 0 only when the shell finds the program.
bool Installed(const char* program) { return RunProgram({"sh", "-c", std::string("command -v ") + program}).first == 0; }

// The real shell, only told which executable is running.
class ShellFor final : public ShellApi {
 public:
  explicit ShellFor(std::string exe) : exe_(std::move(exe)) {}
  std::string ExecutablePath() override { return exe_; }
  std::optional<std::string> DesktopDirectory() override { return real_.DesktopDirectory(); }
  bool WriteDesktopEntry(const std::string& f, const std::string& n, const std::string& c) override {
    return real_.WriteDesktopEntry(f, n, c);
  }
  std::string InstallIcon() override { return real_.InstallIcon(); }

 private:
  std::string exe_;
  XdgShell real_;
};

class XdgShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Empties HOME but keeps the folder itself, since HOME stays set to it; tests also call SetUp
    // directly to start over within one test.
    for (const auto& e : fs::directory_iterator(Home())) fs::remove_all(e.path());
  }
  void UserDirs(const std::string& desktop_line) {
    // The file always opens with a comment line, so every case also has the parser pass over a
    // comment before its setting.
    WriteFile(Home() / ".config/user-dirs.dirs", "# written by the test\n" + desktop_line + "\n");
  }
  std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Sorted so that comparisons do not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(XdgShellTest, FindsTheDesktopTheUserDirectoriesName) {
  const std::string home = Home().string();
  // The cases set the rules: no file means HOME/Desktop if it exists; a configured folder that is
  // missing gives none, with no fallback to Desktop; a value equal to HOME, with or without a
  // trailing slash or written absolutely, gives none; a value that neither starts with $HOME nor
  // is absolute is skipped, and the default applies.
  struct Case {
    const char* why;
    std::string user_dirs;          // "" for no user-dirs.dirs
    std::vector<std::string> dirs;  // folders to make below HOME
    std::optional<std::string> desktop;  // below HOME
  } cases[] = {
      {"nothing configured: $HOME/Desktop, as GLib has it", "", {"Desktop"}, "Desktop"},
      {"nothing configured and no Desktop: none, and none made", "", {}, std::nullopt},
      {"a configured folder", "XDG_DESKTOP_DIR=\"$HOME/Mein Schreibtisch\"", {"Mein Schreibtisch"},
       "Mein Schreibtisch"},
      {"a configured folder that is missing", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"", {"Desktop"},
       std::nullopt},
      {"configured as HOME itself: xdg-user-dirs' way of switching the desktop off",
       "XDG_DESKTOP_DIR=\"$HOME/\"", {"Desktop"}, std::nullopt},
      {"HOME by its absolute path counts the same", "XDG_DESKTOP_DIR=\"" + home + "\"", {},
       std::nullopt},
      {"an absolute path", "XDG_DESKTOP_DIR=\"" + home + "/abs/desk/\"", {"abs/desk"}, "abs/desk"},
      {"shell escapes in the value", "XDG_DESKTOP_DIR=\"$HOME/say \\\"hi\\\" \\$5\"",
       {"say \"hi\" $5"}, "say \"hi\" $5"},
      {"the last line wins, comments do not count",
       "XDG_DESKTOP_DIR=\"$HOME/first\"\n# XDG_DESKTOP_DIR=\"$HOME/comment\"\n  XDG_DESKTOP_DIR = \"$HOME/last\"",
       {"first", "comment", "last"}, "last"},
      {"a value the file does not allow is passed over", "XDG_DESKTOP_DIR=\"relative\"",
       {"Desktop", "relative"}, "Desktop"},
  };
  for (const auto& c : cases) {
    // SetUp is called directly to clear HOME between cases.
    SetUp();
    if (!c.user_dirs.empty()) UserDirs(c.user_dirs);
    for (const auto& d : c.dirs) fs::create_directories(Home() / d);
    const auto got = XdgShell().DesktopDirectory();
    // The expected value is an absolute path under HOME, or none.
    const auto want = c.desktop ? std::optional((Home() / *c.desktop).string()) : std::nullopt;
    EXPECT_EQ(got, want) << c.why;
    // When nothing was made and none is expected, looking for the desktop must not create a
    // Desktop folder.
    if (c.dirs.empty() && !c.desktop) {
      EXPECT_FALSE(fs::exists(Home() / "Desktop")) << c.why;
    }
  }
}

TEST_F(XdgShellTest, ResolvesALinkedDesktopAndRefusesAFile) {
  fs::create_directories(Home() / "data/desk");
  fs::create_directory_symlink(Home() / "data/desk", Home() / "Desktop");
  // The link is resolved: the returned path is the target folder, not HOME/Desktop.
  EXPECT_EQ(XdgShell().DesktopDirectory(), (Home() / "data/desk").string());

  // Started from the link's target, the launcher is on the desktop.
  WriteFile(Home() / "data/desk/zarvok-launcher", "#!/bin/sh\n", fs::perms(0755));
  ShellFor shell((Home() / "data/desk/zarvok-launcher").string());
  // The executable lives in the link's target, which is the desktop, so no entry is written and
  // the folder holds only the executable.
  EnsureDesktopShortcut(shell);
  EXPECT_EQ(Listing(Home() / "data/desk"), std::vector<std::string>{"zarvok-launcher"});

  SetUp();
  WriteFile(Home() / "Desktop", "not a folder");
  // A regular file named Desktop counts as no desktop.
  EXPECT_EQ(XdgShell().DesktopDirectory(), std::nullopt);
}

TEST_F(XdgShellTest, WritesEntriesThatStartExactlyTheirProgram) {
  ASSERT_TRUE(Installed("desktop-file-validate")) << "install desktop-file-utils";
  const bool can_launch = Installed("gio");
  // Each name puts into the path characters that an Exec line must quote or escape: blanks, both
  // kinds of quote, $ and backticks, percent signs with field-code letters, backslashes and
  // non-ASCII text.
  const std::string names[] = {
      "apps/zarvok-launcher",
      "apps/My Games/zarvok launcher",
      "apps/\"quoted\" it's/zarvok",
      "apps/$HOME `id`/zarvok",
      "apps/100% %f %%U/zarvok",
      "apps/back\\slash\\\\n/zarvok",
      "apps/玩家 zärvok/zärvok-启动器",
  };
  for (const auto& name : names) {
    SetUp();
    fs::create_directories(Home() / "Desktop");
    const fs::path exe = Home() / name;
    // The program tells which path it was started as, in one step, so that
    // the test never reads a half-written answer.
    WriteFile(exe, "#!/bin/sh\nprintf '%s' \"$0\" > \"$HOME/started.part\" && mv \"$HOME/started.part\" \"$HOME/started\"\n",
              fs::perms(0755));
    ShellFor shell(exe.string());
    EnsureDesktopShortcut(shell);

    // The entry is named after the executable's file name, so zarvok launcher gives zarvok
    // launcher.desktop.
    const fs::path entry = Home() / "Desktop" / (exe.filename().string() + ".desktop");
    ASSERT_TRUE(fs::exists(entry)) << name;
    EXPECT_EQ(Listing(Home() / "Desktop"), std::vector<std::string>{entry.filename().string()})
        << name << ": no temporary file left";
    // Entries are written with mode 0755.
    EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all, fs::perms(0755)) << name;

    const auto [status, printed] = RunProgram({"desktop-file-validate", entry.string()});
    EXPECT_EQ(status, 0) << name << ":\n" << printed << ReadFile(entry);
    // The validator must accept the entry with no output at all, warnings included.
    EXPECT_EQ(printed, "") << name;

    const auto keys = testing::EntryKeys(ReadFile(entry));
    // ExecArgv splits the Exec value as the Desktop Entry rules unquote it; a missing Exec key is
    // parsed as an empty value, and none means the value could not be parsed.
    const auto argv = testing::ExecArgv(keys.count("Exec") ? keys.at("Exec") : "");
    ASSERT_TRUE(argv.has_value()) << name << ": " << ReadFile(entry);
    // Two shapes of command are accepted: the executable alone as the first word, or a four-word
    // /bin/sh call whose last word is the executable path.
    const bool wrapped = argv->size() == 4 && (*argv)[0] == "/bin/sh";
    EXPECT_EQ(wrapped ? (*argv)[3] : (*argv)[0], exe.string()) << name;

    if (can_launch) {
      // GLib's own launcher, as the desktop would use it.
      const auto [launched, said] = RunProgram({"gio", "launch", entry.string()});
      EXPECT_EQ(launched, 0) << name << ": " << said;
      // gio launch can return before the program has run, so the test polls every 20 ms for up to
      // 10 seconds for the started file.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!fs::exists(Home() / "started") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // The script writes its own $0, so this checks that the path it was actually started as
      // equals the path the entry was written for.
      EXPECT_EQ(ReadFile(Home() / "started"), exe.string()) << name;
    }
  }
}

TEST_F(XdgShellTest, ASecondStartReplacesTheEntry) {
  fs::create_directories(Home() / "Desktop");
  ShellFor shell((Home() / "apps/zarvok-launcher").string());
  EnsureDesktopShortcut(shell);
  const fs::path entry = Home() / "Desktop/zarvok-launcher.desktop";
  const std::string first = ReadFile(entry);
  ASSERT_NE(first, "");

  // The entry is overwritten with other text and mode 0600; the next start must write the same
  // text as the first, restore mode 0755 and leave no second file.
  WriteFile(entry, "[Desktop Entry]\nstale\n", fs::perms(0600));
  EnsureDesktopShortcut(shell);
  EXPECT_EQ(ReadFile(entry), first);
  EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_EQ(Listing(Home() / "Desktop"), std::vector<std::string>{"zarvok-launcher.desktop"});
}

TEST_F(XdgShellTest, WritesNothingFromTheDesktopOrWithoutOne) {
  fs::create_directories(Home() / "Desktop");
  WriteFile(Home() / "Desktop/zarvok-launcher", "#!/bin/sh\n", fs::perms(0755));
  ShellFor on_desktop((Home() / "Desktop/zarvok-launcher").string());
  // Started from the desktop itself, nothing is written beside the executable.
  EnsureDesktopShortcut(on_desktop);
  EXPECT_EQ(Listing(Home() / "Desktop"), std::vector<std::string>{"zarvok-launcher"});

  SetUp();
  UserDirs("XDG_DESKTOP_DIR=\"$HOME/Bureau\"");
  ShellFor elsewhere((Home() / "apps/zarvok-launcher").string());
  // The configured desktop is missing: it is not created, and HOME holds nothing but .config.
  EnsureDesktopShortcut(elsewhere);
  EXPECT_FALSE(fs::exists(Home() / "Bureau"));
  EXPECT_EQ(Listing(Home()), std::vector<std::string>{".config"});
}

// xdg-user-dirs switches the desktop off with XDG_DESKTOP_DIR="$HOME": no
// executable entry may land in the home folder at every start.
TEST_F(XdgShellTest, WritesNothingIntoHomeWhenTheDesktopIsSwitchedOff) {
  UserDirs("XDG_DESKTOP_DIR=\"$HOME\"");
  ShellFor elsewhere((Home() / "apps/zarvok-launcher").string());
  EnsureDesktopShortcut(elsewhere);
  EXPECT_EQ(Listing(Home()), std::vector<std::string>{".config"});
}

TEST_F(XdgShellTest, PutsEachIconSizeIntoTheUsersThemeOnce) {
  // IconFile pairs a pixel size with the file's bytes; the 128 entry holds a NUL byte, so its
  // length is given to keep all 8 bytes.
  const std::vector<XdgShell::IconFile> icons = {{16, "sixteen"}, {128, std::string("png\0data", 8)}};
  const fs::path apps16 = Home() / ".local/share/icons/hicolor/16x16/apps";
  const fs::path icon16 = apps16 / "io.zarvok.Launcher.ch7.png";
  const fs::path icon128 = Home() / ".local/share/icons/hicolor/128x128/apps/io.zarvok.Launcher.ch7.png";
  XdgShell shell("io.zarvok.Launcher.ch7", icons);

  // With XDG_DATA_HOME unset, icons go under HOME/.local/share/icons/hicolor, in one folder per
  // size named like 16x16.
  unsetenv("XDG_DATA_HOME");
  // InstallIcon returns the id as the icon name for entries to use.
  EXPECT_EQ(shell.InstallIcon(), "io.zarvok.Launcher.ch7");
  EXPECT_EQ(ReadFile(icon16), "sixteen");
  EXPECT_EQ(ReadFile(icon128), std::string("png\0data", 8));
  EXPECT_EQ(fs::status(icon16).permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(Listing(apps16), std::vector<std::string>{"io.zarvok.Launcher.ch7.png"})
      << "no temporary file left";

  struct stat before, after;
  ASSERT_EQ(stat(icon16.c_str(), &before), 0);
  EXPECT_EQ(shell.InstallIcon(), "io.zarvok.Launcher.ch7");
  ASSERT_EQ(stat(icon16.c_str(), &after), 0);
  // An unchanged inode after the second call shows that the existing file was left in place.
  EXPECT_EQ(after.st_ino, before.st_ino) << "an icon already in place is not written again";

  // A link planted where the icon goes is replaced, never written through.
  WriteFile(Home() / "elsewhere", "keep me");
  fs::remove(icon16);
  fs::create_symlink(Home() / "elsewhere", icon16);
  EXPECT_EQ(shell.InstallIcon(), "io.zarvok.Launcher.ch7");
  EXPECT_FALSE(fs::is_symlink(icon16));
  EXPECT_EQ(ReadFile(icon16), "sixteen");
  // The link was replaced by a regular file, and the file it pointed to kept its text.
  EXPECT_EQ(ReadFile(Home() / "elsewhere"), "keep me");
  // An old picture is replaced by the program's.
  WriteFile(icon128, "old");
  EXPECT_EQ(shell.InstallIcon(), "io.zarvok.Launcher.ch7");
  EXPECT_EQ(ReadFile(icon128), std::string("png\0data", 8));

  SetUp();
  // An absolute XDG_DATA_HOME is used in place of .local/share.
  setenv("XDG_DATA_HOME", (Home() / "data").c_str(), 1);
  EXPECT_EQ(shell.InstallIcon(), "io.zarvok.Launcher.ch7");
  EXPECT_EQ(ReadFile(Home() / "data/icons/hicolor/16x16/apps/io.zarvok.Launcher.ch7.png"), "sixteen");

  SetUp();
  WriteFile(Home() / "data", "a file where the folder would be");
  // A regular file where the data folder would go makes installing fail, and the empty name tells
  // the caller there is no icon.
  EXPECT_EQ(shell.InstallIcon(), "") << "nothing in place: no name to use";
  setenv("XDG_DATA_HOME", "relative/data", 1);
  // The relative setting is ignored and the default under .local/share is used, where the 16-pixel
  // icon then appears.
  EXPECT_EQ(shell.InstallIcon(), "io.zarvok.Launcher.ch7") << "a relative setting is ignored";
  EXPECT_TRUE(fs::exists(icon16));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(XdgShell().InstallIcon(), "") << "a program without an icon names none";
}

TEST_F(XdgShellTest, AnEntryWithTheIconIsValid) {
  ASSERT_TRUE(Installed("desktop-file-validate")) << "install desktop-file-utils";
  fs::create_directories(Home() / "Desktop");
  const fs::path entry = Home() / "Desktop/zarvok-launcher.desktop";
  XdgShell shell("io.zarvok.Launcher.ch7", {{64, "png"}});
  WriteShortcut(shell, "/opt/z/zarvok-launcher", "/opt/z", "zarvok-launcher");
  const auto [status, printed] = RunProgram({"desktop-file-validate", entry.string()});
  EXPECT_EQ(status, 0) << printed << ReadFile(entry);
  // The Icon key carries the name InstallIcon returns, and the entry with it still passes the
  // validator.
  EXPECT_EQ(testing::EntryKeys(ReadFile(entry)).at("Icon"), "io.zarvok.Launcher.ch7");
}

TEST_F(XdgShellTest, NamesTheRunningExecutable) {
  // The path is that of the running test binary, whose file name is core_tests.
  EXPECT_EQ(fs::path(XdgShell().ExecutablePath()).filename(), "core_tests");
}

}  // namespace
}  // namespace zarvok::posix
