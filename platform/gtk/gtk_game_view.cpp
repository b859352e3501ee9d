#include "platform/gtk/gtk_forms.h"

#include <algorithm>

namespace zarvok::gtk {
namespace {

constexpr int kMinWidth = 800, kMinHeight = 600, kTitleHeight = 30, kFrame = 2;

}  // namespace

GtkGameView::GtkGameView(AppPlatform& app, WebKitWebView* related) : app_(app) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(window_);
  gtk_window_set_title(GTK_WINDOW(window_), "Zarvok");
  gtk_window_set_role(GTK_WINDOW(window_), "game");
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  StyleWidget(window_, "window { background-color: #000000; }");
  GdkGeometry hints{};
  hints.min_width = kMinWidth;
  hints.min_height = kMinHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_set_border_width(GTK_CONTAINER(box), kFrame);
  gtk_container_add(GTK_CONTAINER(window_), box);
  GtkWidget* title = gtk_event_box_new();
  gtk_widget_set_size_request(title, -1, kTitleHeight);
  StyleWidget(title, "box, * { background-color: #800000; }");
  gtk_box_pack_start(GTK_BOX(box), title, FALSE, FALSE, 0);

  content_ = gtk_layout_new(nullptr, nullptr);
  gtk_box_pack_start(GTK_BOX(box), content_, TRUE, TRUE, 0);

  browser_ = std::make_unique<GtkWebBrowser>(app_, "game", related);
  GtkWidget* layout = content_;
  browser_->place = [layout, web = browser_->widget()](const BrowserBounds& b) {
    if (gtk_widget_get_parent(web) == layout)
      gtk_layout_move(GTK_LAYOUT(layout), web, b.left, b.top);
    else
      gtk_layout_put(GTK_LAYOUT(layout), web, b.left, b.top);
    gtk_widget_set_size_request(web, b.width, b.height);
  };
  browser_->SetBounds({-3, -3, 1000 + 6, 620 + 6});

  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer d) {
                     auto* self = static_cast<GtkGameView*>(d);
                     Guarded(self->app_, [self] {
                       if (self->events.OnCloseRequest) self->events.OnCloseRequest();
                     });
                     return TRUE;
                   }),
                   this);
  gtk_widget_show_all(box);
  // A created window has its X window (and its role) even while hidden.
  gtk_widget_realize(window_);
}

GtkGameView::~GtkGameView() {
  browser_.reset();
  gtk_widget_destroy(window_);
  g_object_unref(window_);
}

void GtkGameView::Show() { gtk_widget_show(window_); }
void GtkGameView::Hide() { gtk_widget_hide(window_); }
bool GtkGameView::Visible() const { return gtk_widget_get_visible(window_); }

void GtkGameView::SetBounds(const Rect& b) {
  bounds_ = b;
  bounds_.width = std::max(b.width, kMinWidth);
  bounds_.height = std::max(b.height, kMinHeight);
  gtk_window_move(GTK_WINDOW(window_), bounds_.left, bounds_.top);
  gtk_window_resize(GTK_WINDOW(window_), bounds_.width, bounds_.height);
}

void GtkGameView::SetRestoreButtonVisible(bool) {}

GtkCacheView::GtkCacheView() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(window_);
  gtk_window_set_title(GTK_WINDOW(window_), "清理快取");
  gtk_window_set_role(GTK_WINDOW(window_), "clean-cache");
  gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_default_size(GTK_WINDOW(window_), 330, 337);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  g_signal_connect(window_, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
  gtk_widget_realize(window_);
}

GtkCacheView::~GtkCacheView() {
  gtk_widget_destroy(window_);
  g_object_unref(window_);
}

bool GtkCacheView::Visible() const { return gtk_widget_get_visible(window_); }

}  // namespace zarvok::gtk
