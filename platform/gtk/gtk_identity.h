// How the program starts its toolkit and names itself to the desktop.
#pragma once
#include <string>

namespace zarvok::gtk {

// Picks the display backend, names the program app_id (the Wayland app id,
// the X11 window class and program name, which a desktop matches with the
// entry <app_id>.desktop), starts GTK and gives every window the game's
// icon.  False when no display can be opened.
bool StartToolkit(int* argc, char*** argv, const std::string& app_id);

}  // namespace zarvok::gtk
