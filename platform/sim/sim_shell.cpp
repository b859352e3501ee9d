/*
 * Stores desktop entries in a map keyed by folder/file_name, counting every attempt, including
 * refused ones.
 */
#include "platform/sim/sim_shell.h"

namespace zarvok::sim {

bool SimShell::WriteDesktopEntry(const std::string& folder, const std::string& file_name,
                                 const std::string& contents) {
  ++writes;
  if (fail_writes) return false;
  files[folder + "/" + file_name] = contents;
  return true;
}

}  // namespace zarvok::sim
