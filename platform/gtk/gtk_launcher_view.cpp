#include "platform/gtk/gtk_forms.h"

#include "app/program_values.h"

namespace zarvok::gtk {
namespace {

constexpr int kWidth = 1134, kHeight = 691;
// The panel that holds the browser, and the browser hanging over its edges.
constexpr int kPanelLeft = 370, kPanelTop = 195, kPanelWidth = 675, kPanelHeight = 360;

}  // namespace

void StyleWidget(GtkWidget* widget, const char* css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                 GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

GtkLauncherView::GtkLauncherView(AppPlatform& app) : app_(app) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(window_);
  gtk_window_set_title(GTK_WINDOW(window_), "Zarvok");
  gtk_window_set_role(GTK_WINDOW(window_), "launcher");
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window_), kWidth, kHeight);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  StyleWidget(window_, "window { background-color: #0000ff; }");

  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window_), fixed);

  // A layout has a window of its own, so it clips the browser's border.
  panel_ = gtk_layout_new(nullptr, nullptr);
  gtk_widget_set_size_request(panel_, kPanelWidth, kPanelHeight);
  StyleWidget(panel_, "layout { background-color: #000000; }");
  gtk_fixed_put(GTK_FIXED(fixed), panel_, kPanelLeft, kPanelTop);

  browser_ = std::make_unique<GtkWebBrowser>(app_, "launcher", nullptr);
  GtkWidget* layout = panel_;
  browser_->place = [layout, web = browser_->widget()](const BrowserBounds& b) {
    if (gtk_widget_get_parent(web) == layout)
      gtk_layout_move(GTK_LAYOUT(layout), web, b.left, b.top);
    else
      gtk_layout_put(GTK_LAYOUT(layout), web, b.left, b.top);
    gtk_widget_set_size_request(web, b.width, b.height);
  };
  browser_->SetBounds({-2, -2, kPanelWidth + 6, kPanelHeight + 6});

  edit_ = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(edit_), DefaultTestAddress());
  gtk_widget_set_size_request(edit_, 366, 21);
  gtk_fixed_put(GTK_FIXED(fixed), edit_, 120, 584);
  go_ = gtk_button_new_with_label("起始页（GO）");
  gtk_widget_set_size_request(go_, 93, 25);
  gtk_fixed_put(GTK_FIXED(fixed), go_, 492, 582);
  g_signal_connect(go_, "clicked", G_CALLBACK(+[](GtkButton*, gpointer d) {
                     auto* self = static_cast<GtkLauncherView*>(d);
                     Guarded(self->app_, [self] {
                       if (self->events.OnGoButton) self->events.OnGoButton();
                     });
                   }),
                   this);

  GtkWidget* close = gtk_button_new_with_label("✕");
  gtk_widget_set_size_request(close, 36, 36);
  gtk_fixed_put(GTK_FIXED(fixed), close, 1050, 60);
  g_signal_connect(close, "clicked", G_CALLBACK(+[](GtkButton*, gpointer d) {
                     auto* self = static_cast<GtkLauncherView*>(d);
                     Guarded(self->app_, [self] {
                       if (self->events.OnCloseButton) self->events.OnCloseButton();
                     });
                   }),
                   this);

  GtkWidget* version = gtk_label_new("version 1.1.5.05");
  StyleWidget(version, "label { color: #fffbf0; font: 11px Tahoma, sans-serif; }");
  gtk_fixed_put(GTK_FIXED(fixed), version, 971, 582);

  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer d) {
                     auto* self = static_cast<GtkLauncherView*>(d);
                     Guarded(self->app_, [self] {
                       if (self->events.OnCloseRequest) self->events.OnCloseRequest();
                     });
                     return TRUE;
                   }),
                   this);
  gtk_widget_show_all(fixed);
}

GtkLauncherView::~GtkLauncherView() {
  browser_.reset();
  gtk_widget_destroy(window_);
  g_object_unref(window_);
}

void GtkLauncherView::Show() { gtk_widget_show(window_); }
void GtkLauncherView::Hide() { gtk_widget_hide(window_); }
bool GtkLauncherView::Visible() const { return gtk_widget_get_visible(window_); }
void GtkLauncherView::Close() { gtk_widget_hide(window_); }

void GtkLauncherView::SetCaption(const std::string& caption) {
  gtk_window_set_title(GTK_WINDOW(window_), caption.c_str());
}

std::string GtkLauncherView::Caption() const {
  const char* t = gtk_window_get_title(GTK_WINDOW(window_));
  return t ? t : "";
}

void GtkLauncherView::SetTestControlsVisible(bool visible) {
  gtk_widget_set_visible(edit_, visible);
  gtk_widget_set_visible(go_, visible);
}

bool GtkLauncherView::TestControlsVisible() const { return gtk_widget_get_visible(edit_); }

std::string GtkLauncherView::EditText() const { return gtk_entry_get_text(GTK_ENTRY(edit_)); }

void GtkLauncherView::SetEditText(const std::string& text) {
  gtk_entry_set_text(GTK_ENTRY(edit_), text.c_str());
}

}  // namespace zarvok::gtk
