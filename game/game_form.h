// TForm2: the borderless game window that hosts the game page.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/channel_traits.h"
#include "app/desktop.h"
#include "app/forms.h"

namespace zarvok {

// Whether the game window loads an address handed to it: a page of the web
// (http or https) or the blank page.  Anything else would run or show in the
// game's origin what the portal, or a frame of another site in it, chose:
// a javascript: address runs with the game's cookies, a file: or data:
// address shows what the page pleases.
bool IsGameAddress(const std::string& url);

enum TGameWindowMode : std::int32_t { gwmRestore = 0, gwmMaximize = 1, gwmToggle = 2 };

// The messages that reach the title bar; only its paints matter here.
enum class PanelMessage { Paint, Other };

class TForm2 {
 public:
  // Builds the window hidden and runs FormCreate.
  TForm2(Desktop& desktop, Forms& forms);

  // --- frame, title bar and sizing ---
  void FormCreate();
  void FormResize();
  void FitBrowser();
  void SetWindowMode(TGameWindowMode mode);
  // WM_NCHITTEST for a point of the window's own frame (x, y on the screen).
  HitArea WndProc(std::int16_t x, std::int16_t y) const;
  void Panel1WindowProc(PanelMessage msg);
  void Panel1MouseDown(MouseButton button);
  void Panel1DblClick();
  void Panel1Enter();
  void GraphicControl13Click();  // minimise
  void GraphicControl12Click();  // maximise
  void GraphicControl15Click();  // restore

  // --- the game page: the launcher's two entries and what follows ---
  void LoadGameNavigation(std::int32_t channel, const NavigationRequest& request);
  void LoadGameUrl(std::int32_t channel, const std::string& url);
  void RefreshGame();
  void WebBrowser1DocumentComplete(const std::string& url);
  void WebBrowser1DownloadComplete();

  // --- hot keys, the two menus and the tray icon ---
  // The application's message filter while the game runs.
  void AEMessage(const Message& msg, bool& handled);
  void GraphicControl14Click();  // menu button: PopupMenu1
  void N1Click();
  void N2Click();
  void N3Click();
  void N4Click();
  void N5Click();
  void N6Click();
  void N7Click();
  void TrayIcon1Click();

  // --- leaving the program ---
  void GraphicControl11Click();  // close button
  void ConfirmExit();

  GameView& View() { return *view_; }
  WebBrowser& WebBrowser1() { return view_->Browser(); }

  bool FMaximized = false;
  std::int32_t FWorkAreaWidth = 0;
  std::int32_t FWorkAreaHeight = 0;
  float FSizeFactor = 0.8f;
  bool FGameStarted = false;
  std::int32_t FChannel = 0;
  std::int32_t FLastTitlePaint = 0;
  // The browser's in-place active object, once obtained; never released.
  void* FInPlaceActiveObject = nullptr;

 private:
  // Width and height of the restored mode, before the minimum size applies.
  Size RestoredSize() const;
  void ApplyWindowOptions(const std::string& url);
  void SetNarrowMenuCaptions();
  void ApplyMenuChange(MenuChange change);
  void InstallMessageFilter();
  void ConnectKeysMenusAndExit();
  bool IsDialogMessage(const Message& msg);
  void HideToTray();
  void ShowFromTray();
  bool ShownOnDesktop() const;
  void ExitSequence();

  Desktop& desktop_;
  Forms& forms_;
  std::unique_ptr<GameView> view_;
};

}  // namespace zarvok
