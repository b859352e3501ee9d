#include "platform/gtk/gtk_style.h"

namespace zarvok::gtk {
namespace {

GtkCssProvider* Provider(const char* css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  return provider;
}

}  // namespace

void StyleWidget(GtkWidget* widget, const char* css) {
  GtkCssProvider* provider = Provider(css);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                 GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

void StyleScreen(GtkWidget* widget, const char* css) {
  GtkCssProvider* provider = Provider(css);
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(widget),
                                            GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

}  // namespace zarvok::gtk
