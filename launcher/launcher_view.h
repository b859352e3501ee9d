// The launcher window as the toolkit shows it.  The view owns the window,
// its panels, the background picture, the version label and the test
// controls; TForm1 owns the skinned buttons and puts them on the view's
// panels, which paint them and hand them their pointer events.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/platform.h"
#include "browser/web_browser.h"
#include "controls/my_image.h"
#include "launcher/launcher_hit_test.h"

namespace zarvok {

// The windowed panels that carry the skinned buttons.
enum class LauncherPanel { Panel_CloseBtn, Btn_YXGW_Panel, Btn_KSCZ_Panel, Panel2, Panel3 };

class LauncherView {
 public:
  struct Events {
    std::function<void()> OnCloseButton;    // a close button the view draws itself
    std::function<void()> OnGoButton;       // test-mode Button1
    std::function<void()> OnCloseRequest;   // any other close of the window
    // A press on the window's own surface at x, y on the screen: the answer
    // picks the system's move or resize loop.
    std::function<LauncherHit(std::int16_t x, std::int16_t y)> OnNcHitTest;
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
  // The window's place and size on the screen.
  virtual Rect Bounds() const = 0;
  virtual TGraphicParent& Panel(LauncherPanel panel) = 0;
  // A picture of the window's artwork by file name, e.g.
  // "launcher_close_normal.bmp"; empty when there is no such picture.
  virtual TBitmap Picture(const std::string& file) = 0;
};

}  // namespace zarvok
