#include "platform/gtk/gtk_game_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/game_title.h"
#include "platform/gtk/event_trace.h"
#include "platform/gtk/gtk_first_frame.h"
#include "platform/gtk/gtk_forms.h"
#include "platform/gtk/gtk_style.h"
#include "platform/gtk/gtk_images.h"
#include "platform/gtk/gtk_screen.h"

namespace zarvok::gtk {

using namespace game_layout;

namespace {

// Measures of the title bar's pieces.
constexpr int kBarRightPadding = 5;
constexpr int kButtonStripWidth = 124;                   // Panel3
constexpr int kLogoStripWidth = 273;                     // Panel4
constexpr int kLogoBoxWidth = 146;                       // Image1's box
constexpr int kLogoTailLeft = 136, kLogoTailWidth = 137;  // Image2
constexpr int kTitleLeft = 152, kTitleTop = 8;           // Label1
constexpr int kButtonSize = 30;

// How long a shown window waits for its page to commit before it maps anyway.
constexpr guint kShowWaitCapMs = 150;

// Paints picture into w x h at x, y: at its own size, or stretched to fill.
void PaintPicture(cairo_t* cr, GdkPixbuf* picture, double x, double y, double w, double h,
                  bool stretch) {
  if (!picture) return;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  if (stretch)
    cairo_scale(cr, w / gdk_pixbuf_get_width(picture), h / gdk_pixbuf_get_height(picture));
  gdk_cairo_set_source_pixbuf(cr, picture, 0, 0);
  // Stretching the bar's pieces sideways must not blur their edges into
  // the transparent surroundings.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A widget that paints picture, which outlives it, at its own size or
// stretched.
GtkWidget* PictureBox(GdkPixbuf* picture, int width, bool stretch) {
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_set_size_request(area, width, kTitleHeight);
  g_object_set_data(G_OBJECT(area), "zarvok-stretch", GINT_TO_POINTER(stretch));
  g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget* w, cairo_t* cr, gpointer data) {
                     const bool s = g_object_get_data(G_OBJECT(w), "zarvok-stretch") != nullptr;
                     PaintPicture(cr, static_cast<GdkPixbuf*>(data), 0, 0,
                                  gtk_widget_get_allocated_width(w),
                                  gtk_widget_get_allocated_height(w), s);
                     return FALSE;
                   }),
                   picture);
  return area;
}

const char* CursorName(HitArea a) {
  switch (a) {
    case HitArea::Left: case HitArea::Right: return "ew-resize";
    case HitArea::Top: case HitArea::Bottom: return "ns-resize";
    case HitArea::TopLeft: case HitArea::BottomRight: return "nwse-resize";
    case HitArea::TopRight: case HitArea::BottomLeft: return "nesw-resize";
    default: return nullptr;
  }
}

bool ResizeEdge(HitArea a, GdkWindowEdge& edge) {
  switch (a) {
    case HitArea::Left: edge = GDK_WINDOW_EDGE_WEST; return true;
    case HitArea::Right: edge = GDK_WINDOW_EDGE_EAST; return true;
    case HitArea::Top: edge = GDK_WINDOW_EDGE_NORTH; return true;
    case HitArea::Bottom: edge = GDK_WINDOW_EDGE_SOUTH; return true;
    case HitArea::TopLeft: edge = GDK_WINDOW_EDGE_NORTH_WEST; return true;
    case HitArea::TopRight: edge = GDK_WINDOW_EDGE_NORTH_EAST; return true;
    case HitArea::BottomLeft: edge = GDK_WINDOW_EDGE_SOUTH_WEST; return true;
    case HitArea::BottomRight: edge = GDK_WINDOW_EDGE_SOUTH_EAST; return true;
    default: return false;
  }
}

MouseButton ButtonOf(guint button) {
  switch (button) {
    case GDK_BUTTON_PRIMARY: return MouseButton::Left;
    case GDK_BUTTON_SECONDARY: return MouseButton::Right;
    default: return MouseButton::Middle;
  }
}

}  // namespace

