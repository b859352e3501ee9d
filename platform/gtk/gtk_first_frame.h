// The first frame of a newly shown window, drawn without an offscreen buffer.
#pragma once
#include <gtk/gtk.h>

namespace zarvok::gtk {

// Call just before showing an unmapped toplevel.  Its first frame goes
// straight into the window; buffering returns after that frame.
void DrawFirstFrameDirect(GtkWidget* toplevel);

}  // namespace zarvok::gtk
