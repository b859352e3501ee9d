// Channels picked by what they do.  Which channel has which quirk is
// checked once, by the behaviour table's own test; the behaviour tests ask
// for "a channel that leaves without asking", so they keep testing the
// behaviour if a quirk moves to another channel.
#pragma once
#include <cstdint>
#include <stdexcept>

#include "app/channel_table.h"
#include "app/channel_traits.h"

namespace zarvok {

// The first channel of the channel table whose traits pass `wanted`.
template <class Wanted>
std::int32_t ChannelWhere(Wanted wanted) {
  for (const ChannelProfile& row : ChannelTable())
    if (wanted(TraitsOf(row.channel))) return row.channel;
  throw std::logic_error("no channel of the table has the traits asked for");
}

// A channel of the table with none of the quirks.
inline std::int32_t CommonChannel() {
  return ChannelWhere(
      [](const ChannelTraits& t) { return t == ChannelTraits{.channel = t.channel}; });
}

}  // namespace zarvok