GtkGameView::GtkGameView(AppPlatform& app, WebKitWebView* related)
    : app_(app),
      bar_picture_(LoadPixbuf("game_titlebar.bmp")),
      logo_picture_(LoadPixbuf("game_logo.png")),
      logo_tail_picture_(LoadPixbuf("game_logo_tail.png")) {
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
  bounds_ = {0, 0, 1000 + 2 * kFrame, 620 + 2 * kFrame};
  gtk_window_set_default_size(GTK_WINDOW(window_), bounds_.width, bounds_.height);
  gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                     GDK_POINTER_MOTION_MASK | GDK_STRUCTURE_MASK);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(OnFramePress), this);
  g_signal_connect(window_, "button-release-event", G_CALLBACK(OnRelease), this);
  g_signal_connect(window_, "motion-notify-event", G_CALLBACK(OnFrameMotion), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window_, "size-allocate", G_CALLBACK(OnAllocate), this);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_set_border_width(GTK_CONTAINER(box), kFrame);
  gtk_container_add(GTK_CONTAINER(window_), box);
  BuildTitleBar(box);

  // A layout has a window of its own, so it clips the browser's overhang.
  content_ = gtk_layout_new(nullptr, nullptr);
  StyleWidget(content_, "layout { background-color: #000000; }");
  gtk_box_pack_start(GTK_BOX(box), content_, TRUE, TRUE, 0);

  // The game window follows wherever its page goes; it has no rules for
  // addresses the engine rejects.
  browser_ = std::make_unique<GtkWebBrowser>(app_, "game", related, RejectedAddresses::kDropped);
  SetPageColour(browser_->view(), skin::kGamePage);
  browser_->on_settled = [this] { OnBrowserSettled(); };
  GtkWidget* layout = content_;
  browser_->place = [layout, web = browser_->widget()](const BrowserBounds& b) {
    if (gtk_widget_get_parent(web) == layout)
      gtk_layout_move(GTK_LAYOUT(layout), web, b.left, b.top);
    else
      gtk_layout_put(GTK_LAYOUT(layout), web, b.left, b.top);
    gtk_widget_set_size_request(web, b.width, b.height);
  };

  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer d) {
                     auto* self = static_cast<GtkGameView*>(d);
                     self->Raise([self] {
                       if (self->events.OnCloseRequest) self->events.OnCloseRequest();
                     });
                     return TRUE;
                   }),
                   this);
  gtk_widget_show_all(box);
  // A created window has its X window (and its role) even while hidden.
  gtk_widget_realize(window_);
  menus_ = std::make_unique<GtkGameMenus>(app_, window_, events);
}

