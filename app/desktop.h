// The whole platform the core runs on: the application object and a maker of
// the three windows.  GtkDesktop is the real one, SimDesktop the test one.
#pragma once
#include <memory>

#include "app/platform.h"
#include "cache/cache_view.h"
#include "cache/flash_cache.h"
#include "cache/url_cache.h"
#include "game/game_view.h"
#include "launcher/adapter_address.h"
#include "launcher/desktop_shortcut.h"
#include "launcher/launcher_view.h"

namespace zarvok {

class Desktop : public AppPlatform {
 public:
  virtual std::unique_ptr<LauncherView> CreateLauncherView() = 0;
  virtual std::unique_ptr<CacheView> CreateCacheView() = 0;
  virtual std::unique_ptr<GameView> CreateGameView() = 0;
  virtual NetbiosApi& Netbios() = 0;
  virtual ShellApi& Shell() = 0;
  virtual UrlCacheApi& UrlCache() = 0;
  virtual FlashCacheApi& FlashCache() = 0;
};

}  // namespace zarvok
