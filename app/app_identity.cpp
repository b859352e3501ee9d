#include "app/app_identity.h"

namespace zarvok {

// A D-Bus name element may not start with a digit, hence the "ch" prefix;
// negative channels keep their sign as '_' for the same reason.
std::string AppId(std::int32_t channel) {
  std::string id = "io.zarvok.Launcher.ch";
  if (channel < 0) id += '_';
  id += std::to_string(channel < 0 ? -static_cast<std::int64_t>(channel) : channel);
  return id;
}

std::string InstalledExecutableName(std::int32_t channel) {
  return "zarvok-launcher-" + std::to_string(channel);
}

}  // namespace zarvok
