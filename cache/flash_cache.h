// The Flash Player's cache of the user, as the cache dialog clears it.  Where
// it lies belongs to the platform (platform/posix); the dialog only asks for
// it to go and reports success whatever happened.
#pragma once

namespace zarvok {

class FlashCacheApi {
 public:
  virtual ~FlashCacheApi() = default;
  virtual void ClearFlashCache() = 0;
};

}  // namespace zarvok
