// The game window's message filter: Ctrl+N kept from the browser, keys for
// the page given to it as a dialog would, F5 and F9 taken for the window,
// and right buttons kept from the page.
#include "game/game_form.h"

namespace zarvok {
namespace {

bool IsRightButtonOrContextMenu(MessageKind kind) {
  switch (kind) {
    case MessageKind::ContextMenu:
    case MessageKind::NcRButtonDown:
    case MessageKind::NcRButtonDblClk:
    case MessageKind::RButtonDown:
    case MessageKind::RButtonDblClk:
      return true;
    default:
      return false;
  }
}

}  // namespace

// What the system's dialog handling does with the browser's window as the
// dialog: a key aimed inside the browser goes to it there and then and
// counts as processed; any other is not its business.
bool TForm2::IsDialogMessage(const Message& msg) {
  if (!WebBrowser1().Contains(msg.target)) return false;
  desktop_.DispatchMessage(msg);
  return true;
}

void TForm2::AEMessage(const Message& msg, bool& handled) {
  if (msg.kind == MessageKind::KeyDown) {
    if (!msg.released && msg.ctrl_down && msg.key == vk::N) {
      handled = true;
      return;
    }
    handled = IsDialogMessage(msg);
    if (handled && !WebBrowser1().Busy() && !FInPlaceActiveObject) {
      FInPlaceActiveObject = view_->QueryInPlaceActiveObject();
      // Only the key-down on which the object is obtained is translated.
      if (FInPlaceActiveObject && msg.key != vk::Back && msg.key != vk::Left &&
          msg.key != vk::Right)
        view_->TranslateAccelerator(FInPlaceActiveObject, msg);
    }
    switch (msg.key) {
      case vk::Return:
        handled = false;
        break;
      case vk::F5:
        RefreshGame();
        handled = true;
        break;
      case vk::F9:
        if (FGameStarted) {
          if (ShownOnDesktop())
            HideToTray();
          else
            ShowFromTray();
          handled = true;
        }
        break;
      default:
        break;
    }
  }
  if (IsRightButtonOrContextMenu(msg.kind) && WebBrowser1().Contains(msg.target)) handled = true;
}

}  // namespace zarvok
