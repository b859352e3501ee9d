#include "platform/gtk/gtk_cache_view.h"

#include <utility>

#include "platform/gtk/event_trace.h"
#include "platform/gtk/gtk_style.h"

namespace zarvok::gtk {
namespace {

using namespace clean_cache_layout;

// The layout's font, for this dialog only; its colours are the skin's.
// Controls are kept as small as their places: the theme's padding would
// push them past them.
constexpr char kCss[] =
    "#TForm3, #TForm3 * { font-family: Tahoma, sans-serif; font-size: 16px; }"
    "#TForm3 checkbutton { padding: 0; min-height: 0; }"
    "#TForm3 checkbutton check { margin: 0 4px 0 0; min-width: 13px; min-height: 13px; }"
    "#TForm3 entry { min-height: 0; padding-top: 0; padding-bottom: 0; }"
    "#TForm3 button { min-height: 0; padding: 0 4px; }";

GtkWidget* Place(GtkWidget* surface, GtkWidget* widget, const Control& c) {
  gtk_widget_set_name(widget, c.name);
  gtk_widget_set_size_request(widget, c.width, c.height);
  gtk_layout_put(GTK_LAYOUT(surface), widget, c.left, c.top);
  return widget;
}

GtkWidget* WrappedLabel(const Control& c) {
  GtkWidget* label = gtk_label_new(c.caption);  // plain text, never markup
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_yalign(GTK_LABEL(label), 0);
  return label;
}

}  // namespace

GtkCacheView::GtkCacheView(AppPlatform& app, std::function<GtkWindow*()> owner)
    : app_(app), owner_(std::move(owner)) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(window_);
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, kCaption);
  gtk_window_set_role(w, "clean-cache");
  gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_skip_taskbar_hint(w, TRUE);
  gtk_window_set_resizable(w, FALSE);
  gtk_widget_set_name(window_, "TForm3");
  StyleScreen(window_, kCss);
  // The close box only hides: the dialog and what it holds live on.
  g_signal_connect(window_, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);

  // A layout, unlike a fixed container, keeps the client area at its size
  // whatever its children would like: a wrapping label asks for a height
  // worked out for a narrower width than its place.
  GtkWidget* surface = gtk_layout_new(nullptr, nullptr);
  gtk_widget_set_size_request(surface, kClientWidth, kClientHeight);
  gtk_container_add(GTK_CONTAINER(window_), surface);

  check_box2_ = Place(surface, gtk_check_button_new_with_label(kCheckBox2.caption), kCheckBox2);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check_box2_),
                               kCheckBox2.state == Initially::Checked);
  check_box1_ = Place(surface, gtk_check_button_new_with_label(kCheckBox1.caption), kCheckBox1);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check_box1_),
                               kCheckBox1.state == Initially::Checked);
  Place(surface, WrappedLabel(kLabel1), kLabel1);
  Place(surface, WrappedLabel(kLabel2), kLabel2);

  edit1_ = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(edit1_), 1);  // as narrow as its place
  Place(surface, edit1_, kEdit1);
  g_signal_connect(edit1_, "changed", G_CALLBACK(+[](GtkEditable*, gpointer d) {
                     auto* self = static_cast<GtkCacheView*>(d);
                     Guarded(self->app_, [self] {
                       if (self->events.OnEdit1Change) self->events.OnEdit1Change();
                     });
                   }),
                   this);

  button1_ = Place(surface, gtk_button_new_with_label(kButton1.caption), kButton1);
  gtk_widget_set_sensitive(button1_, kButton1.state != Initially::Disabled);
  g_signal_connect(button1_, "clicked", G_CALLBACK(+[](GtkButton*, gpointer d) {
                     auto* self = static_cast<GtkCacheView*>(d);
                     Guarded(self->app_, [self] {
                       if (self->events.OnButton1Click) self->events.OnButton1Click();
                     });
                   }),
                   this);

  // ListBox1: unsorted lines of one height, in a sunken frame that scrolls.
  lines_ = gtk_list_store_new(1, G_TYPE_STRING);
  GtkWidget* list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(lines_));
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(list), FALSE);
  gtk_tree_view_set_enable_search(GTK_TREE_VIEW(list), FALSE);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  gtk_cell_renderer_set_padding(text, 2, 0);
  gtk_cell_renderer_set_fixed_size(text, -1, kListLineHeight);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(list), -1, nullptr, text, "text", 0,
                                              nullptr);
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_IN);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scroll), list);
  Place(surface, scroll, kListBox1);
  gtk_widget_set_name(list, kListBox1.name);

  // The layout's tab order, which is not the order of the places.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GList* chain = nullptr;
  for (GtkWidget* c : {check_box2_, check_box1_, edit1_, button1_, scroll})
    chain = g_list_append(chain, c);
  gtk_container_set_focus_chain(GTK_CONTAINER(surface), chain);
  g_list_free(chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_window_set_focus(w, check_box2_);

  gtk_widget_show_all(surface);
  // A created window has its X window (and its role) even while hidden.
  gtk_widget_realize(window_);
}

GtkCacheView::~GtkCacheView() {
  gtk_widget_destroy(window_);
  g_object_unref(window_);
  g_object_unref(lines_);
}

bool GtkCacheView::Visible() const { return gtk_widget_get_visible(window_); }

void GtkCacheView::SetPosition(int left, int top) {
  left_ = left;
  top_ = top;
}

void GtkCacheView::ShowModal() {
  GtkWindow* w = GTK_WINDOW(window_);
  // Owned by the game window, whatever window had the focus (the menu's
  // pop-up had it last): a window manager then keeps the modal dialog above
  // the window it blocks, which a click on that window would otherwise raise
  // over it.
  gtk_window_set_transient_for(w, owner_ ? owner_() : nullptr);
  gtk_window_set_modal(w, TRUE);
  gtk_window_move(w, left_, top_);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Whatever hides the dialog ends the wait: its close box, or the program
  // closing its windows on the way out.
  const gulong hidden = g_signal_connect_swapped(window_, "hide", G_CALLBACK(g_main_loop_quit), loop);
  gtk_window_present(w);
  if (gtk_widget_get_visible(window_)) g_main_loop_run(loop);
  g_signal_handler_disconnect(window_, hidden);
  g_main_loop_unref(loop);
  gtk_window_set_modal(w, FALSE);
  gtk_window_set_transient_for(w, nullptr);
}

std::string GtkCacheView::Edit1Text() const { return gtk_entry_get_text(GTK_ENTRY(edit1_)); }

bool GtkCacheView::CheckBox1Checked() const {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check_box1_));
}

bool GtkCacheView::CheckBox2Checked() const {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check_box2_));
}

void GtkCacheView::SetButton1Enabled(bool enabled) { gtk_widget_set_sensitive(button1_, enabled); }

void GtkCacheView::AddListBox1Line(const std::string& line) {
  GtkTreeIter end;
  gtk_list_store_insert_with_values(lines_, &end, -1, 0, line.c_str(), -1);
  Trace("cache-line", {{"text", line}});
}

void GtkCacheView::SetWaitCursor(bool wait) {
  Trace("cache-wait", {{"on", wait ? "1" : "0"}});
  GdkWindow* window = gtk_widget_get_window(window_);
  if (!window) return;
  GdkCursor* cursor =
      wait ? gdk_cursor_new_from_name(gdk_window_get_display(window), "wait") : nullptr;
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}

}  // namespace zarvok::gtk
