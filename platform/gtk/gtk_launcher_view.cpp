#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>

#include "app/program_values.h"
#include "platform/gtk/event_trace.h"
#include "platform/gtk/gtk_forms.h"
#include "platform/gtk/gtk_style.h"
#include "platform/gtk/gtk_images.h"
#include "platform/gtk/gtk_screen.h"

namespace zarvok::gtk {
namespace {

constexpr int kWidth = 1134, kHeight = 691;

struct Place {
  int left, top, width, height;
};
constexpr Place kPanel1{370, 195, 675, 360};
// The browser hangs 2 pixels over the panel's left and top edges and 4 over
// its right and bottom ones, so that the panel clips the view's own edge.
constexpr BrowserBounds kWebBrowser1{-2, -2, 681, 366};
constexpr Place kLabel1{971, 582, 80, 13};
constexpr Place kEdit1{120, 584, 366, 21};
constexpr Place kButton1{492, 582, 93, 25};

// The skinned buttons' panels in LauncherPanel order, with the colours of
// the layout (the system's active caption colour and button text colour);
// the buttons cover them whole once they have painted.
constexpr struct {
  Place place;
  const char* colour;
} kButtonPanels[] = {
    {{1050, 60, 36, 36}, "#99b4d1"},   // Panel_CloseBtn
    {{370, 104, 130, 60}, "#000000"},  // Btn_YXGW_Panel
    {{500, 104, 130, 60}, "#000000"},  // Btn_KSCZ_Panel
    {{785, 104, 130, 60}, "#000000"},  // Panel2
    {{915, 104, 130, 60}, "#000000"},  // Panel3
};

// The window colour, pure blue: the transparent key.
constexpr double kKeyRed = 0, kKeyGreen = 0, kKeyBlue = 1;
// Where the display composites, the key shows as nothing at all.
constexpr char kWindowCss[] =
    "window { background-color: #0000ff; }"
    "window.see-through { background-color: transparent; }";

// The picture with its pixels of the key colour made transparent as well:
// they are see-through like its transparent outline, whichever way the
// window shows it.
GdkPixbuf* KeyedPicture(GdkPixbuf* picture) {
  GdkPixbuf* keyed = gdk_pixbuf_add_alpha(picture, FALSE, 0, 0, 0);
  const int w = gdk_pixbuf_get_width(keyed), h = gdk_pixbuf_get_height(keyed);
  const int stride = gdk_pixbuf_get_rowstride(keyed);
  guchar* pixels = gdk_pixbuf_get_pixels(keyed);
  for (int y = 0; y < h; ++y) {
    guchar* p = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x, p += 4)
      if (p[0] == 0 && p[1] == 0 && p[2] == 255) p[3] = 0;
  }
  return keyed;
}

// The layout's font is Tahoma at 11 pixels.  Debian's Wine fonts carry a
// free Tahoma with its metrics, so the version label keeps its 80-pixel
// width; without them the label falls back to a sans-serif face.
void UseTahoma() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* kTahoma = "/usr/share/wine/fonts/tahoma.ttf";
  if (!g_file_test(kTahoma, G_FILE_TEST_EXISTS)) return;
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(kTahoma))) return;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
}

constexpr char kLabelCss[] =
    "label { color: #fffbf0; font-family: Tahoma, sans-serif; font-size: 11px; }";
// The test controls in the skin's colours: a dark well with cream text and a
// bronze button, both as small as the layout makes them.
constexpr char kEditCss[] =
    "entry { min-height: 0; padding: 0 4px; border-radius: 0; border: 1px solid #8c6a36;"
    " background: #0e0905; color: #f0e4c8; caret-color: #f0e4c8; box-shadow: none;"
    " font-family: Tahoma, sans-serif; font-size: 11px; }"
    "entry selection { background: #8c6a36; color: #0e0905; }";
