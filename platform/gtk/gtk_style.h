// Plain CSS for the windows' fixed colours and measures.
#pragma once
#include <gtk/gtk.h>

namespace zarvok::gtk {

// For one widget only.
void StyleWidget(GtkWidget* widget, const char* css);
// For every widget on the screen of widget; the CSS selects by name.
void StyleScreen(GtkWidget* widget, const char* css);

}  // namespace zarvok::gtk