void GtkGameView::BuildTitleBar(GtkWidget* box) {
  // Panel1: the bar itself, the surface that drags the window.
  title_ = gtk_event_box_new();
  gtk_widget_set_size_request(title_, -1, kTitleHeight);
  StyleWidget(title_, "* { background-color: #800000; }");
  gtk_widget_add_events(title_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_BUTTON1_MOTION_MASK);
  g_signal_connect(title_, "button-press-event", G_CALLBACK(OnTitlePress), this);
  g_signal_connect(title_, "button-release-event", G_CALLBACK(OnRelease), this);
  g_signal_connect(title_, "motion-notify-event", G_CALLBACK(OnTitleMotion), this);
  g_signal_connect_after(title_, "draw", G_CALLBACK(OnTitleDrawn), this);
  g_signal_connect(title_, "set-focus-child", G_CALLBACK(+[](GtkContainer*, GtkWidget* child,
                                                             gpointer d) {
                     auto* self = static_cast<GtkGameView*>(d);
                     if (child)
                       self->Raise([self] {
                         if (self->events.OnTitleBarEnter) self->events.OnTitleBarEnter();
                       });
                   }),
                   this);
  gtk_box_pack_start(GTK_BOX(box), title_, FALSE, FALSE, 0);

  // Image3, stretched under the whole bar: the bar's pieces share their
  // rows, so the gaps between the buttons and the bar's right padding show
  // the same gradient instead of flat maroon seams.
  GtkWidget* overlay = gtk_overlay_new();
  g_signal_connect(overlay, "draw", G_CALLBACK(+[](GtkWidget* w, cairo_t* cr, gpointer picture) {
                     PaintPicture(cr, static_cast<GdkPixbuf*>(picture), 0, 0,
                                  gtk_widget_get_allocated_width(w),
                                  gtk_widget_get_allocated_height(w), true);
                     return FALSE;
                   }),
                   bar_picture_.get());
  gtk_container_add(GTK_CONTAINER(title_), overlay);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_set_margin_end(row, kBarRightPadding);
  gtk_container_add(GTK_CONTAINER(overlay), row);

  // Panel3, the button strip: a windowed panel on which the skinned buttons
  // paint and from which they get their pointer events.  The one-pixel gaps
  // between the buttons take the bar's middle tone, so that they read as
  // separators rather than bright maroon seams across the gradient.
  strip_ = std::make_unique<GtkGraphicPanel>(app_, kButtonStripWidth, kTitleHeight, "#51130f");
  gtk_box_pack_end(GTK_BOX(row), strip_->widget(), FALSE, FALSE, 0);
  struct Button {
    TGraphicControl1& control;
    const char* artwork;  // picture files <artwork>_normal.bmp, _over, _down
    int left;
    std::function<void()>* click;
    const char* accessible_name;
  };
  const Button buttons[] = {
      {menu_, "game_menu", 0, &events.OnMenuButton, "menu"},
      {minimize_, "game_minimize", 31, &events.OnMinimizeButton, "minimize"},
      {maximize_, "game_maximize", 62, &events.OnMaximizeButton, "maximize"},
      {restore_, "game_restore", 62, &events.OnRestoreButton, "restore"},
      {close_, "game_close", 93, &events.OnCloseButton, "close"},
  };
  for (const Button& b : buttons) {
    b.control.SetParent(&strip_->Host());
    b.control.SetBounds(b.left, 0, kButtonSize, kButtonSize);
    const std::string base = b.artwork;
    const TBitmap normal = LoadPicture(base + "_normal.bmp");
    const TBitmap over = LoadPicture(base + "_over.bmp");
    const TBitmap down = LoadPicture(base + "_down.bmp");
    b.control.SetSkinNormal(&normal);
    b.control.SetSkinOver(&over);
    b.control.SetSkinDown(&down);
    b.control.SetOnClick([click = b.click](TGraphicControl1&) {
      if (*click) (*click)();
    });
    b.control.SetAccessibleName(b.accessible_name);
  }
  // The restore button shares the maximise button's place, hidden at first.
  restore_.SetVisible(false);

  // Panel4, the logo strip over the bar's left end.  It takes presses
  // itself so that they never drag the window.
  GtkWidget* logo = gtk_event_box_new();
  StyleWidget(logo, "* { background-color: #800000; }");
  gtk_widget_set_size_request(logo, kLogoStripWidth, kTitleHeight);
  gtk_widget_set_halign(logo, GTK_ALIGN_START);
  gtk_widget_set_valign(logo, GTK_ALIGN_START);
  gtk_widget_add_events(logo, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(logo, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton*,
                                                              gpointer) { return TRUE; }),
                   nullptr);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), logo);
  // The strip keeps its 273 x 30 whatever its title asks for: a long title
  // would otherwise widen it over the whole bar, buttons included.
  g_signal_connect(overlay, "get-child-position",
                   G_CALLBACK(+[](GtkOverlay*, GtkWidget* child, GdkRectangle* place,
                                  gpointer strip) -> gboolean {
                     if (child != strip) return FALSE;
                     place->x = place->y = 0;
                     place->width = kLogoStripWidth;
                     place->height = kTitleHeight;
                     return TRUE;
                   }),
                   logo);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(logo), fixed);
  gtk_fixed_put(GTK_FIXED(fixed), PictureBox(logo_tail_picture_.get(), kLogoTailWidth, true),
                kLogoTailLeft, 0);
  gtk_fixed_put(GTK_FIXED(fixed), PictureBox(logo_picture_.get(), kLogoBoxWidth, false), 0, 0);

  // Label1: plain text in the tooltip-background cream, cut where the strip
  // ends.
  label_ = gtk_label_new("   ");
  gtk_label_set_use_markup(GTK_LABEL(label_), FALSE);
  gtk_label_set_single_line_mode(GTK_LABEL(label_), TRUE);
  gtk_label_set_ellipsize(GTK_LABEL(label_), PANGO_ELLIPSIZE_END);
  gtk_label_set_xalign(GTK_LABEL(label_), 0.0f);
  gtk_widget_set_size_request(label_, kLogoStripWidth - kTitleLeft, -1);
  // The logo's gold hairline runs on under the title; a dark halo keeps the
  // letters clear of it.
  StyleWidget(label_,
              "label { color: #ffffe1; font-family: Tahoma, sans-serif; font-size: 11px;"
              " text-shadow: 0 0 2px #3c0a06, 0 0 3px #3c0a06, 1px 1px 1px #280604; }");
  gtk_fixed_put(GTK_FIXED(fixed), label_, kTitleLeft, kTitleTop);
}

