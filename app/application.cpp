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
  Guarded(desktop_, [this] {
    form1_ = std::make_unique<TForm1>(desktop_, forms_, build_channel_);
    forms_.Form1 = form1_.get();
    form1_->View().Show();
    form3_ = std::make_unique<TForm3>(desktop_);
    forms_.Form3 = form3_.get();
    form2_ = std::make_unique<TForm2>(desktop_, forms_);
    forms_.Form2 = form2_.get();
    desktop_.Run();
  });
  return 0;
}

}  // namespace zarvok
