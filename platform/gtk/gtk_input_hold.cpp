/*
 * Holds back the player's input while a wait spins the main loop, then returns it to the queue in
 * order once the outermost wait ends; HoldForLater keeps events only while WaitUntil's counter is
 * nonzero.
 */
#include "platform/gtk/gtk_input_hold.h"

#include <vector>

namespace zarvok::gtk {
namespace {

// Nesting depth of WaitUntil; held events replay only at zero, so an inner wait never releases
// input meant for after the outer one.
int waits = 0;
std::vector<GdkEvent*> held;

bool IsInput(const GdkEvent* event) {
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_DELETE:  // a close box is the player's too
      return true;
    default:
      return false;
  }
}

}  // namespace

bool HoldForLater(GdkEvent* event) {
  if (waits == 0 || !IsInput(event)) return false;
  held.push_back(gdk_event_copy(event));
  return true;
}

bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  bool timed_out = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(timeout_ms),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  ++waits;
  while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
  --waits;
  // A fired timer already removed itself by returning G_SOURCE_REMOVE.
  if (!timed_out) g_source_remove(timer);
  if (waits == 0 && !held.empty()) {
    // Back into the queue in their order; the filter sees them then.
    std::vector<GdkEvent*> replay;
    replay.swap(held);
    for (GdkEvent* e : replay) {
      gdk_event_put(e);
      gdk_event_free(e);
    }
  }
  // Re-checked, so a condition met just as the timer fired still counts.
  return done();
}

}  // namespace zarvok::gtk
