// The game window's frame, title bar and its two window modes.
#include "game/game_form.h"

#include <cstdint>

#include "app/url_text.h"

namespace zarvok {

TForm2::TForm2(Desktop& desktop, Forms& forms)
    : desktop_(desktop), forms_(forms), view_(desktop.CreateGameView()) {
  FLastTitlePaint = 0;
  FGameStarted = false;

  auto& ev = view_->events;
  ev.OnResize = [this] { FormResize(); };
  ev.OnNcHitTest = [this](std::int16_t x, std::int16_t y) { return WndProc(x, y); };
  ev.OnTitleBarMouseDown = [this](MouseButton b) { Panel1MouseDown(b); };
  ev.OnTitleBarDblClick = [this] { Panel1DblClick(); };
  ev.OnTitleBarPaint = [this] { Panel1WindowProc(PanelMessage::Paint); };
  ev.OnTitleBarEnter = [this] { Panel1Enter(); };
  ev.OnMinimizeButton = [this] { GraphicControl13Click(); };
  ev.OnMaximizeButton = [this] { GraphicControl12Click(); };
  ev.OnRestoreButton = [this] { GraphicControl15Click(); };

  auto& browser = WebBrowser1().events;
  browser.OnDocumentComplete = [this](const std::string& u) { WebBrowser1DocumentComplete(u); };
  browser.OnDownloadComplete = [this] { WebBrowser1DownloadComplete(); };
  ConnectKeysMenusAndExit();

  FormCreate();
}

Size TForm2::RestoredSize() const {
  // Each product in extended precision, truncated toward zero: with the
  // single-precision 0.8 this is what makes 1366 give 1092, not 1093.
  const auto scale = [this](std::int32_t v) {
    return static_cast<int>(static_cast<long double>(v) * static_cast<long double>(FSizeFactor));
  };
  return {scale(FWorkAreaWidth), scale(FWorkAreaHeight)};
}

void TForm2::FormCreate() {
  FMaximized = false;
  const Rect wa = desktop_.WorkArea();
  FWorkAreaWidth = wa.width;
  FWorkAreaHeight = wa.height;
  FSizeFactor = 0.8f;
  const Size s = RestoredSize();
  view_->SetSize(s.width, s.height);
  view_->SetRestoreButtonVisible(false);
  WebBrowser1().SetVisible(false);
  WebBrowser1().Navigate(kBlankPage);
}

void TForm2::FormResize() {
  view_->Repaint();
  FitBrowser();
}

// The browser overhangs the content panel by 3 pixels on every side, so that
// its own edge never shows.
void TForm2::FitBrowser() {
  const Size panel = view_->ContentSize();
  WebBrowser1().SetBounds({-3, -3, panel.width + 6, panel.height + 6});
}

void TForm2::SetWindowMode(TGameWindowMode mode) {
  bool restore = false, maximize = false;
  switch (mode) {
    case gwmRestore: restore = true; break;
    case gwmMaximize: maximize = true; break;
    case gwmToggle:
      restore = FMaximized;
      maximize = !FMaximized;
      break;
    default: break;
  }
  if (restore) {
    FMaximized = false;
    const Size s = RestoredSize();
    view_->SetSize(s.width, s.height);
    // Centred on what the window took after its minimum size, measured from
    // the screen origin rather than the work area's corner.
    Rect b = view_->Bounds();
    b.left = static_cast<int>(static_cast<long double>(FWorkAreaWidth - b.width) * 0.5L);
    b.top = static_cast<int>(static_cast<long double>(FWorkAreaHeight - b.height) * 0.5L);
    view_->SetBounds(b);
  } else if (maximize) {
    FMaximized = true;
    view_->SetBounds({0, 0, FWorkAreaWidth, FWorkAreaHeight});
  }
  view_->SetMaximizeButtonVisible(!FMaximized);
  view_->SetRestoreButtonVisible(FMaximized);
  const Size panel = view_->ContentSize();
  BrowserBounds bb = WebBrowser1().Bounds();
  bb.width = panel.width + 6;
  bb.height = panel.height + 6;
  WebBrowser1().SetBounds(bb);
}

HitArea TForm2::WndProc(std::int16_t x, std::int16_t y) const {
  return GameHitTest(x, y, view_->Bounds(), FMaximized);
}

// Each paint of the title bar forces one complete repaint of it, at most
// once per 100 ms; the forced repaint's own paint comes too soon to force
// another.
void TForm2::Panel1WindowProc(PanelMessage msg) {
  if (msg != PanelMessage::Paint) return;
  const std::int32_t tick = desktop_.TickCount();
  // tick - 100 wraps as the 32-bit counter does, then compares signed.
  const auto earlier = static_cast<std::int32_t>(static_cast<std::uint32_t>(tick) - 100u);
  if (earlier < FLastTitlePaint) return;
  FLastTitlePaint = tick;
  view_->RefreshTitleBar();
}

// Only a restored window moves; a maximised one stays where its mode put it.
void TForm2::Panel1MouseDown(MouseButton button) {
  if (!FMaximized && button == MouseButton::Left) view_->BeginMoveDrag();
}

void TForm2::Panel1DblClick() { SetWindowMode(gwmToggle); }

void TForm2::Panel1Enter() { FitBrowser(); }

void TForm2::GraphicControl13Click() { view_->Minimize(); }

void TForm2::GraphicControl12Click() { SetWindowMode(gwmMaximize); }

void TForm2::GraphicControl15Click() { SetWindowMode(gwmRestore); }

}  // namespace zarvok
