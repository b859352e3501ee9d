// The shell of a freedesktop.org desktop: the running program from
// /proc/self/exe, the desktop folder from the XDG user directories, and
// desktop entries written the way file managers expect to launch them.
#pragma once
#include <optional>
#include <string>

#include "launcher/desktop_shortcut.h"

namespace zarvok::posix {

class XdgShell final : public ShellApi {
 public:
  std::string ExecutablePath() override;
  // XDG_DESKTOP_DIR from user-dirs.dirs, else $HOME/Desktop (GLib's rule),
  // with symbolic links resolved; nothing unless it is an existing folder.
  // A setting of $HOME itself (how xdg-user-dirs turns the desktop off, and
  // what file managers then show as the desktop) is taken as it says.
  std::optional<std::string> DesktopDirectory() override;
  bool WriteDesktopEntry(const std::string& folder, const std::string& file_name,
                         const std::string& contents) override;
};

}  // namespace zarvok::posix