GtkGameView::~GtkGameView() {
  CancelShow();
  menus_.reset();
  browser_.reset();
  gtk_widget_destroy(window_);
  g_object_unref(window_);
}

void GtkGameView::Raise(const std::function<void()>& event) { Guarded(app_, event); }

// Showing waits for the handler that showed the window to return and, when
// that handler asked the window's browser for a page, for the page to commit
// (a short while at most): the window's layout, mapping and first frame then
// run beside the page's loading instead of holding up its request and
// response, and the window does not open as an empty frame.
//
// A game start runs one way: the page's catcher (or the engine's policy)
// raises the launcher browser's before-navigation event; the launcher's
// rules (TForm1::WebBrowser1BeforeNavigate2) call Show here and hand the
// address to TForm2::LoadGameNavigation or LoadGameUrl, which navigate this
// window's browser; its commit comes forward as OnBrowserSettled.  The
// window only reads whether a page is on its way, it never asks back.
void GtkGameView::Show() {
  if (show_source_ || show_cap_source_) return;
  show_source_ = g_idle_add_full(G_PRIORITY_HIGH, +[](gpointer d) -> gboolean {
    auto* self = static_cast<GtkGameView*>(d);
    self->show_source_ = 0;
    if (!self->browser_->NavigationPending()) {
      self->Present();
      return G_SOURCE_REMOVE;
    }
    self->show_cap_source_ = g_timeout_add(kShowWaitCapMs, +[](gpointer data) -> gboolean {
      auto* view = static_cast<GtkGameView*>(data);
      view->show_cap_source_ = 0;
      view->Present();
      return G_SOURCE_REMOVE;
    }, self);
    return G_SOURCE_REMOVE;
  }, this, nullptr);
}

// The page the window waits for has committed (or will not come).
void GtkGameView::OnBrowserSettled() {
  if (show_cap_source_) Present();
}

void GtkGameView::Present() {
  CancelShow();
  if (hidden_placed_ && !gtk_widget_get_visible(window_)) {
    gtk_window_move(GTK_WINDOW(window_), hidden_at_.left, hidden_at_.top);
    gtk_window_resize(GTK_WINDOW(window_), hidden_at_.width, hidden_at_.height);
  } else if (!placed_) {
    CentreOnScreen();
  }
  placed_ = true;
  hidden_placed_ = false;
  DrawFirstFrameDirect(window_);
  gtk_window_present(GTK_WINDOW(window_));
}

