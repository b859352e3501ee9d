// The system's message box on GTK: a modal dialog with a loop of its own.
// The application's event filter sees nothing of what that loop dispatches,
// as the application's message hook sees nothing of a message box's loop:
// while a question stands, no hot key acts behind it.
#pragma once
#include <gtk/gtk.h>

namespace zarvok::gtk {

// Runs the dialog until it is answered or closed; returns its response.
gint RunMessageBox(GtkDialog* dialog);

// For the application's event filter: whether a message box's loop runs,
// so that the event goes straight to GTK.
bool InMessageBoxLoop();

}  // namespace zarvok::gtk
