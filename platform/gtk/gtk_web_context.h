// The one web context that every browser of the program shares: launcher,
// game window and portal popups see the same cookies and storage, so a login
// made in the launcher carries over into the game and survives a restart.
#pragma once
#include <webkit2/webkit2.h>

namespace zarvok::gtk {

// Created on first use, with the web process sandbox on and its data under
// the user's XDG data and cache folders.
WebKitWebContext* SharedWebContext();

}  // namespace zarvok::gtk
