#include "app/channel_traits.h"

namespace zarvok {
namespace {

using enum HandOffRule;
using enum StartPage;
using enum MenuChange;
using enum ExitQuestion;

// The channels that differ from the common behaviour, and how.
constexpr ChannelTraits kRows[] = {
    {.channel = 0, .start_page = TestControls},
    {.channel = 1, .hand_off = GameShortCode},
    {.channel = 6, .forces_window_options = true},
    {.channel = 10, .hides_root_overflow = true},
    {.channel = 17, .start_page = LoginPageWithAdapter, .hand_off = ClientMarker},
    {.channel = 40, .places_desktop_shortcut = false},
    // The cache item goes after either kind of hand-off, and leaving never asks.
    {.channel = 887, .menu_after_navigation = HideCacheItem, .exit_question = NoQuestion},
    // The cache item stays; the captions are set again instead.
    {.channel = 974,
     .sets_game_title_caption = true,
     .menu_after_navigation = SetNarrowCaptions,
     .menu_after_url = SetNarrowCaptions,
     .exit_question = ChineseTexts},
    {.channel = 989, .exit_question = ChineseTexts},
};

}  // namespace

ChannelTraits TraitsOf(std::int32_t channel) {
  for (const ChannelTraits& row : kRows)
    if (row.channel == channel) return row;
  return {.channel = channel};
}

std::span<const ChannelTraits> ChannelTraitsTable() { return kRows; }

}  // namespace zarvok