constexpr char kButtonCss[] =
    "button { min-height: 0; min-width: 0; padding: 0 4px; border-radius: 2px;"
    " border: 1px solid #c9a25a; background: linear-gradient(#7a5428, #3b2410);"
    " color: #f8e8c0; box-shadow: none; text-shadow: 0 1px #000;"
    " font-family: Tahoma, sans-serif; font-size: 11px; }"
    "button:hover { background: linear-gradient(#94672f, #4a2e14); }"
    "button:active { background: linear-gradient(#3b2410, #5c3d1c); }";

}  // namespace

GtkLauncherView::GtkLauncherView(AppPlatform& app) : app_(app) {
  UseTahoma();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(window_);
  gtk_window_set_title(GTK_WINDOW(window_), "Zarvok");
  gtk_window_set_role(GTK_WINDOW(window_), "launcher");
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window_), kWidth, kHeight);
  StyleWidget(window_, kWindowCss);
  // With an RGBA visual the window can draw its see-through part as
  // transparent pixels, and switches between that and its shape as the
  // display starts or stops compositing, without being made anew.
  GdkScreen* screen = gtk_widget_get_screen(window_);
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window_, rgba);
  g_signal_connect(screen, "composited-changed", G_CALLBACK(OnCompositedChanged), this);
  gtk_widget_add_events(window_, GDK_VISIBILITY_NOTIFY_MASK);

  // A layout, unlike a fixed container, does not make the window as large as
  // its children: the window can be resized smaller and the controls keep
  // their places.
  surface_ = gtk_layout_new(nullptr, nullptr);
  gtk_widget_add_events(surface_, GDK_BUTTON_PRESS_MASK | GDK_POINTER_MOTION_MASK);
  gtk_container_add(GTK_CONTAINER(window_), surface_);
  g_signal_connect(surface_, "draw", G_CALLBACK(OnDrawSurface), this);
  g_signal_connect(surface_, "button-press-event", G_CALLBACK(OnSurfacePress), this);
  g_signal_connect(surface_, "motion-notify-event", G_CALLBACK(OnSurfaceMotion), this);
  GtkLayout* layout = GTK_LAYOUT(surface_);

  GtkWidget* version = gtk_label_new("version 1.1.5.05");
  gtk_label_set_xalign(GTK_LABEL(version), 0);
  gtk_label_set_yalign(GTK_LABEL(version), 0);
  gtk_widget_set_size_request(version, kLabel1.width, kLabel1.height);
  StyleWidget(version, kLabelCss);
  gtk_layout_put(layout, version, kLabel1.left, kLabel1.top);

  panel_ = gtk_layout_new(nullptr, nullptr);
  gtk_widget_set_size_request(panel_, kPanel1.width, kPanel1.height);
  StyleWidget(panel_, "layout { background-color: #000000; }");
  gtk_layout_put(layout, panel_, kPanel1.left, kPanel1.top);

  browser_ = std::make_unique<GtkWebBrowser>(app_, "launcher", nullptr);
  SetPageColour(browser_->view(), skin::kPage);
  browser_->place = [panel = panel_, web = browser_->widget()](const BrowserBounds& b) {
    if (gtk_widget_get_parent(web) == panel)
      gtk_layout_move(GTK_LAYOUT(panel), web, b.left, b.top);
    else
      gtk_layout_put(GTK_LAYOUT(panel), web, b.left, b.top);
    gtk_widget_set_size_request(web, b.width, b.height);
  };
  browser_->SetBounds(kWebBrowser1);

  for (std::size_t i = 0; i < panels_.size(); ++i) {
    const Place& p = kButtonPanels[i].place;
    panels_[i] = std::make_unique<GtkGraphicPanel>(app_, p.width, p.height,
                                                   kButtonPanels[i].colour);
    gtk_layout_put(layout, panels_[i]->widget(), p.left, p.top);
  }

  edit_ = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(edit_), DefaultTestAddress());
  gtk_entry_set_has_frame(GTK_ENTRY(edit_), TRUE);
  gtk_widget_set_size_request(edit_, kEdit1.width, kEdit1.height);
  StyleWidget(edit_, kEditCss);
  gtk_layout_put(layout, edit_, kEdit1.left, kEdit1.top);

  go_ = gtk_button_new_with_label("起始页（GO）");
  gtk_widget_set_size_request(go_, kButton1.width, kButton1.height);
  StyleWidget(go_, kButtonCss);
  if (GtkWidget* caption = gtk_bin_get_child(GTK_BIN(go_))) StyleWidget(caption, kButtonCss);
  gtk_layout_put(layout, go_, kButton1.left, kButton1.top);
  g_signal_connect(go_, "clicked", G_CALLBACK(+[](GtkButton*, gpointer d) {
                     auto* self = static_cast<GtkLauncherView*>(d);
                     Guarded(self->app_, [self] {
                       if (self->events.OnGoButton) self->events.OnGoButton();
                     });
                   }),
                   this);

  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer d) {
                     auto* self = static_cast<GtkLauncherView*>(d);
                     Guarded(self->app_, [self] {
                       if (self->events.OnCloseRequest) self->events.OnCloseRequest();
                     });
                     return TRUE;
                   }),
                   this);
  g_signal_connect(window_, "size-allocate", G_CALLBACK(OnWindowSize), this);
  g_signal_connect(window_, "visibility-notify-event", G_CALLBACK(OnVisibility), this);
  gtk_widget_show_all(surface_);
  UseCompositing();
}

