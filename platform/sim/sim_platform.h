// The simulated desktop: windows and an application object that live in
// memory, record what the core asks of them into one journal, and let a test
// raise what a player or the system would do.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "platform/sim/sim_web_browser.h"

namespace zarvok::sim {

class SimLauncherView final : public LauncherView {
  std::vector<std::string>* journal_;

 public:
  explicit SimLauncherView(std::vector<std::string>* journal)
      : journal_(journal), browser(journal, "launcher.browser") {}
  WebBrowser& Browser() override { return browser; }
  void Show() override { visible = true; journal_->push_back("launcher.show"); }
  void Hide() override { visible = false; journal_->push_back("launcher.hide"); }
  bool Visible() const override { return visible; }
  void Close() override { visible = false; closed = true; journal_->push_back("launcher.close"); }
  void SetCaption(const std::string& c) override { caption = c; }
  std::string Caption() const override { return caption; }
  void SetTestControlsVisible(bool v) override { test_controls = v; }
  bool TestControlsVisible() const override { return test_controls; }
  std::string EditText() const override { return edit_text; }
  void SetEditText(const std::string& t) override { edit_text = t; }

  SimWebBrowser browser;
  bool visible = false;
  bool closed = false;
  bool test_controls = true;
  std::string caption = "Zarvok";
  std::string edit_text;

};

class SimGameView final : public GameView {
  std::vector<std::string>* journal_;

 public:
  explicit SimGameView(std::vector<std::string>* journal)
      : journal_(journal), browser(journal, "game.browser") {}
  WebBrowser& Browser() override { return browser; }
  void Show() override { visible = true; journal_->push_back("game.show"); }
  void Hide() override { visible = false; journal_->push_back("game.hide"); }
  bool Visible() const override { return visible; }
  void SetBounds(const Rect& b) override;
  Rect Bounds() const override { return bounds; }
  void SetRestoreButtonVisible(bool v) override { restore_button = v; }

  SimWebBrowser browser;
  bool visible = false;
  bool restore_button = true;
  Rect bounds{0, 0, 1000, 652};

};

class SimCacheView final : public CacheView {
 public:
  bool Visible() const override { return visible; }
  bool visible = false;
};

class SimDesktop final : public Desktop {
 public:
  // --- AppPlatform ---
  void SetMessageHook(MessageHook hook) override;
  void Run() override;
  void Terminate() override;
  void ShowException(const std::string& message) override;
  std::int32_t TickCount() override { return tick; }
  Rect WorkArea() override { return work_area; }

  // --- Desktop ---
  std::unique_ptr<LauncherView> CreateLauncherView() override;
  std::unique_ptr<CacheView> CreateCacheView() override;
  std::unique_ptr<GameView> CreateGameView() override;

  // --- test side ---
  // Offers a message to the installed hook; returns whether it was handled.
  bool Dispatch(const Message& msg);

  std::vector<std::string> journal;
  std::vector<std::string> exceptions;  // every exception box, in order
  MessageHook hook;
  std::function<void()> during_run;     // what happens while the loop runs
  std::function<void(const std::string& what)> fail_on_create;
  bool terminated = false;
  std::int32_t tick = 0;
  Rect work_area{0, 0, 1920, 1040};

  // The views the core created, owned by the core.
  SimLauncherView* launcher = nullptr;
  SimCacheView* cache = nullptr;
  SimGameView* game = nullptr;
};

}  // namespace zarvok::sim
