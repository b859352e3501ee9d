#include "platform/gtk/gtk_first_frame.h"

// A window that is just being mapped has nothing on screen that a half-drawn
// frame could flicker over, so its first frame needs no offscreen buffer.
// The buffer is a window-sized pixmap that the X server allocates, fills and
// copies; on a software server (Xvfb, remote and virtual displays) that is a
// large part of showing the game window, and the toolkit's next round trip to
// the server waits for it while the game page's first response is pending.

namespace zarvok::gtk {
namespace {

constexpr const char* kPendingKey = "zarvok-first-frame-pending";

void SetBuffered(GtkWidget* w, bool buffered) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(w, buffered);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

gboolean Rebuffer(gpointer data) {
  auto* w = static_cast<GtkWidget*>(data);
  g_object_set_data(G_OBJECT(w), kPendingKey, nullptr);
  SetBuffered(w, true);
  return G_SOURCE_REMOVE;
}

gboolean OnFirstDraw(GtkWidget* w, cairo_t*, gpointer) {
  g_signal_handlers_disconnect_by_func(w, reinterpret_cast<gpointer>(&OnFirstDraw), nullptr);
  // Not here: the toolkit reads the mode again when it ends this very frame.
  g_idle_add_full(G_PRIORITY_HIGH_IDLE, Rebuffer, g_object_ref(w), g_object_unref);
  return FALSE;
}

}  // namespace

void DrawFirstFrameDirect(GtkWidget* toplevel) {
  if (gtk_widget_get_mapped(toplevel) || g_object_get_data(G_OBJECT(toplevel), kPendingKey))
    return;
  g_object_set_data(G_OBJECT(toplevel), kPendingKey, GINT_TO_POINTER(1));
  SetBuffered(toplevel, false);
  g_signal_connect_after(toplevel, "draw", G_CALLBACK(OnFirstDraw), nullptr);
}

}  // namespace zarvok::gtk