// A window never placed opens at the centre of the whole screen.  GTK's own
// centring takes the work area instead, which a panel at the bottom would
// shift by half its height.
void GtkGameView::CentreOnScreen() {
  GdkRectangle screen;
  if (!PrimaryScreenArea(window_, screen)) return;
  bounds_.left = screen.x + (screen.width - bounds_.width) / 2;
  bounds_.top = screen.y + (screen.height - bounds_.height) / 2;
  gtk_window_move(GTK_WINDOW(window_), bounds_.left, bounds_.top);
}

void GtkGameView::Hide() {
  CancelShow();
  if (gtk_widget_get_visible(window_)) {
    Rect& at = hidden_at_;
    gtk_window_get_position(GTK_WINDOW(window_), &at.left, &at.top);
    gtk_window_get_size(GTK_WINDOW(window_), &at.width, &at.height);
    hidden_placed_ = true;
  }
  gtk_widget_hide(window_);
}

void GtkGameView::CancelShow() {
  if (show_source_) g_source_remove(show_source_);
  if (show_cap_source_) g_source_remove(show_cap_source_);
  show_source_ = show_cap_source_ = 0;
}

// Shown to the window system, not merely asked to show: a Show still
// waiting for its page is not visible yet.
bool GtkGameView::Visible() const { return gtk_widget_get_visible(window_); }

void GtkGameView::TakeSize(int width, int height) {
  const bool changed = width != bounds_.width || height != bounds_.height;
  bounds_.width = width;
  bounds_.height = height;
  if (changed)
    Raise([this] {
      if (events.OnResize) events.OnResize();
    });
}

// A shown window's place is asked of the X server: a window manager places
// and frames windows on its own time, and what configure events said of it
// on the way can be a place in the frame (seen under openbox: 0,0 for a
// window centred on the screen), which put the cache dialog astray.
Rect GtkGameView::Bounds() const {
  Rect b = bounds_;
  GdkWindow* window = gtk_widget_get_window(window_);
  if (window && gtk_widget_get_mapped(window_)) gdk_window_get_origin(window, &b.left, &b.top);
  return b;
}

void GtkGameView::SetBounds(const Rect& b) {
  placed_ = true;
  hidden_placed_ = false;  // placed anew
  bounds_.left = b.left;
  bounds_.top = b.top;
  const int w = std::max(b.width, kMinWidth), h = std::max(b.height, kMinHeight);
  gtk_window_move(GTK_WINDOW(window_), b.left, b.top);
  gtk_window_resize(GTK_WINDOW(window_), w, h);
  TakeSize(w, h);
}

// Only resizes, so that a window never placed is still centred when it is
// first shown.
void GtkGameView::SetSize(int width, int height) {
  const int w = std::max(width, kMinWidth), h = std::max(height, kMinHeight);
  gtk_window_resize(GTK_WINDOW(window_), w, h);
  hidden_at_.width = w;
  hidden_at_.height = h;
  TakeSize(w, h);
}

Size GtkGameView::ContentSize() const {
  return {bounds_.width - 2 * kFrame, bounds_.height - 2 * kFrame - kTitleHeight};
}

void GtkGameView::Minimize() { gtk_window_iconify(GTK_WINDOW(window_)); }

bool GtkGameView::Minimized() const {
  GdkWindow* w = gtk_widget_get_window(window_);
  return w && (gdk_window_get_state(w) & GDK_WINDOW_STATE_ICONIFIED);
}

// Only while a press is reported: the move needs the press it starts from.
void GtkGameView::BeginMoveDrag() {
  if (reporting_) presses_.ArmMove(*reporting_);
}

void GtkGameView::Repaint() { gtk_widget_queue_draw(window_); }

void GtkGameView::RefreshTitleBar() { gtk_widget_queue_draw(title_); }

