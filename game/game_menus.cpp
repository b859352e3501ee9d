// The title bar's menu PopupMenu1, the tray icon TrayIcon1 with its menu
// PopupMenu2, and hiding the game window to the tray and back.
#include "cache/clean_cache.h"
#include "game/game_form.h"

namespace zarvok {
namespace {

// PopupMenu1 opens this far left of and below the minimise button.
constexpr int kMenuLeftOfMinimize = 150, kMenuBelowMinimize = 20;
// The cache dialog opens this far left of the window's right edge and
// below its top, whatever the window mode.
constexpr int kCacheDialogFromRight = 360, kCacheDialogFromTop = 50;

}  // namespace

void TForm2::ConnectKeysMenusAndExit() {
  auto& ev = view_->events;
  ev.OnMenuButton = [this] { GraphicControl14Click(); };
  ev.OnCloseButton = [this] { GraphicControl11Click(); };
  // A close request of the system (Alt+F4, the taskbar's Close) asks as
  // the close button does: hiding would leave a running game with no
  // window and no tray icon.
  ev.OnCloseRequest = [this] { ConfirmExit(); };
  ev.OnTrayIconClick = [this] { TrayIcon1Click(); };
  ev.OnTrayLost = [this] {
    if (!view_->Visible()) ShowFromTray();
  };
  ev.OnMenuItem = [this](GameMenuItem item) {
    switch (item) {
      case GameMenuItem::N1: N1Click(); break;
      case GameMenuItem::N2: N2Click(); break;
      case GameMenuItem::N3: N3Click(); break;
      case GameMenuItem::N4: N4Click(); break;
      case GameMenuItem::N5: N5Click(); break;
      case GameMenuItem::N6: N6Click(); break;
      case GameMenuItem::N7: N7Click(); break;
    }
  };
}

void TForm2::GraphicControl14Click() {
  const Rect minimize = view_->MinimizeButtonScreenBounds();
  view_->PopupMenu1At(minimize.left - kMenuLeftOfMinimize, minimize.top + kMenuBelowMinimize);
}

// With no tray on the desktop the window is minimised instead of hidden, so
// that it stays on the taskbar and the game is never left without a window.
void TForm2::HideToTray() {
  if (!view_->HasTray()) {
    view_->Minimize();
    return;
  }
  view_->Hide();
  view_->SetTrayIconVisible(true);
}

// Where hiding minimises, F9 on the minimised window brings it back as F9
// on a hidden one does.
bool TForm2::ShownOnDesktop() const {
  return view_->Visible() && (view_->HasTray() || !view_->Minimized());
}

void TForm2::ShowFromTray() {
  view_->Show();
  view_->SetTrayIconVisible(false);
}

void TForm2::N1Click() { RefreshGame(); }

void TForm2::N2Click() {
  if (!view_->HasTray()) {
    view_->Minimize();
    return;
  }
  view_->SetTrayIconVisible(true);
  view_->Hide();
}

void TForm2::N3Click() {
  if (!forms_.Form3) return;
  const Rect b = view_->Bounds();
  // The dialog's answer is of no interest; the window waits until it closes.
  forms_.Form3->ShowModalAt(b.left + b.width - kCacheDialogFromRight, b.top + kCacheDialogFromTop);
}

void TForm2::N4Click() { SetWindowMode(gwmRestore); }

void TForm2::N5Click() { ConfirmExit(); }

void TForm2::N6Click() { ExitSequence(); }

void TForm2::N7Click() { ShowFromTray(); }

void TForm2::TrayIcon1Click() { ShowFromTray(); }

}  // namespace zarvok
