/*
 * Finds a channel's row by scanning the table, picks one of its four portal links by kind, and
 * wraps a link in a window.open call.
 */
#include "app/channel_table.h"

namespace zarvok {

const ChannelProfile* FindChannelProfile(std::int32_t channel) {
  for (const auto& row : ChannelTable())
    if (row.channel == channel) return &row;
  return nullptr;
}

std::string_view LinkOf(const ChannelProfile& profile, LinkKind kind) {
  switch (kind) {
    case LinkKind::OfficialSite:
      return profile.OfficialSiteLink;
    case LinkKind::Recharge:
      return profile.RechargeLink;
    case LinkKind::Service:
      return profile.ServiceLink;
    case LinkKind::Forum:
      return profile.ForumLink;
  }
  // Reached only by a value cast outside the enum; it yields an empty link.
  return {};
}

std::string PortalLinkScript(std::string_view link) {
  std::string script = "window.open('";
  script += link;
  script += "','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');";
  return script;
}

}  // namespace zarvok
