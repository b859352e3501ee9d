// The windows a page opens with window.open or a link to a new window: the
// portal's own pages (official site, recharge, service, forum).  Each is a
// plain browser window that shares the launcher's web process and cookies,
// so the player stays logged in, and closes with its window's close button.
#pragma once
#include <webkit2/webkit2.h>

namespace zarvok::gtk {

// Handler of a view's "create" signal: makes the new view in a window of
// its own, shown once the page asks for it.  The window frees itself.
// As browsers do, one action of the player opens one window at most: a page
// that calls window.open in a loop from one click gets the first window
// only.  The engine lets a page open windows only while it handles the
// player's input (or a script the launcher runs for a button).
GtkWidget* CreatePopupView(WebKitWebView* opener, WebKitNavigationAction* action);

// For the application's event filter: a press of a key or a mouse button,
// each of which may open one window.
void NotePlayerAction();

}  // namespace zarvok::gtk
