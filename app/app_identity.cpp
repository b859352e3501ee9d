#include "app/app_identity.h"

namespace zarvok {

// A D-Bus name element may not start with a digit, hence the "ch" prefix;
// negative channels keep their sign as '_' for the same reason.
std::string AppId(std::int32_t channel) {
  std::string number = channel < 0 ? "_" + std::to_string(-static_cast<std::int64_t>(channel))
                                   : std::to_string(channel);
  return "io.zarvok.Launcher.ch" + number;
}

std::string InstalledExecutableName(std::int32_t channel) {
  return "zarvok-launcher-" + std::to_string(channel);
}

}  // namespace zarvok
