// Waiting for the web engine inside an event handler.  The engine answers
// requests such as a website-data fetch only through the main loop, so a
// handler that must have the answer before it goes on runs the loop itself.
// A player's input that arrives meanwhile is held back and replayed once the
// wait is over, as a system that blocks in the handler would queue it: no
// handler runs twice at once, and no click or key is lost.
#pragma once
#include <gtk/gtk.h>

#include <functional>

namespace zarvok::gtk {

// Runs the main loop until done() holds or timeout_ms have passed; returns
// done().
bool WaitUntil(const std::function<bool()>& done, int timeout_ms);

// For the application's event filter, first thing: takes an input event
// while a wait runs and returns true; it comes back through the filter
// after the wait.
bool HoldForLater(GdkEvent* event);

}  // namespace zarvok::gtk
