// How desktops know this program: one identity per channel, so that two
// channels installed side by side keep their own entries, icons and windows.
#pragma once
#include <cstdint>
#include <string>

namespace zarvok {

// Reverse-DNS application id: the Wayland app id, the X11 window class, the
// desktop entry's and the AppStream component's base name, and the icon name.
std::string AppId(std::int32_t channel);

// The installed executable's name for the channel.
std::string InstalledExecutableName(std::int32_t channel);

}  // namespace zarvok