void GtkGameView::SetMaximizeButtonVisible(bool v) { maximize_.SetVisible(v); }

void GtkGameView::SetRestoreButtonVisible(bool v) { restore_.SetVisible(v); }

// The title is the page's text: never markup, and only what TitleBarText
// lets through reaches GTK.
void GtkGameView::SetTitleText(const std::string& text) {
  const std::string shown = TitleBarText(text);
  gtk_label_set_text(GTK_LABEL(label_), shown.c_str());
  gtk_widget_set_tooltip_text(label_, shown.c_str());
  Trace("game-title", {{"text", shown}});
}

void GtkGameView::SetTitleVisible(bool v) { gtk_widget_set_visible(label_, v); }

void GtkGameView::SetMenuCaption(GameMenuItem item, const std::string& caption) {
  menus_->SetCaption(item, caption);
}

void GtkGameView::SetMenuItemVisible(GameMenuItem item, bool visible) {
  menus_->SetItemVisible(item, visible);
}

Rect GtkGameView::MinimizeButtonScreenBounds() const {
  const TControlRect& b = minimize_.BoundsRect();
  int x = 0, y = 0, ox = bounds_.left, oy = bounds_.top;
  gtk_widget_translate_coordinates(strip_->widget(), window_, b.Left, b.Top, &x, &y);
  if (GdkWindow* w = gtk_widget_get_window(window_)) gdk_window_get_origin(w, &ox, &oy);
  return {ox + x, oy + y, b.Width, b.Height};
}

void GtkGameView::PopupMenu1At(int x, int y) { menus_->PopupMenu1At(x, y); }
void GtkGameView::SetTrayIconVisible(bool v) { menus_->SetTrayIconVisible(v); }
bool GtkGameView::TrayIconVisible() const { return menus_->TrayIconVisible(); }
bool GtkGameView::HasTray() const { return menus_->HasTray(); }

bool GtkGameView::AskYesNo(const std::string& message, const std::string& title) {
  return menus_->AskYesNo(message, title);
}

// The web view is its own active object: it takes keys through ordinary
// dispatch, its editing commands and focus moves included.
void* GtkGameView::QueryInPlaceActiveObject() { return browser_->view(); }

// The page already had the key from the dialog handling's dispatch, which
// is where WebKit runs its accelerators; a second pass would repeat them.
void GtkGameView::TranslateAccelerator(void*, const Message&) {}

PointerPress GtkGameView::RememberPress(const GdkEventButton* event) {
  // The press's own origin is the window's, exact even when no configure
  // has arrived since the window last moved.
  bounds_.left = static_cast<int>(std::lround(event->x_root - event->x));
  bounds_.top = static_cast<int>(std::lround(event->y_root - event->y));
  return {event->button, event->time, event->x_root, event->y_root};
}

ClickSettings GtkGameView::Settings() const {
  gint time_ms = 400, distance = 5, threshold = 8;
  g_object_get(gtk_widget_get_settings(window_), "gtk-double-click-time", &time_ms,
               "gtk-double-click-distance", &distance, "gtk-dnd-drag-threshold", &threshold,
               nullptr);
  return {static_cast<std::uint32_t>(std::max(time_ms, 0)), static_cast<double>(distance),
          threshold};
}

HitArea GtkGameView::FrameHit(double x_root, double y_root) {
  HitArea a = HitArea::Inherited;
  Raise([&] {
    if (events.OnNcHitTest)
      // The system's message carries each coordinate in 16 signed bits.
      a = events.OnNcHitTest(static_cast<std::int16_t>(static_cast<int>(std::floor(x_root))),
                             static_cast<std::int16_t>(static_cast<int>(std::floor(y_root))));
  });
  return a;
}

bool GtkGameView::MaybeStartMove(const GdkEventMotion* event) {
  if (!presses_.MoveArmed()) return false;
  if (const auto from = presses_.Motion(event->x_root, event->y_root, Settings()))
    gtk_window_begin_move_drag(GTK_WINDOW(window_), static_cast<int>(from->button),
                               static_cast<int>(std::lround(from->x)),
                               static_cast<int>(std::lround(from->y)), event->time);
  return true;
}

