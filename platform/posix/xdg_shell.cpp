#include "platform/posix/xdg_shell.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace zarvok::posix {
namespace {

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// GNOME's desktop icons launch an entry only once it is marked trusted; the
// mark lives in GIO's metadata store, which only a running GVfs provides.
// Elsewhere the call fails, and the executable bit is what counts.
void MarkTrusted(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  g_file_set_attribute_string(file, "metadata::trusted", "true", G_FILE_QUERY_INFO_NONE, nullptr,
                              &error);
  g_clear_error(&error);
  g_object_unref(file);
}

// Replaces folder/file_name with contents, atomically: a reader sees the old
// file or the whole new one, never a part, and a crash cannot leave an empty
// file under the real name.  Renaming over a symbolic link replaces the link
// and never writes where it points.
bool ReplaceFile(const std::string& folder, const std::string& file_name,
                 const std::string& contents, mode_t mode) {
  const std::string path = folder + "/" + file_name;
  // The temporary name is short and fixed so that a long file name cannot
  // push it past the file system's name limit.
  std::string temp = folder + "/.zarvok-new.XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, contents) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

// Whether path is a regular file (not a link to one) holding exactly these
// bytes.
bool HoldsExactly(const std::string& path, const std::string& contents) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::size_t>(st.st_size) == contents.size();
  std::string read_back;
  if (same) {
    read_back.resize(contents.size());
    std::size_t done = 0;
    while (done < read_back.size()) {
      const ssize_t n = read(fd, read_back.data() + done, read_back.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    same = done == contents.size() && read_back == contents;
  }
  close(fd);
  return same;
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

// XDG_DESKTOP_DIR as user-dirs.dirs sets it: "$HOME/..." or an absolute
// path, in double quotes, with the shell's backslash escapes; the last such
// line counts, as when the file is sourced.
std::optional<std::string> ConfiguredDesktop(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string dir = config && config[0] == '/' ? config : home + "/.config";
  std::ifstream in(dir + "/user-dirs.dirs");
  std::optional<std::string> found;
  for (std::string line; std::getline(in, line);) {
    std::size_t p = line.find_first_not_of(" \t");
    const std::string key = "XDG_DESKTOP_DIR";
    if (p == std::string::npos || line.compare(p, key.size(), key) != 0) continue;
    p = line.find_first_not_of(" \t", p + key.size());
    if (p == std::string::npos || line[p] != '=') continue;
    p = line.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || line[p] != '"') continue;
    std::string value;
    bool closed = false;
    for (++p; p < line.size(); ++p) {
      if (line[p] == '"') {
        closed = true;
        break;
      }
      if (line[p] == '\\' && p + 1 < line.size()) ++p;
      value += line[p];
    }
    if (!closed) continue;
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
      value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
      continue;  // the file allows nothing else
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    found = value;
  }
  return found;
}

}  // namespace

std::string XdgShell::ExecutablePath() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "";
    const auto length = static_cast<std::size_t>(n);
    if (length < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> XdgShell::DesktopDirectory() {
  // GLib's g_get_user_special_dir reads the same file by the same rules,
  // but only once per process, and after a reload it still holds on to a
  // setting the user has since removed; so the file is read here.
  const std::string home = HomeDirectory();
  if (home.empty()) return std::nullopt;
  // Without a setting, $HOME/Desktop, as GLib and so GTK programs have it.
  const std::string dir = ConfiguredDesktop(home).value_or(home + "/Desktop");
  // /proc/self/exe names the executable with every link resolved, so the
  // desktop must be compared in the same form: a launcher started from a
  // linked ~/Desktop is still started from the desktop.
  char* real = realpath(dir.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string path = real;
  std::free(real);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  // xdg-user-dirs switches a folder off by setting it to $HOME: such a user
  // has no desktop, and a shortcut there would litter the home folder.
  struct stat home_st;
  if (stat(home.c_str(), &home_st) == 0 && home_st.st_dev == st.st_dev && home_st.st_ino == st.st_ino)
    return std::nullopt;
  return path;
}

bool XdgShell::WriteDesktopEntry(const std::string& folder, const std::string& file_name,
                                 const std::string& contents) {
  const std::string path = folder + "/" + file_name;
  if (!ReplaceFile(folder, file_name, contents, 0755)) return false;
  MarkTrusted(path);
  return true;
}

std::string XdgShell::InstallIcon() {
  if (icon_name_.empty() || icon_name_.find('/') != std::string::npos) return "";
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::string home = HomeDirectory();
  // The base directory specification ignores a relative setting.
  const std::string data_home = data && data[0] == '/' ? data : home.empty() ? "" : home + "/.local/share";
  if (data_home.empty()) return "";
  bool any = false;
  for (const IconFile& icon : icons_) {
    if (icon.png.empty()) continue;
    const std::string size = std::to_string(icon.size);
    const std::string dir = data_home + "/icons/hicolor/" + size + "x" + size + "/apps";
    const std::string file = icon_name_ + ".png";
    if (HoldsExactly(dir + "/" + file, icon.png) ||
        (g_mkdir_with_parents(dir.c_str(), 0755) == 0 && ReplaceFile(dir, file, icon.png, 0644)))
      any = true;
  }
  return any ? icon_name_ : "";
}

}  // namespace zarvok::posix
