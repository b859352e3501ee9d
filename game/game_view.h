// The game window as the toolkit shows it.
#pragma once
#include <functional>
#include <string>

#include "app/platform.h"
#include "browser/web_browser.h"

namespace zarvok {

class GameView {
 public:
  struct Events {
    std::function<void()> OnCloseRequest;  // a close request from the system
  };
  Events events;

  virtual ~GameView() = default;
  virtual WebBrowser& Browser() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  // Outer bounds on the screen; the minimum size applies to width and height.
  virtual void SetBounds(const Rect& bounds) = 0;
  virtual Rect Bounds() const = 0;
  virtual void SetRestoreButtonVisible(bool visible) = 0;
};

}  // namespace zarvok