GtkLauncherView::~GtkLauncherView() {
  CancelHide();
  g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(window_), this);
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(surface_, this);
  browser_.reset();
  gtk_widget_destroy(window_);
  g_object_unref(window_);
  for (auto& p : panels_) p.reset();
  if (opaque_) cairo_region_destroy(opaque_);
  if (background_) g_object_unref(background_);
}

// Image1 at its own size, which is the window's: its artwork is drawn to the
// layout's window coordinates (the browser well, the close button's ring,
// the buttons' corners) and reaches the right and bottom edges where the
// player may take them to resize.  A larger window shows the window colour
// beyond it, and so is see-through there.
gboolean GtkLauncherView::OnDrawSurface(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* self = static_cast<GtkLauncherView*>(data);
  if (!gtk_cairo_should_draw_window(cr, gtk_layout_get_bin_window(GTK_LAYOUT(self->surface_))))
    return FALSE;
  if (self->see_through_) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
  } else {
    cairo_set_source_rgb(cr, kKeyRed, kKeyGreen, kKeyBlue);
    cairo_paint(cr);
  }
  if (self->background_) {
    gdk_cairo_set_source_pixbuf(cr, self->background_, 0, 0);
    cairo_paint(cr);
  }
  return FALSE;
}

LauncherHit GtkLauncherView::HitTest(double x_root, double y_root) {
  LauncherHit hit = LauncherHit::Inherited;
  const std::int16_t x = ScreenCoordinate16(static_cast<int>(std::floor(x_root)));
  const std::int16_t y = ScreenCoordinate16(static_cast<int>(std::floor(y_root)));
  Guarded(app_, [&] {
    if (events.OnNcHitTest) hit = events.OnNcHitTest(x, y);
  });
  return hit;
}

// Presses that reach the surface itself: the picture and the label.  The
// panels, the browser and the test controls have windows of their own and
// answer for themselves, so a press bubbling up from one of them is not a
// press on the surface.
gboolean GtkLauncherView::OnSurfacePress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkLauncherView*>(data);
  if (event->window != gtk_layout_get_bin_window(GTK_LAYOUT(self->surface_))) return FALSE;
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  GtkWindow* window = GTK_WINDOW(self->window_);
  const gint button = static_cast<gint>(event->button);
  const gint x = static_cast<gint>(event->x_root), y = static_cast<gint>(event->y_root);
  switch (self->HitTest(event->x_root, event->y_root)) {
    case LauncherHit::HTCAPTION:
      gtk_window_begin_move_drag(window, button, x, y, event->time);
      return TRUE;
    case LauncherHit::HTRIGHT:
      gtk_window_begin_resize_drag(window, GDK_WINDOW_EDGE_EAST, button, x, y, event->time);
      return TRUE;
    case LauncherHit::HTBOTTOM:
      gtk_window_begin_resize_drag(window, GDK_WINDOW_EDGE_SOUTH, button, x, y, event->time);
      return TRUE;
    case LauncherHit::HTBOTTOMRIGHT:
      gtk_window_begin_resize_drag(window, GDK_WINDOW_EDGE_SOUTH_EAST, button, x, y,
                                   event->time);
      return TRUE;
    case LauncherHit::Inherited:
      break;
  }
  return FALSE;
}

