// The screen the program's windows are placed on.
#pragma once
#include <gtk/gtk.h>

namespace zarvok::gtk {

// The whole area of the primary monitor (of the first one when none is
// primary), panels included: windows are centred on the screen, not on the
// work area a panel leaves.  False when the display has no monitor.
bool PrimaryScreenArea(GtkWidget* widget, GdkRectangle& area);

}  // namespace zarvok::gtk
