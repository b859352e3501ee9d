#include "platform/posix/flash_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zarvok::posix {
namespace {

// Below the home folder, component by component: the player's local shared
// objects, its settings cache and the cache of its signed components.
const std::vector<std::vector<const char*>> kCacheFolders = {
    {".macromedia", "Flash_Player", "#SharedObjects"},
    {".macromedia", "Flash_Player", "macromedia.com", "support", "flashplayer", "sys"},
    {".adobe", "Flash_Player", "AssetCache"},
};

// Each level holds a folder open; the bound keeps a hostile depth from
// running the process out of descriptors or stack.
constexpr int kMaxDepth = 128;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool RemoveEntry(int parent, const char* name, const dev_t* device, int depth) {
  struct stat st;
  if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlinkat(parent, name, 0) == 0 || errno == ENOENT;
  if ((device && st.st_dev != *device) || depth >= kMaxDepth) return false;

  // O_NOFOLLOW: a folder swapped for a link since the fstatat is not entered.
  Fd fd(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat opened;
  if (fstat(fd.get(), &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
    return false;
  DIR* dir = fdopendir(fd.get());
  if (!dir) return false;
  fd.release();
  // Names first, removal after: the listing is not disturbed by its own
  // removals.
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  }
  bool all = true;
  for (const auto& n : names) all = RemoveEntry(dirfd(dir), n.c_str(), &st.st_dev, depth + 1) && all;
  closedir(dir);
  return all && (unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

}  // namespace

bool RemoveTreeAt(int dir_fd, const char* name) { return RemoveEntry(dir_fd, name, nullptr, 0); }

void FlashPlayerCache::ClearFlashCache() {
  const std::string home = home_.empty() ? g_get_home_dir() : home_;
  for (const auto& components : kCacheFolders) {
    // The home folder may itself be a link (/home on another disk); below
    // it, a linked component means the cache is elsewhere and not ours.
    Fd dir(open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::size_t i = 0;
    for (; dir.get() >= 0 && i + 1 < components.size(); ++i)
      dir = Fd(openat(dir.get(), components[i], O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() >= 0) RemoveTreeAt(dir.get(), components.back());
  }
}

}  // namespace zarvok::posix
