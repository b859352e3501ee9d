#include "app/application.h"

#include <exception>

#include "cache/clean_cache.h"
#include "game/game_form.h"
#include "launcher/enter_form.h"

namespace zarvok {

void Guarded(AppPlatform& app, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    app.ShowException(e.what());
  } catch (...) {
    // Anything that is not an exception object carries no message.
    app.ShowException("");
  }
}

Application::Application(Desktop& desktop, std::int32_t build_channel)
    : desktop_(desktop), build_channel_(build_channel) {}

Application::~Application() {
  // The hook refers to a window that is about to go.
  desktop_.SetMessageHook(nullptr);
}

int Application::Run() {
  bool started = false;
  Guarded(desktop_, [this, &started] {
    form1_ = std::make_unique<TForm1>(desktop_, forms_, build_channel_);
    forms_.Form1 = form1_.get();
    form1_->View().Show();
    started = true;
  });
  if (!started) return 0;
  // The launcher's page is what the player waits for: its web process and
  // its first navigations are under way before anything else is built.  The
  // dialog and the game window stay hidden until a game starts, which takes
  // a page load and a click, so they are built by the running loop, between
  // the browser's messages.  Without either window there is no game to run:
  // a failure ends the program, as a failure to start it always has.
  desktop_.WhenIdle([this] {
    StartupStep([this] {
      form3_ = std::make_unique<TForm3>(desktop_);
      forms_.Form3 = form3_.get();
    });
  });
  desktop_.WhenIdle([this] {
    if (!form3_) return;
    StartupStep([this] {
      form2_ = std::make_unique<TForm2>(desktop_, forms_);
      forms_.Form2 = form2_.get();
    });
  });
  Guarded(desktop_, [this] { desktop_.Run(); });
  return 0;
}

void Application::StartupStep(const std::function<void()>& step) {
  bool done = false;
  Guarded(desktop_, [&] {
    step();
    done = true;
  });
  if (!done) desktop_.Terminate();
}

}  // namespace zarvok
