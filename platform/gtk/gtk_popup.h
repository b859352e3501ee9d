// The windows a page opens with window.open or a link to a new window: the
// portal's own pages (official site, recharge, service, forum).  Each is a
// plain browser window that shares the launcher's web process and cookies,
// so the player stays logged in, and closes with its window's close button.
#pragma once
#include <webkit2/webkit2.h>

namespace zarvok::gtk {

// Handler of a view's "create" signal: makes the new view in a window of
// its own, shown once the page asks for it.  The window frees itself.
GtkWidget* CreatePopupView(WebKitWebView* opener, WebKitNavigationAction* action);

}  // namespace zarvok::gtk