// The edges show the resize cursors their presses will act as.
gboolean GtkLauncherView::OnSurfaceMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<GtkLauncherView*>(data);
  GdkWindow* bin = gtk_layout_get_bin_window(GTK_LAYOUT(self->surface_));
  if (event->window != bin || (event->state & GDK_BUTTON1_MASK)) return FALSE;
  const char* name = nullptr;
  switch (self->HitTest(event->x_root, event->y_root)) {
    case LauncherHit::HTRIGHT: name = "e-resize"; break;
    case LauncherHit::HTBOTTOM: name = "s-resize"; break;
    case LauncherHit::HTBOTTOMRIGHT: name = "se-resize"; break;
    default: break;
  }
  GdkCursor* cursor = name ? gdk_cursor_new_from_name(gdk_window_get_display(bin), name) : nullptr;
  gdk_window_set_cursor(bin, cursor);
  if (cursor) g_object_unref(cursor);
  return FALSE;
}

void GtkLauncherView::OnWindowSize(GtkWidget*, GdkRectangle* size, gpointer data) {
  auto* self = static_cast<GtkLauncherView*>(data);
  // The shape stays in window coordinates, so area uncovered by a larger
  // window is outside it; setting it again keeps it after the toolkit
  // re-creates the window's surfaces.
  self->UpdateShape();
  // A resized window repaints; a layout pass at the same size does not.
  if (size->width == self->size_.width && size->height == self->size_.height) return;
  self->size_ = {0, 0, size->width, size->height};
  self->RepaintPanels();
}

// The system repaints a window that comes out from under another one, and a
// repaint shows every skinned button at rest.
gboolean GtkLauncherView::OnVisibility(GtkWidget*, GdkEventVisibility* event, gpointer data) {
  auto* self = static_cast<GtkLauncherView*>(data);
  const bool uncovered = event->state < self->visibility_;
  self->visibility_ = event->state;
  if (uncovered) self->RepaintPanels();
  return FALSE;
}

void GtkLauncherView::RepaintPanels() {
  for (auto& p : panels_) p->Repaint();
}

// A compositor may ignore an X window's shape, and Wayland has none: where
// the display composites, the window draws transparent pixels outside the
// mask instead and keeps only the input shape.  Without a compositor the
// same pixels would show black, so the window shape hides them.
void GtkLauncherView::UseCompositing() {
  GdkScreen* screen = gtk_widget_get_screen(window_);
  see_through_ = gdk_screen_is_composited(screen) &&
                 gtk_widget_get_visual(window_) == gdk_screen_get_rgba_visual(screen);
  GtkStyleContext* style = gtk_widget_get_style_context(window_);
  if (see_through_)
    gtk_style_context_add_class(style, "see-through");
  else
    gtk_style_context_remove_class(style, "see-through");
  UpdateShape();
  gtk_widget_queue_draw(window_);
  Trace("launcher-see-through", {{"pixels", see_through_ ? "1" : "0"}});
}

void GtkLauncherView::OnCompositedChanged(GdkScreen*, gpointer data) {
  static_cast<GtkLauncherView*>(data)->UseCompositing();
}

