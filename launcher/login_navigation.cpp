// The launcher's navigation rules: recognising the portal's game start and
// handing it to the game window, and the first blank page's placeholder.
#include <string>

#include "app/channel_traits.h"
#include "app/program_values.h"
#include "app/url_text.h"
#include "game/game_form.h"
#include "launcher/enter_form.h"

namespace zarvok {
namespace {

constexpr const char* kGameShortCode = "zarvok";
constexpr const char* kClientMarker = "client=pc";
constexpr const char* kGameSchemeMarker = "lient://loadgame|";
constexpr const char* kOpenModeMarker = "openmode=1";
// The game address follows a one-character scheme head and the marker.
constexpr std::size_t kGameAddressStart = 19;

// A game start whose address the game window would not load (a javascript:,
// file: or data: address, or none at all) is dropped: handing it over
// would only leave the player in front of an empty game window, with the
// portal gone.
bool Refused(const std::string& game_address, bool& cancel) {
  if (IsGameAddress(game_address)) return false;
  cancel = true;
  return true;
}

// Whether an address carries what this channel's rule hands to the game
// window, before or after its navigation.
bool MayStartGame(HandOffRule rule, const std::string& text) {
  switch (rule) {
    case HandOffRule::GameShortCode: return TextContains(text, kGameShortCode);
    case HandOffRule::ClientMarker: return TextContains(text, kClientMarker);
    default: break;
  }
  return TextContains(text, kGameSchemeMarker) || TextContains(text, kOpenModeMarker);
}

}  // namespace

// The game window is built while the loop is idle, after the launcher's
// first page.  A game start that comes sooner (a portal that sends a player
// still logged in straight on) has it built at once.
TForm2* TForm1::GameWindowFor(const std::string& text) {
  if (!forms_.Form2 && MayStartGame(TraitsOf(ChannelId).hand_off, text))
    desktop_.RunIdleStepsNow();
  return forms_.Form2;
}

void TForm1::WebBrowser1BeforeNavigate2(NavigationRequest& req, bool& cancel) {
  const std::string text = ToNarrowText(req.url);
  TForm2* game = GameWindowFor(text);
  if (!game) return;
  WebBrowser& browser = WebBrowser1();

  // The four hand-offs look alike but differ in the order of their steps
  // (stop, blank page, cancel, hide, show, hand over) and in what they hand
  // over.  Each order is the one its portals were built against: a portal's
  // scripts may still run between two steps, so keep every order as it is.
  // Which of them a channel uses is its hand-off rule (app/channel_traits.cpp).
  const HandOffRule rule = TraitsOf(ChannelId).hand_off;
  if (rule == HandOffRule::GameShortCode) {
    if (!TextContains(text, kGameShortCode)) return;
    if (Refused(FromNarrowText(text), cancel)) return;
    browser.Stop();
    cancel = true;
    GameHandedOff = true;
    game->View().Show();
    view_->Hide();
    req.url = FromNarrowText(text);
    game->LoadGameNavigation(ChannelId, req);
  } else if (rule == HandOffRule::ClientMarker) {
    if (!TextContains(text, kClientMarker)) return;
    if (Refused(FromNarrowText(text), cancel)) return;
    browser.Stop();
    browser.Navigate(kBlankPage);
    cancel = true;
    GameHandedOff = true;
    game->View().Show();
    view_->Hide();
    req.url = FromNarrowText(text);
    game->LoadGameUrl(ChannelId, FromNarrowText(text));
  } else if (TextContains(text, kGameSchemeMarker)) {
    if (Refused(FromNarrowText(FromCharacter(text, kGameAddressStart)), cancel)) return;
    browser.Navigate(kBlankPage);
    browser.Stop();
    cancel = true;
    GameHandedOff = true;
    view_->Hide();
    game->View().Show();
    req.url = FromNarrowText(FromCharacter(text, kGameAddressStart));
    game->LoadGameNavigation(ChannelId, req);
  } else if (TextContains(text, kOpenModeMarker)) {
    if (Refused(FromNarrowText(text), cancel)) return;
    cancel = true;
    GameHandedOff = true;
    browser.Navigate(kBlankPage);
    browser.Stop();
    view_->Hide();
    game->View().Show();
    req.url = FromNarrowText(text);
    game->LoadGameUrl(ChannelId, FromNarrowText(text));
  }
}

void TForm1::WebBrowser1NavigateComplete2(const std::string& url) {
  const std::string text = ToNarrowText(url);
  if (FirstBlankPending && text == kBlankPage) {
    RunPageScript(
        "document.write('<p align=\"center\"><font color=\"#cccccc\">loading\u2026\u2026</font></p>')");
    RunPageScript("document.body.style.backgroundColor='#0e0905';");
    RunPageScript("document.body.scroll='no';");
    FirstBlankPending = false;
    return;
  }
  TForm2* game = GameWindowFor(text);
  if (!game) return;
  WebBrowser& browser = WebBrowser1();
  if (TraitsOf(ChannelId).hand_off == HandOffRule::GameShortCode) {
    if (!TextContains(text, kGameShortCode) || !IsGameAddress(FromNarrowText(text))) return;
    browser.Stop();
    view_->Hide();
    game->View().Show();
    game->LoadGameUrl(ChannelId, FromNarrowText(text));
  } else if (TextContains(text, kGameSchemeMarker)) {
    if (!IsGameAddress(FromNarrowText(FromCharacter(text, kGameAddressStart)))) return;
    browser.Navigate(kBlankPage);
    browser.Stop();
    view_->Hide();
    game->View().Show();
    game->LoadGameUrl(ChannelId, FromNarrowText(FromCharacter(text, kGameAddressStart)));
  }
}

}  // namespace zarvok
