// The application object: creates the three windows in their order, runs the
// message loop and always ends with exit code 0.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "app/desktop.h"
#include "app/forms.h"

namespace zarvok {

class Application {
 public:
  Application(Desktop& desktop, std::int32_t build_channel);
  ~Application();

  // Start-up and message loop; returns the exit code, which is always 0.
  int Run();

  const Forms& forms() const { return forms_; }

 private:
  // One piece of start-up run by the loop; one that fails ends the program.
  void StartupStep(const std::function<void()>& step);

  Desktop& desktop_;
  std::int32_t build_channel_;
  Forms forms_;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm3> form3_;
  std::unique_ptr<TForm2> form2_;
};

}  // namespace zarvok
