// The game window's side of the hand-off: loading the game page with the
// options its address carries, the per-channel menu changes, the reload,
// and what every completed document of the game page goes through.
#include <string>

#include "app/channel_traits.h"
#include "app/url_text.h"
#include "game/game_form.h"

namespace zarvok {
namespace {

constexpr const char* kMaximizeOption = "windowsize=max";
constexpr const char* kHideTitleOption = "titlemode=hide";

// The captions a portal may have set again arrive as narrow text in the
// system's code page.  On Linux that code page is UTF-8, so these are the
// UTF-8 bytes, and they come out as the layout's captions, as they do on a
// Chinese system.
struct NarrowCaption {
  GameMenuItem item;
  const char* text;
};
constexpr NarrowCaption kNarrowCaptions[] = {
    {GameMenuItem::N1, "刷新"},     {GameMenuItem::N2, "隱藏/顯示"}, {GameMenuItem::N3, "清理快取"},
    {GameMenuItem::N6, "退出"},     {GameMenuItem::N7, "打開"},
};

// One run in the page for the document's reads and writes, in their order.
// The scroll-bar part may throw (the root element has no style, say), which
// ends the run before the border and the title, as it ends the handler.
std::string DocumentScript(bool hide_scroll_bars) {
  std::string s = "(function () {\n  var d = document;\n";
  if (hide_scroll_bars) {
    s +=
        "  var e = String(d.compatMode).toLowerCase() === 'css1compat' ? d.documentElement : "
        "d.body;\n"
        "  if (e !== undefined && e !== null) e.style.overflow = 'hidden';\n";
  }
  s +=
      "  var b = d.body;\n"
      "  if (b && b.style) { b.style.border = 'none'; b.style.borderWidth = ''; }\n"
      "  return String(d.title);\n"
      "})()";
  return s;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

// The scheme is the text before the first colon, so an address that starts
// with "http://" is an http address however the rest reads; the engine
// trims blanks and drops tabs and line breaks before it looks, so an address
// with any of those in front is refused rather than second-guessed.
bool IsGameAddress(const std::string& url) {
  return url == kBlankPage || StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

void TForm2::InstallMessageFilter() {
  desktop_.SetMessageHook([this](const Message& m, bool& h) { AEMessage(m, h); });
}

void TForm2::SetNarrowMenuCaptions() {
  for (const auto& c : kNarrowCaptions) view_->SetMenuCaption(c.item, FromNarrowText(c.text));
}

void TForm2::ApplyMenuChange(MenuChange change) {
  switch (change) {
    case MenuChange::Unchanged:
      return;
    case MenuChange::HideCacheItem:
      view_->SetMenuItemVisible(GameMenuItem::N3, false);
      return;
    case MenuChange::SetNarrowCaptions:
      SetNarrowMenuCaptions();
      return;
  }
}

// Plain substring tests anywhere in the address: an option inside another
// parameter's value counts, capitals do not.
void TForm2::ApplyWindowOptions(const std::string& url) {
  if (TraitsOf(FChannel).forces_window_options) {
    view_->SetTitleVisible(false);
    SetWindowMode(gwmMaximize);
    return;
  }
  if (TextContains(url, kMaximizeOption)) SetWindowMode(gwmMaximize);
  if (TextContains(url, kHideTitleOption)) view_->SetTitleVisible(false);
}

// An address that is not a game address leaves the window as it was: not
// loaded, no options, no menu changes, the game not started by it.
void TForm2::LoadGameNavigation(std::int32_t channel, const NavigationRequest& request) {
  if (!IsGameAddress(request.url)) return;
  InstallMessageFilter();
  FChannel = channel;
  FGameStarted = true;
  // The full form repeats the request with its method, body and headers.
  WebBrowser1().Navigate(request);
  ApplyWindowOptions(request.url);
  ApplyMenuChange(TraitsOf(FChannel).menu_after_navigation);
}

void TForm2::LoadGameUrl(std::int32_t channel, const std::string& url) {
  if (!IsGameAddress(url)) return;
  InstallMessageFilter();
  FChannel = channel;
  WebBrowser1().Navigate(url);
  FGameStarted = true;
  ApplyWindowOptions(url);
  ApplyMenuChange(TraitsOf(FChannel).menu_after_url);
}

// A plain navigation to the current address: a page reached by a POST comes
// back as a GET, without its body.
void TForm2::RefreshGame() {
  const std::string location = WebBrowser1().LocationURL();
  // The page may have gone somewhere the game window would not have loaded.
  if (TextContains(location, kBlankPage) || !IsGameAddress(location)) return;
  WebBrowser1().Navigate(location);
}

void TForm2::WebBrowser1DocumentComplete(const std::string&) {
  // The blank page loaded at creation completes before any game exists.
  if (!FGameStarted) return;
  WebBrowser1().SetVisible(true);
  const bool hide_scroll_bars = !WebBrowser1().Busy();
  WebBrowser1().ExecScript(DocumentScript(hide_scroll_bars),
                           [this, hide_scroll_bars](const ScriptResult& r) {
                             // A failed scroll-bar step ends the handler there;
                             // no document at all still leaves the focus set.
                             if (!r.ok && hide_scroll_bars) return;
                             WebBrowser1().Focus();
                             if (!r.ok) return;
                             view_->SetTitleText(FromNarrowText(ToNarrowText(r.value)));
                           });
}

void TForm2::WebBrowser1DownloadComplete() {
  if (FGameStarted) FitBrowser();
}

}  // namespace zarvok
