/*
 * Finds the primary monitor, falling back to the first, fills area with its whole geometry, and
 * returns false when neither exists.
 */
#include "platform/gtk/gtk_screen.h"

namespace zarvok::gtk {

bool PrimaryScreenArea(GtkWidget* widget, GdkRectangle& area) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return false;
  gdk_monitor_get_geometry(monitor, &area);
  return true;
}

}  // namespace zarvok::gtk
