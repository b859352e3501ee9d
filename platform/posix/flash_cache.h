// The Flash Player for Linux kept its caches in fixed folders of the home
// folder.  Clearing them removes those folders, as the player recreates them
// when it runs; nothing outside them is ever touched, and a symbolic link
// met on the way is removed as a link, its target left alone.
#pragma once
#include <string>

#include "cache/flash_cache.h"

namespace zarvok::posix {

class FlashPlayerCache final : public FlashCacheApi {
 public:
  // home: the folder the caches lie in; empty for the user's home folder.
  explicit FlashPlayerCache(std::string home = {}) : home_(std::move(home)) {}
  void ClearFlashCache() override;

 private:
  std::string home_;
};

// Removes the entry name of the open folder dir_fd and, if it is a folder,
// everything in it, without following any symbolic link and without going
// into another file system mounted below it.  Returns whether it is gone.
bool RemoveTreeAt(int dir_fd, const char* name);

}  // namespace zarvok::posix
