// The real desktop: GTK's main loop with an application-wide event filter
// as the message hook, and the three windows as GTK windows.
#pragma once
#include <deque>
#include <functional>
#include <gtk/gtk.h>

#include "app/desktop.h"
#include "platform/gtk/gtk_url_cache.h"
#include "platform/posix/flash_cache.h"
#include "platform/posix/ifaddr_netbios.h"
#include "platform/posix/xdg_shell.h"

namespace zarvok::gtk {

class GtkDesktop final : public Desktop {
 public:
  // app_id: the program's application id, also its icon's name.
  explicit GtkDesktop(const std::string& app_id);
  ~GtkDesktop() override;

  void SetMessageHook(MessageHook hook) override;
  void Run() override;
  void WhenIdle(std::function<void()> step) override;
  void RunIdleStepsNow() override;
  void Terminate() override;
  void DispatchMessage(const Message& msg) override;
  void Destroying() override;
  void ShowException(const std::string& message) override;
  std::int32_t TickCount() override;
  Rect WorkArea() override;

  std::unique_ptr<LauncherView> CreateLauncherView() override;
  std::unique_ptr<CacheView> CreateCacheView() override;
  std::unique_ptr<GameView> CreateGameView() override;
  NetbiosApi& Netbios() override { return netbios_; }
  ShellApi& Shell() override { return shell_; }
  UrlCacheApi& UrlCache() override { return url_cache_; }
  FlashCacheApi& FlashCache() override { return flash_cache_; }

 private:
  // The event being offered to the hook, and whether it was sent on.
  struct Offered {
    GdkEvent* event;
    bool dispatched = false;
  };

  static void OnEvent(GdkEvent* event, gpointer self);
  static gboolean RunIdleStep(gpointer self);
  // Lets the loop take the idle steps from now on.
  void ReleaseIdleSteps();
  // Offers msg to the hook; returns whether the hook handled it.
  bool Offer(const Message& msg);

  MessageHook hook_;
  posix::IfaddrNetbios netbios_;
  posix::XdgShell shell_;
  GtkUrlCache url_cache_;
  posix::FlashPlayerCache flash_cache_;
  bool quit_requested_ = false;
  std::deque<std::function<void()>> idle_steps_;
  guint idle_source_ = 0;
  // Idle steps wait while the launcher's first page is loading (see
  // CreateLauncherView), at most for a while.
  bool idle_held_ = false;
  guint idle_hold_cap_ = 0;
  Offered* offered_ = nullptr;
  // The launcher's view: later views share its web process.
  void* first_view_ = nullptr;
  // The game window, which owns the cache dialog; cleared when it goes.
  GtkWindow* game_window_ = nullptr;
};

}  // namespace zarvok::gtk