void GtkLauncherView::UpdateShape() {
  cairo_region_t* shape = opaque_ ? cairo_region_copy(opaque_) : cairo_region_create();
  auto add = [shape](const Place& p) {
    const cairo_rectangle_int_t r{p.left, p.top, p.width, p.height};
    cairo_region_union_rectangle(shape, &r);
  };
  add(kPanel1);
  for (const auto& p : kButtonPanels) add(p.place);
  if (gtk_widget_get_visible(edit_)) add(kEdit1);
  if (gtk_widget_get_visible(go_)) add(kButton1);
  gtk_widget_shape_combine_region(window_, see_through_ ? nullptr : shape);
  gtk_widget_input_shape_combine_region(window_, shape);
  cairo_region_destroy(shape);
}

// The window's picture and the shape cut from it are first needed when the
// window shows.  Decoding them later than the window's making lets the
// launcher's first navigation, and with it the web process's start, go
// ahead of them.
void GtkLauncherView::LoadBackground() {
  background_loaded_ = true;
  if (GdkPixbuf* picture = LoadPixbuf("launcher_background.png")) {
    background_ = KeyedPicture(picture);
    g_object_unref(picture);
    cairo_surface_t* s = gdk_cairo_surface_create_from_pixbuf(background_, 1, nullptr);
    opaque_ = gdk_cairo_region_create_from_surface(s);
    cairo_surface_destroy(s);
  }
  UpdateShape();
}

// Centred on the whole screen: GTK's own centring takes the work area
// instead, which a panel at the bottom would shift by half its height.
void GtkLauncherView::Show() {
  CancelHide();
  if (!background_loaded_) LoadBackground();
  GdkRectangle screen;
  if (PrimaryScreenArea(window_, screen)) {
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    gtk_window_move(GTK_WINDOW(window_), screen.x + (screen.width - width) / 2,
                    screen.y + (screen.height - height) / 2);
  }
  gtk_widget_show(window_);
}

// The launcher hides as a game starts, in the same handler that hands the
// game's page to the game window.  Hiding the window tells the web process,
// which every view shares, that the launcher's page is hidden, and the
// process does that before the game page's request if it is told first: the
// window goes once the handler has returned, and counts as hidden at once.
void GtkLauncherView::Hide() {
  if (hide_source_) return;
  hide_source_ = g_idle_add_full(G_PRIORITY_HIGH, +[](gpointer d) -> gboolean {
    auto* self = static_cast<GtkLauncherView*>(d);
    self->hide_source_ = 0;
    gtk_widget_hide(self->window_);
    return G_SOURCE_REMOVE;
  }, this, nullptr);
}

bool GtkLauncherView::Visible() const {
  return gtk_widget_get_visible(window_) && !hide_source_;
}

void GtkLauncherView::Close() {
  CancelHide();
  gtk_widget_hide(window_);
}

void GtkLauncherView::CancelHide() {
  if (hide_source_) g_source_remove(hide_source_);
  hide_source_ = 0;
}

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
  UpdateShape();
}

bool GtkLauncherView::TestControlsVisible() const { return gtk_widget_get_visible(edit_); }

std::string GtkLauncherView::EditText() const { return gtk_entry_get_text(GTK_ENTRY(edit_)); }

void GtkLauncherView::SetEditText(const std::string& text) {
  gtk_entry_set_text(GTK_ENTRY(edit_), text.c_str());
}

Rect GtkLauncherView::Bounds() const {
  if (GdkWindow* w = gtk_widget_get_window(window_)) {
    int x = 0, y = 0;
    gdk_window_get_origin(w, &x, &y);
    return {x, y, gdk_window_get_width(w), gdk_window_get_height(w)};
  }
  int x = 0, y = 0, w = 0, h = 0;
  gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
  gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
  return {x, y, w, h};
}

TGraphicParent& GtkLauncherView::Panel(LauncherPanel panel) {
  return panels_[static_cast<std::size_t>(panel)]->Host();
}

TBitmap GtkLauncherView::Picture(const std::string& file) { return LoadPicture(file); }

}  // namespace zarvok::gtk
