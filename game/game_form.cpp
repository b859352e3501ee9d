#include "game/game_form.h"

namespace zarvok {

TForm2::TForm2(Desktop& desktop, Forms& forms)
    : desktop_(desktop), forms_(forms), view_(desktop.CreateGameView()) {
  FLastTitlePaint = 0;
  FGameStarted = false;
  FormCreate();
}

void TForm2::FormCreate() {
  FMaximized = false;
  const Rect wa = desktop_.WorkArea();
  FWorkAreaWidth = wa.width;
  FWorkAreaHeight = wa.height;
  FSizeFactor = 0.8f;
  // Products in long double, truncated toward zero.
  const auto w = static_cast<std::int32_t>(static_cast<long double>(FWorkAreaWidth) * FSizeFactor);
  const auto h = static_cast<std::int32_t>(static_cast<long double>(FWorkAreaHeight) * FSizeFactor);
  Rect b = view_->Bounds();
  b.width = w;
  b.height = h;
  view_->SetBounds(b);
  view_->SetRestoreButtonVisible(false);
  WebBrowser1().SetVisible(false);
  WebBrowser1().Navigate("about:blank");
}

}  // namespace zarvok
