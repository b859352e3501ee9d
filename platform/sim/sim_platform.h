// The simulated desktop: windows and an application object that live in
// memory, record what the core asks of them into one journal, and let a test
// raise what a player or the system would do.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "platform/sim/sim_cache_view.h"
#include "platform/sim/sim_game_view.h"
#include "platform/sim/sim_launcher_view.h"
#include "platform/sim/sim_netbios.h"
#include "platform/sim/sim_shell.h"
#include "platform/sim/sim_url_cache.h"
#include "platform/sim/sim_web_browser.h"

namespace zarvok::sim {

class SimDesktop final : public Desktop {
 public:
  // --- AppPlatform ---
  void SetMessageHook(MessageHook hook) override;
  // Runs the steps asked for with WhenIdle, then during_run.
  void Run() override;
  void WhenIdle(std::function<void()> step) override;
  void RunIdleStepsNow() override { RunIdleSteps(); }
  void Terminate() override;
  void DispatchMessage(const Message& msg) override;
  void Destroying() override;
  void ShowException(const std::string& message) override;
  std::int32_t TickCount() override { return tick; }
  Rect WorkArea() override { return work_area; }

  // --- Desktop ---
  std::unique_ptr<LauncherView> CreateLauncherView() override;
  std::unique_ptr<CacheView> CreateCacheView() override;
  std::unique_ptr<GameView> CreateGameView() override;
  NetbiosApi& Netbios() override { return netbios; }
  ShellApi& Shell() override { return shell; }
  UrlCacheApi& UrlCache() override { return url_cache; }
  FlashCacheApi& FlashCache() override { return flash_cache; }

  // --- test side ---
  // Offers a message to the installed hook; returns whether it was handled.
  bool Dispatch(const Message& msg);
  // Runs the steps waiting for an idle loop, in order, until none is left
  // or the program was told to end.
  void RunIdleSteps();

  std::vector<std::string> journal;
  SimNetbios netbios;  // no adapters unless a test adds some
  SimShell shell;
  SimUrlCache url_cache{&journal};
  SimFlashCache flash_cache{&journal};
  std::vector<std::string> exceptions;  // every exception box, in order
  MessageHook hook;
  std::function<void()> during_run;     // what happens while the loop runs
  std::deque<std::function<void()>> idle_steps;  // asked for, not yet run
  bool idle_busy = false;  // a loop that has no free moment: Run leaves the steps waiting
  std::function<void(const std::string& what)> fail_on_create;
  bool terminated = false;
  bool destroying = false;
  std::vector<Message> dispatched;  // sent on from inside the hook
  std::int32_t tick = 0;
  Rect work_area{0, 0, 1920, 1040};

  // The views the core created, owned by the core.
  SimLauncherView* launcher = nullptr;
  SimCacheView* cache = nullptr;
  SimGameView* game = nullptr;
};

}  // namespace zarvok::sim
