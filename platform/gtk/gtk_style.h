// The program's look on GTK: plain CSS for the windows' fixed colours and
// measures, and the skin every other surface wears.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace zarvok::gtk {

// The skin's colours, taken from the artwork.
namespace skin {
constexpr const char* kPage = "#0e0905";     // the browser well, the pages' own colour
constexpr const char* kGamePage = "#000000"; // the game window's content panel
}  // namespace skin

// For one widget only.
void StyleWidget(GtkWidget* widget, const char* css);
// For every widget on the screen of widget; the CSS selects by name.
void StyleScreen(GtkWidget* widget, const char* css);

// The skin of the program's own menus, dialogs, question boxes, tooltips
// and pop-up windows: dark, in the artwork's colours and font, whatever
// theme the desktop uses.  Once, on the default screen, beneath the
// windows' own CSS.
void InstallSkin();

// What a web view shows before its page paints: the page's colour rather
// than white.
void SetPageColour(WebKitWebView* view, const char* colour);

}  // namespace zarvok::gtk