gboolean GtkGameView::OnFramePress(GtkWidget* w, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkGameView*>(data);
  // Only the window's own surface: its 2-pixel padding, which no child covers.
  if (event->window != gtk_widget_get_window(w)) return FALSE;
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  const PointerPress press = self->RememberPress(event);
  const HitArea a = self->FrameHit(event->x_root, event->y_root);
  GdkWindowEdge edge;
  if (ResizeEdge(a, edge)) {
    gtk_window_begin_resize_drag(GTK_WINDOW(w), edge, static_cast<int>(event->button),
                                 static_cast<int>(std::lround(event->x_root)),
                                 static_cast<int>(std::lround(event->y_root)), event->time);
    return TRUE;
  }
  if (a == HitArea::Caption) {
    self->presses_.ArmMove(press);
    return TRUE;
  }
  return FALSE;
}

gboolean GtkGameView::OnFrameMotion(GtkWidget* w, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<GtkGameView*>(data);
  if (self->MaybeStartMove(event)) return TRUE;
  GdkWindow* surface = gtk_widget_get_window(w);
  if (event->window != surface) return FALSE;
  // The frame shows where a press would resize, as a system frame does.
  const char* name = CursorName(self->FrameHit(event->x_root, event->y_root));
  GdkCursor* cursor = name ? gdk_cursor_new_from_name(gdk_window_get_display(surface), name)
                           : nullptr;
  gdk_window_set_cursor(surface, cursor);
  if (cursor) g_object_unref(cursor);
  return FALSE;
}

gboolean GtkGameView::OnRelease(GtkWidget*, GdkEventButton*, gpointer data) {
  static_cast<GtkGameView*>(data)->presses_.Release();
  return FALSE;
}

gboolean GtkGameView::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<GtkGameView*>(data);
  self->bounds_.left = event->x;
  self->bounds_.top = event->y;
  return FALSE;
}

// The size the window is laid out at.  A configure event may carry a size
// the window has already left: weston's XWayland window manager sends one
// of its own with the old size after the real one, and a browser fitted to
// it stayed at the window's first size.
void GtkGameView::OnAllocate(GtkWidget*, GdkRectangle* size, gpointer data) {
  static_cast<GtkGameView*>(data)->TakeSize(size->width, size->height);
}

// Double clicks are told apart by the window, not by GDK: its own double
// and triple presses would swallow every second double click that follows
// a first one quickly.  Those presses are left out here, their single press
// has come first.
gboolean GtkGameView::OnTitlePress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkGameView*>(data);
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  const PointerPress press = self->RememberPress(event);
  const bool is_double = self->presses_.Press(press, self->Settings());
  // As the original's controls do: the double click first, then the press.
  // A move the core asks for meanwhile starts from this press.  Raise
  // swallows what the handlers throw, so the press is always let go of.
  self->reporting_ = press;
  if (is_double)
    self->Raise([self] {
      if (self->events.OnTitleBarDblClick) self->events.OnTitleBarDblClick();
    });
  self->Raise([self, b = ButtonOf(event->button)] {
    if (self->events.OnTitleBarMouseDown) self->events.OnTitleBarMouseDown(b);
  });
  self->reporting_.reset();
  return TRUE;
}

gboolean GtkGameView::OnTitleMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  return static_cast<GtkGameView*>(data)->MaybeStartMove(event);
}

gboolean GtkGameView::OnTitleDrawn(GtkWidget*, cairo_t*, gpointer data) {
  auto* self = static_cast<GtkGameView*>(data);
  self->Raise([self] {
    if (self->events.OnTitleBarPaint) self->events.OnTitleBarPaint();
  });
  return FALSE;
}

}  // namespace zarvok::gtk
