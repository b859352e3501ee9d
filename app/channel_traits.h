// What a channel changes in the program's behaviour, beside the addresses
// of the channel table.  Most portals change nothing; the few that do are
// rows of one table (channel_traits.cpp), so that a reader finds every
// per-channel difference of the launcher and the game window in one place
// and the code asks for a behaviour, not for a channel number.
//
// Unlike the channel table this is not data a portal operator edits: each
// row is behaviour a portal's pages were built against, fixed in the code.
#pragma once
#include <cstdint>
#include <span>

namespace zarvok {

// Which addresses the launcher's browser hands to the game window, and so
// which of the hand-off sequences of the login navigation runs.
enum class HandOffRule {
  // The game's short code anywhere in an address, before navigation (the
  // whole navigation is handed over) and after completion (its address).
  GameShortCode,
  // The client marker before navigation, as a plain address; the game scheme
  // marker after completion.
  ClientMarker,
  // The game scheme marker, else open mode, before navigation; the game
  // scheme marker after completion.
  GameSchemeOrOpenMode,
};

// What the launcher's creation handler opens.
enum class StartPage {
  // Test mode: the blank page, with the address field and Go shown.
  TestControls,
  // The row's LoginPage as stored.
  LoginPage,
  // The row's LoginPage with the adapter identifier appended.
  LoginPageWithAdapter,
};

// What a hand-off does to the game window's menus.
enum class MenuChange {
  Unchanged,
  HideCacheItem,      // N3 hidden
  SetNarrowCaptions,  // the five captions set again from narrow text
};

// The question the game window asks before the program ends.
enum class ExitQuestion {
  NoQuestion,    // the exit sequence runs at once
  ChineseTexts,  // the captions of Label3 and Label2
  EnglishTexts,
};

// A default member value is the common behaviour; a row names only what its
// channel changes.
struct ChannelTraits {
  std::int32_t channel = 0;
  StartPage start_page = StartPage::LoginPage;
  // The launcher's caption is set to the game title after the login page.
  bool sets_game_title_caption = false;
  bool places_desktop_shortcut = true;
  // The page's root element loses its scroll bars on every download.
  bool hides_root_overflow = false;
  HandOffRule hand_off = HandOffRule::GameSchemeOrOpenMode;
  // The game window acts as if every game address held "windowsize=max"
  // and "titlemode=hide".
  bool forces_window_options = false;
  MenuChange menu_after_navigation = MenuChange::Unchanged;  // LoadGameNavigation
  MenuChange menu_after_url = MenuChange::HideCacheItem;     // LoadGameUrl
  ExitQuestion exit_question = ExitQuestion::EnglishTexts;

  bool operator==(const ChannelTraits&) const = default;
};

// The row of a channel; a channel without a row of its own (every channel
// of the table without quirks, and any number outside it) gets the common
// behaviour.
ChannelTraits TraitsOf(std::int32_t channel);

// The rows with a behaviour of their own, in channel order.
std::span<const ChannelTraits> ChannelTraitsTable();

}  // namespace zarvok
