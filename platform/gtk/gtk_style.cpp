/*
 * Builds GTK CSS providers and attaches them at three scopes: one widget, every widget on a
 * widget's screen, and the default screen for the dark skin. Per-widget and per-screen CSS goes in
 * at application priority and the skin one step beneath, so the windows' own rules win over the
 * skin and the skin over any theme. Each provider is unreferenced right after it is added, which
 * leaves the style context or the screen as its owner. A separate helper sets a web view's
 * background before its page paints.
 */
#include "platform/gtk/gtk_style.h"

namespace zarvok::gtk {
namespace {

// A length of -1 reads the CSS up to its terminating NUL; no GError is requested.
GtkCssProvider* Provider(const char* css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  // Returns a new reference, which the caller releases once the provider is added.
  return provider;
}

// Above every theme, so that a light desktop theme cannot show through,
// and below the windows' own CSS, which holds the layouts' exact colours.
constexpr guint kSkinPriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION - 1;

// Dark wells and bands of the launcher's picture, cream text, bronze edges
// and the bronze gradient of the launcher's Go button.
constexpr char kSkinCss[] = R"css(
window, dialog, messagedialog, popover, .background {
  background-color: #150e09; color: #f0e4c8;
}
window, dialog, messagedialog, menu, tooltip, button, entry, label, checkbutton {
  font-family: Tahoma, "WenQuanYi Micro Hei", sans-serif;
}
messagedialog .dialog-action-area, messagedialog box { background-color: #150e09; }
messagedialog label { color: #f0e4c8; font-size: 13px; }

menu, .menu, .context-menu {
  background-color: #150e09; color: #f0e4c8; border: 1px solid #8c6a36; padding: 2px 0;
  font-size: 12px;
}
window.popup { background-color: #150e09; }
menu menuitem { color: #f0e4c8; padding: 4px 14px; text-shadow: none; }
menu menuitem:hover { background-color: #7a5428; color: #fff8e6; }
menu menuitem:disabled { color: #6e5a3e; }
menu menuitem accelerator { color: #b89c6c; }
menu menuitem:hover accelerator { color: #f8e8c0; }
menu separator { background-color: #3b2410; }
menu arrow { color: #c9a25a; }

tooltip, tooltip.background {
  background-color: rgba(21, 14, 9, 0.96); color: #f0e4c8; border: 1px solid #8c6a36;
}
tooltip label { color: #f0e4c8; }

button {
  border: 1px solid #c9a25a; border-radius: 2px; color: #f8e8c0; box-shadow: none;
  background-image: linear-gradient(#7a5428, #3b2410); text-shadow: 0 1px #000;
  -gtk-icon-shadow: none;
}
button label { color: #f8e8c0; }
button:hover { background-image: linear-gradient(#94672f, #4a2e14); }
button:active, button:checked { background-image: linear-gradient(#3b2410, #5c3d1c); }
button:disabled { background-image: linear-gradient(#3a2a1a, #231710); border-color: #5c4a30; }
button:disabled label { color: #7d6a50; }
button:focus { outline-color: #f0e4c8; }

entry {
  background-color: #0e0905; background-image: none; color: #f0e4c8; caret-color: #f0e4c8;
  border: 1px solid #8c6a36; border-radius: 0; box-shadow: none;
}
entry:focus { border-color: #c9a25a; }
entry selection, label selection { background-color: #8c6a36; color: #0e0905; }

checkbutton { color: #f0e4c8; }
checkbutton label { color: #f0e4c8; }
check {
  background-color: #0e0905; background-image: none; border: 1px solid #8c6a36;
  color: #f0e4c8; box-shadow: none;
}
check:hover { border-color: #c9a25a; }

scrolledwindow, frame > border { border-color: #8c6a36; }
treeview.view { background-color: #0e0905; color: #f0e4c8; }
treeview.view:selected { background-color: #8c6a36; color: #0e0905; }
scrollbar { background-color: #150e09; border-color: #3b2410; }
scrollbar slider { background-color: #8c6a36; border-color: #150e09; }
scrollbar slider:hover { background-color: #c9a25a; }

headerbar, .titlebar {
  background-image: linear-gradient(#3b2410, #150e09); background-color: #150e09;
  color: #f0e4c8; border-color: #8c6a36; box-shadow: none;
}
headerbar label, .titlebar label { color: #f0e4c8; }
decoration { box-shadow: 0 3px 9px 1px rgba(0, 0, 0, 0.6), 0 0 0 1px #8c6a36; }
)css";

}  // namespace

void StyleWidget(GtkWidget* widget, const char* css) {
  GtkCssProvider* provider = Provider(css);
  // At application priority, on this widget's own style context only; its children are not
  // affected.
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                 GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

void StyleScreen(GtkWidget* widget, const char* css) {
  GtkCssProvider* provider = Provider(css);
  // Added to the widget's screen, so the rules also reach widgets created on that screen later.
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(widget),
                                            GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

void InstallSkin() {
  GdkScreen* screen = gdk_screen_get_default();
  // Without a default screen, as before a display is open, nothing is installed.
  if (!screen) return;
  GtkCssProvider* provider = Provider(kSkinCss);
  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION is 600, so the skin sits at 599: above settings (400)
  // and theme (200) providers, below the windows' own CSS at 600. Each call adds one more
  // provider.
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider), kSkinPriority);
  g_object_unref(provider);
}

void SetPageColour(WebKitWebView* view, const char* colour) {
  GdkRGBA rgba{};
  // A colour string that gdk_rgba_parse rejects leaves the view's background as it was;
  // skin::kPage, for example, parses to an opaque colour.
  if (gdk_rgba_parse(&rgba, colour)) webkit_web_view_set_background_color(view, &rgba);
}

}  // namespace zarvok::gtk
