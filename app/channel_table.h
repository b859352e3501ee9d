// The compiled-in channel table: one row per partner portal, with the login
// page the launcher opens and the four portal links behind its buttons.  The
// rows come from a tab-separated table file checked and turned into C++ at
// build time (scripts/gen_channel_table.py), so every executable carries all
// of them and a broken file stops the build instead of a player's launcher.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zarvok {

struct ChannelProfile {
  std::int32_t channel;
  std::string_view LoginPage;
  std::string_view OfficialSiteLink;
  std::string_view RechargeLink;
  std::string_view ServiceLink;
  std::string_view ForumLink;
};

// Every row, in the order of the table file.
std::span<const ChannelProfile> ChannelTable();

// The row of a channel, or nullptr for test mode (0) and any number the
// table does not hold.
const ChannelProfile* FindChannelProfile(std::int32_t channel);

enum class LinkKind { OfficialSite, Recharge, Service, Forum };

std::string_view LinkOf(const ChannelProfile& profile, LinkKind kind);

// The script a portal button runs in the login page.  The link goes in as
// stored, unescaped: portal operators write the table and some of their
// links rely on characters a quoting step would change.
std::string PortalLinkScript(std::string_view link);

}  // namespace zarvok
