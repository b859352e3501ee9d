// Program-wide values shared by the launcher's navigation rules and styling.
#pragma once
#include <cstdint>

namespace zarvok {

// The portal channel this executable serves; 0 is test mode. Assigned once
// while the launcher window is constructed and never changed afterwards.
extern std::int32_t ChannelId;
// The first blank page has not yet received its loading placeholder.
extern bool FirstBlankPending;
// Some navigation has been handed to the game window; never cleared.
extern bool GameHandedOff;

// The channel compiled into this executable (generated per build).
std::int32_t BuildChannel();
// What the test-mode address field holds when the launcher starts.
const char* DefaultTestAddress();

}  // namespace zarvok
