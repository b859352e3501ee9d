/*
 * Storage and start values of the shared program state: channel 0, nothing handed off.
 */
#include "app/program_values.h"

namespace zarvok {

std::int32_t ChannelId = 0;
bool FirstBlankPending = true;
bool GameHandedOff = false;

}  // namespace zarvok
