// The game window as the toolkit shows it: a borderless window with a
// 2-pixel frame, a 30-pixel title bar and the content panel that holds the
// browser.  The view only shows what TForm2 tells it and reports what the
// player did; every decision is TForm2's.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/platform.h"
#include "browser/web_browser.h"
#include "game/game_hit_test.h"

namespace zarvok {

enum class MouseButton { Left, Right, Middle };

// The items of the two menus: N1..N5 the title bar's menu, N6 and N7 the
// tray icon's.
enum class GameMenuItem { N1, N2, N3, N4, N5, N6, N7 };
inline constexpr int kGameMenuItems = 7;

// The captions the layout gives the menu items, in GameMenuItem order.
inline constexpr const char* kGameMenuLayoutCaptions[kGameMenuItems] = {
    "刷新", "隱藏/顯示", "清理快取", "重置窗口", "退出", "退出", "打開"};
// Their shortcut texts, only shown: the filter handles the keys themselves.
inline constexpr const char* kGameMenuShortcutTexts[kGameMenuItems] = {"F5", "F9", "", "", "",
                                                                       "", ""};

// The layout's fixed measures, shared by the views so that they agree on
// where the content panel lies inside the window.
namespace game_layout {
inline constexpr int kMinWidth = 800, kMinHeight = 600;
inline constexpr int kFrame = 2;         // black padding on every side
inline constexpr int kTitleHeight = 30;  // Panel1
}  // namespace game_layout

struct Size {
  int width = 0, height = 0;
};

class GameView {
 public:
  struct Events {
    std::function<void()> OnCloseRequest;  // a close request from the system
    std::function<void()> OnResize;        // the window's size changed
    // The pointer at x, y (screen) pressed on or moved over the frame
    // itself, outside every control; the answer picks the move or resize.
    std::function<HitArea(std::int16_t x, std::int16_t y)> OnNcHitTest;
    // Panel1 and Image3, the bar's free area; the logo strip and the
    // buttons do not report here.
    std::function<void(MouseButton button)> OnTitleBarMouseDown;
    std::function<void()> OnTitleBarDblClick;
    std::function<void()> OnTitleBarPaint;  // after the bar painted itself
    std::function<void()> OnTitleBarEnter;  // the bar received the focus
    std::function<void()> OnMenuButton;      // GraphicControl14
    std::function<void()> OnMinimizeButton;  // GraphicControl13
    std::function<void()> OnMaximizeButton;  // GraphicControl12
    std::function<void()> OnRestoreButton;   // GraphicControl15
    std::function<void()> OnCloseButton;     // GraphicControl11
    std::function<void(GameMenuItem item)> OnMenuItem;  // chosen in either menu
    std::function<void()> OnTrayIconClick;              // TrayIcon1, left button
    // The tray that showed TrayIcon1 went away (its panel quit or
    // restarted): a window hidden to it has no way back left.
    std::function<void()> OnTrayLost;
  };
  Events events;

  virtual ~GameView() = default;
  virtual WebBrowser& Browser() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  // Outer bounds on the screen.  The minimum size applies to every size
  // given, and a change of size raises OnResize before the call returns.
  virtual void SetBounds(const Rect& bounds) = 0;
  // The same without moving: a window never placed is centred when first
  // shown.
  virtual void SetSize(int width, int height) = 0;
  virtual Rect Bounds() const = 0;
  // Panel2, the content panel below the title bar, at the current bounds.
  virtual Size ContentSize() const = 0;
  virtual void Minimize() = 0;
  virtual bool Minimized() const = 0;
  // Starts the system's move loop from the press being reported.
  virtual void BeginMoveDrag() = 0;
  // Repaints the whole window at once.
  virtual void Repaint() = 0;
  // Invalidates the title bar and repaints it at once.
  virtual void RefreshTitleBar() = 0;

  virtual void SetMaximizeButtonVisible(bool visible) = 0;  // GraphicControl12
  virtual void SetRestoreButtonVisible(bool visible) = 0;   // GraphicControl15
  // Label1, the page title in the bar.  Text is shown as plain text.
  virtual void SetTitleText(const std::string& text) = 0;
  virtual void SetTitleVisible(bool visible) = 0;

  virtual void SetMenuCaption(GameMenuItem item, const std::string& caption) = 0;
  virtual void SetMenuItemVisible(GameMenuItem item, bool visible) = 0;

  // GraphicControl13's outer bounds on the screen.
  virtual Rect MinimizeButtonScreenBounds() const = 0;
  // PopupMenu1 with its top-left corner at a point of the screen.
  virtual void PopupMenu1At(int x, int y) = 0;
  // TrayIcon1, hidden at first; its right button opens PopupMenu2.
  virtual void SetTrayIconVisible(bool visible) = 0;
  virtual bool TrayIconVisible() const = 0;
  // Whether the desktop shows tray icons at this moment.  Many do not (a
  // stock GNOME session, a bare window manager), and there a window hidden
  // to the tray could never be brought back.
  virtual bool HasTray() const = 0;
  // A modal question owned by the window, with the buttons Yes and No and
  // Yes the default, no icon; true when the answer is Yes.
  virtual bool AskYesNo(const std::string& message, const std::string& title) = 0;
  // The browser's in-place active object (null when none can be had) and
  // its key translation, by which the page's own accelerators see a key.
  virtual void* QueryInPlaceActiveObject() = 0;
  virtual void TranslateAccelerator(void* object, const Message& msg) = 0;
};

}  // namespace zarvok
