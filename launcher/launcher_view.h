// The launcher window as the toolkit shows it.
#pragma once
#include <functional>
#include <string>

#include "browser/web_browser.h"

namespace zarvok {

class LauncherView {
 public:
  struct Events {
    std::function<void()> OnCloseButton;    // the skinned close button
    std::function<void()> OnGoButton;       // test-mode Button1
    std::function<void()> OnCloseRequest;   // any other close of the window
  };
  Events events;

  virtual ~LauncherView() = default;
  virtual WebBrowser& Browser() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  // Closes the window for good; being the main window, this ends the loop.
  virtual void Close() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetTestControlsVisible(bool visible) = 0;
  virtual bool TestControlsVisible() const = 0;
  virtual std::string EditText() const = 0;
  virtual void SetEditText(const std::string& text) = 0;
};

}  // namespace zarvok
