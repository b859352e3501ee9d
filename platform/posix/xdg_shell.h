// The shell of a freedesktop.org desktop: the running program from
// /proc/self/exe, the desktop folder from the XDG user directories, and
// desktop entries written the way file managers expect to launch them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "launcher/desktop_shortcut.h"

namespace zarvok::posix {

class XdgShell final : public ShellApi {
 public:
  // One size of the program's icon: a PNG file's bytes, size x size pixels.
  struct IconFile {
    int size;
    std::string png;
  };

  XdgShell() = default;
  // name: the icon's name in the theme, the program's application id.
  XdgShell(std::string icon_name, std::vector<IconFile> icons)
      : icon_name_(std::move(icon_name)), icons_(std::move(icons)) {}

  std::string ExecutablePath() override;
  // XDG_DESKTOP_DIR from user-dirs.dirs, else $HOME/Desktop (GLib's rule),
  // with symbolic links resolved; nothing unless it is an existing folder.
  // A setting of $HOME itself (how xdg-user-dirs turns the desktop off, and
  // what file managers then show as the desktop) is taken as it says.
  std::optional<std::string> DesktopDirectory() override;
  bool WriteDesktopEntry(const std::string& folder, const std::string& file_name,
                         const std::string& contents) override;
  // Each size as $XDG_DATA_HOME/icons/hicolor/<N>x<N>/apps/<name>.png, where
  // every freedesktop.org icon theme looks; a file already holding the same
  // picture is left alone.
  std::string InstallIcon() override;

 private:
  std::string icon_name_;
  std::vector<IconFile> icons_;
};

}  // namespace zarvok::posix
