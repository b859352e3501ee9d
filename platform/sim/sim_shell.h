// A shell in memory: the test sets where the executable and the desktop
// are, and reads back the files written, by full path.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "launcher/desktop_shortcut.h"

namespace zarvok::sim {

class SimShell final : public ShellApi {
 public:
  std::string ExecutablePath() override { return executable; }
  std::optional<std::string> DesktopDirectory() override {
    ++desktop_queries;
    return desktop;
  }
  bool WriteDesktopEntry(const std::string& folder, const std::string& file_name,
                         const std::string& contents) override;
  std::string InstallIcon() override {
    ++icon_installs;
    return icon;
  }

  std::string executable = "/opt/zarvok/zarvok-launcher";
  std::optional<std::string> desktop = "/home/player/Desktop";
  bool fail_writes = false;
  std::string icon;  // what InstallIcon answers
  int icon_installs = 0;

  int desktop_queries = 0;
  int writes = 0;
  std::map<std::string, std::string> files;
};

}  // namespace zarvok::sim
