/*
 * Hosts windowless skinned controls on one custom GTK drawing area. Controls draw into a private
 * Cairo image surface, and each frame copies that surface to the screen; when a repaint is owed,
 * the frame first clears the surface and asks the host to paint. Pointer crossings, motion and the
 * three main mouse buttons are converted to whole pixels and passed to the host. For screen
 * readers, the area's accessible reports each visible control as a push-button child, made on
 * first request and cached per control. Destroying the panel detaches every cached accessible, so
 * readers still holding one see it as defunct and queued clicks do nothing.
 */
#include "platform/gtk/gtk_skinned_button.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <cmath>

namespace zarvok::gtk {

// Defined by G_DEFINE_TYPE further down; declared here so the constructor can create the area
// before the type macros appear.
GType zarvok_graphic_area_get_type();

namespace {

// Floors rather than truncates, so positions left of or above the area stay negative: -0.5 becomes
// -1, where a plain cast would give 0.
int Pixel(double v) { return static_cast<int>(std::floor(v)); }

// Maps GDK's primary, middle and secondary buttons; any other button number returns false, and
// OnButton swallows its events.
bool ToButton(guint button, TMouseButton& out) {
  switch (button) {
    case GDK_BUTTON_PRIMARY: out = TMouseButton::mbLeft; return true;
    case GDK_BUTTON_MIDDLE: out = TMouseButton::mbMiddle; return true;
    case GDK_BUTTON_SECONDARY: out = TMouseButton::mbRight; return true;
    default: return false;
  }
}

}  // namespace

GtkGraphicPanel::GtkGraphicPanel(AppPlatform& app, int width, int height, const char* colour)
    : app_(app) {
  gdk_rgba_parse(&colour_, colour);
  // The area is the custom type below, whose class makes GTK build the panel accessible for it.
  area_ = GTK_WIDGET(g_object_new(zarvok_graphic_area_get_type(), nullptr));
  // Sinks the floating reference, so the panel holds a reference of its own until the destructor
  // drops it, whatever container the widget is added to or removed from.
  g_object_ref_sink(area_);
  // PanelOf reads this key from the accessible's widget to reach the panel; the destructor clears
  // it.
  g_object_set_data(G_OBJECT(area_), "zarvok-graphic-panel", this);
  gtk_widget_set_size_request(area_, width, height);
  gtk_widget_add_events(area_, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                                   GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                   GDK_BUTTON_RELEASE_MASK);
  // The backing store keeps the construction size; Cairo clips any drawing that falls outside it.
  pixels_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Every handler gets this panel as data; the destructor disconnects them all by that data before
  // anything is freed.
  g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area_, "enter-notify-event", G_CALLBACK(OnCrossing), this);
  g_signal_connect(area_, "leave-notify-event", G_CALLBACK(OnCrossing), this);
  g_signal_connect(area_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(area_, "button-release-event", G_CALLBACK(OnButton), this);
}

GtkGraphicPanel::~GtkGraphicPanel() {
  // Disconnects first, so no later signal on the widget, which others may still reference, calls
  // into the freed panel.
  g_signal_handlers_disconnect_by_data(area_, this);
  // With the key cleared, PanelOf returns null and the panel accessible reports no children.
  g_object_set_data(G_OBJECT(area_), "zarvok-graphic-panel", nullptr);
  // Runs before the area's unref, so button accessibles that readers still hold read defunct
  // instead of pointing at this panel.
  ForgetAccessibles();
  g_object_unref(area_);
  cairo_surface_destroy(pixels_);
}

void GtkGraphicPanel::Repaint() {
  // OnDraw sees repaint_, clears the whole surface to the panel colour and has the host paint
  // every control.
  repaint_ = true;
  gtk_widget_queue_draw(area_);
}

void GtkGraphicPanel::Draw(const TControlRect& clip, const TBitmap& picture) {
  // Wraps the picture's pixel vector without copying. It assumes 32-bit pixels in rows of exactly
  // Width pixels, which is the stride Cairo computes for RGB24; the picture's origin lands at the
  // clip's top-left corner.
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.Pixels.data())),
      CAIRO_FORMAT_RGB24, picture.Width, picture.Height,
      cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, picture.Width));
  cairo_t* cr = cairo_create(pixels_);
  cairo_rectangle(cr, clip.Left, clip.Top, clip.Width, clip.Height);
  cairo_clip(cr);
  // SOURCE replaces the clipped pixels rather than blending over them. Example: clip (10, 20) with
  // size 30×40 copies the picture's top-left 30×40 block to (10, 20).
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, clip.Left, clip.Top);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The wrapper never owned the picture's memory, so destroying it leaves the pixels intact.
  cairo_surface_destroy(source);
  // During OnDraw the surface is copied to the screen right after Paint; queuing here would
  // schedule another redraw for every control painted.
  if (!painting_) gtk_widget_queue_draw_area(area_, clip.Left, clip.Top, clip.Width, clip.Height);
}

void GtkGraphicPanel::Invalidate(const TControlRect& area) {
  // Marks a full repaint: the next frame clears and repaints the whole surface, though only this
  // rectangle is queued for the screen.
  repaint_ = true;
  gtk_widget_queue_draw_area(area_, area.Left, area.Top, area.Width, area.Height);
}

gboolean GtkGraphicPanel::OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* self = static_cast<GtkGraphicPanel*>(data);
  // Flushes Cairo's pending drawing from Draw before the surface is read below.
  cairo_surface_flush(self->pixels_);
  if (self->repaint_) {
    self->repaint_ = false;
    cairo_t* fill = cairo_create(self->pixels_);
    gdk_cairo_set_source_rgba(fill, &self->colour_);
    cairo_paint(fill);
    cairo_destroy(fill);
    // While painting_ is set, Draw only updates the surface, and the copy below shows the result
    // in this same frame.
    self->painting_ = true;
    Guarded(self->app_, [self] { self->host_.Paint(); });
    self->painting_ = false;
  }
  // Copies the whole surface; the context GTK passes is already clipped to the region being
  // redrawn.
  cairo_set_source_surface(cr, self->pixels_, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

gboolean GtkGraphicPanel::OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  auto* self = static_cast<GtkGraphicPanel*>(data);
  const int x = Pixel(event->x), y = Pixel(event->y);
  const bool leaving = event->type == GDK_LEAVE_NOTIFY;
  // Entering and leaving both report the pointer position first; leaving then also reports
  // MouseLeave.
  Guarded(self->app_, [&] {
    self->host_.MouseMove(x, y);
    if (leaving) self->host_.MouseLeave();
  });
  // FALSE lets the crossing event propagate to other handlers.
  return FALSE;
}

gboolean GtkGraphicPanel::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<GtkGraphicPanel*>(data);
  const int x = Pixel(event->x), y = Pixel(event->y);
  Guarded(self->app_, [&] { self->host_.MouseMove(x, y); });
  return TRUE;
}

gboolean GtkGraphicPanel::OnButton(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkGraphicPanel*>(data);
  TMouseButton button;
  // The second press of a double click also comes as a plain press; the
  // double-click event itself means nothing to a skinned button.
  if (!ToButton(event->button, button)) return TRUE;
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  const int x = Pixel(event->x), y = Pixel(event->y);
  const bool press = event->type == GDK_BUTTON_PRESS;
  Guarded(self->app_, [&] {
    if (press)
      self->host_.MouseDown(button, x, y);
    else
      self->host_.MouseUp(button, x, y);
  });
  return TRUE;
}

// --- what screen readers see ---
//
// The buttons have no widgets, so the panel's accessible lists them itself:
// one push button per visible control, placed where the control is.

struct ZarvokButtonAccessible {
  // First member, so GObject casts between the struct and its AtkObject hold.
  AtkObject parent;
  GtkGraphicPanel* panel;  // null once the panel is gone
  // Not owned; compared by address against the panel's current visible controls.
  TGraphicControl1* control;
};
struct ZarvokButtonAccessibleClass {
  AtkObjectClass parent_class;
};

struct ZarvokPanelAccessible {
  GtkWidgetAccessible parent;
};
struct ZarvokPanelAccessibleClass {
  GtkWidgetAccessibleClass parent_class;
};

struct ZarvokGraphicArea {
  GtkDrawingArea parent;
};
struct ZarvokGraphicAreaClass {
  GtkDrawingAreaClass parent_class;
};

namespace {

// The same key the constructor and destructor set on the area.
constexpr const char* kPanelKey = "zarvok-graphic-panel";

// Goes from the panel accessible to its widget and then to the panel; null when the widget is gone
// or the panel has cleared the key.
GtkGraphicPanel* PanelOf(AtkObject* panel_accessible) {
  GtkWidget* w = gtk_accessible_get_widget(GTK_ACCESSIBLE(panel_accessible));
  return w ? static_cast<GtkGraphicPanel*>(g_object_get_data(G_OBJECT(w), kPanelKey)) : nullptr;
}

// A control that left its panel, or a panel that is gone, reads as defunct.
bool Alive(ZarvokButtonAccessible* b) {
  if (!b->panel) return false;
  // Rebuilds the visible list on each call, so a control that is now hidden also reads as gone.
  const auto controls = b->panel->AccessibleControls();
  return std::find(controls.begin(), controls.end(), b->control) != controls.end();
}

// Declared ahead so the type macros below can name them.
void ButtonComponentInit(AtkComponentIface* iface);
void ButtonActionInit(AtkActionIface* iface);

}  // namespace

// The button accessible is a plain AtkObject that also implements the component interface, for its
// on-screen box, and the action interface, for its click.
G_DEFINE_TYPE_WITH_CODE(ZarvokButtonAccessible, zarvok_button_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ButtonComponentInit)
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ButtonActionInit))
G_DEFINE_TYPE(ZarvokPanelAccessible, zarvok_panel_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)
G_DEFINE_TYPE(ZarvokGraphicArea, zarvok_graphic_area, GTK_TYPE_DRAWING_AREA)

namespace {

ZarvokButtonAccessible* AsButton(gpointer p) {
  return G_TYPE_CHECK_INSTANCE_CAST(p, zarvok_button_accessible_get_type(), ZarvokButtonAccessible);
}

// The position among the currently visible controls, matching PanelChild's numbering; -1 once
// defunct.
gint ButtonIndex(AtkObject* obj) {
  ZarvokButtonAccessible* b = AsButton(obj);
  if (!Alive(b)) return -1;
  const auto controls = b->panel->AccessibleControls();
  return static_cast<gint>(std::find(controls.begin(), controls.end(), b->control) -
                           controls.begin());
}

AtkStateSet* ButtonStates(AtkObject* obj) {
  AtkStateSet* set = atk_state_set_new();
  ZarvokButtonAccessible* b = AsButton(obj);
  if (!Alive(b)) {
    // A defunct button reports that state and no other.
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  atk_state_set_add_state(set, ATK_STATE_ENABLED);
  atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  // SHOWING is set only while the panel's widget is mapped.
  if (gtk_widget_get_mapped(b->panel->widget())) atk_state_set_add_state(set, ATK_STATE_SHOWING);
  return set;
}

void ButtonExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                   AtkCoordType coords) {
  *x = *y = *width = *height = -1;
  ZarvokButtonAccessible* b = AsButton(component);
  GtkWidget* area = b->panel ? b->panel->widget() : nullptr;
  // All four values stay -1 when the button is defunct or the area is not yet realized.
  if (!Alive(b) || !gtk_widget_get_realized(area)) return;
  const TControlRect& r = b->control->BoundsRect();
  int ox = 0, oy = 0;
  // Screen coordinates add the area window's origin on screen; otherwise the offset is the area's
  // position in its toplevel. Example: origin (100, 200) and a control at (5, 6) give x 105, y
  // 206.
  if (coords == ATK_XY_SCREEN) {
    gdk_window_get_origin(gtk_widget_get_window(area), &ox, &oy);
  } else {
    GtkWidget* top = gtk_widget_get_toplevel(area);
    gtk_widget_translate_coordinates(area, top, 0, 0, &ox, &oy);
  }
  *x = ox + r.Left;
  *y = oy + r.Top;
  *width = r.Width;
  *height = r.Height;
}

void ButtonComponentInit(AtkComponentIface* iface) { iface->get_extents = ButtonExtents; }

// One action, index 0, named click; any other index has no name.
gint ButtonActions(AtkAction*) { return 1; }
const gchar* ButtonActionName(AtkAction*, gint i) { return i == 0 ? "click" : nullptr; }

// As GTK's own buttons do, the click runs from the main loop, not inside
// the reader's request: it may open a modal question.
gboolean ButtonDoAction(AtkAction* action, gint i) {
  ZarvokButtonAccessible* b = AsButton(action);
  // Liveness is checked now and again in the idle step, since the control may vanish between the
  // two.
  if (i != 0 || !Alive(b)) return FALSE;
  b->panel->ClickLater(b->control);
  return TRUE;
}

void ButtonActionInit(AtkActionIface* iface) {
  iface->get_n_actions = ButtonActions;
  iface->get_name = ButtonActionName;
  iface->do_action = ButtonDoAction;
}

// Zero children once the panel is gone.
gint PanelChildren(AtkObject* obj) {
  GtkGraphicPanel* panel = PanelOf(obj);
  return panel ? static_cast<gint>(panel->AccessibleControls().size()) : 0;
}

AtkObject* PanelChild(AtkObject* obj, gint i) {
  GtkGraphicPanel* panel = PanelOf(obj);
  if (!panel || i < 0) return nullptr;
  const auto controls = panel->AccessibleControls();
  if (static_cast<std::size_t>(i) >= controls.size()) return nullptr;
  // ref_child gives its caller a reference of its own, so the cached accessible gets an extra ref;
  // a first request also sets obj as its parent.
  return ATK_OBJECT(g_object_ref(panel->AccessibleFor(controls[i], obj)));
}

}  // namespace

static void zarvok_button_accessible_class_init(ZarvokButtonAccessibleClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  // Only the index and state hooks are overridden; name and role are set on each instance in
  // AccessibleFor.
  atk->get_index_in_parent = ButtonIndex;
  atk->ref_state_set = ButtonStates;
}
static void zarvok_button_accessible_init(ZarvokButtonAccessible*) {}

static void zarvok_panel_accessible_class_init(ZarvokPanelAccessibleClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  // Children come from the panel's controls, since the area has no child widgets.
  atk->get_n_children = PanelChildren;
  atk->ref_child = PanelChild;
}
static void zarvok_panel_accessible_init(ZarvokPanelAccessible*) {}

static void zarvok_graphic_area_class_init(ZarvokGraphicAreaClass* klass) {
  // Makes GTK create the panel accessible, instead of the drawing area's default, for every area
  // of this type.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), zarvok_panel_accessible_get_type());
}
static void zarvok_graphic_area_init(ZarvokGraphicArea*) {}

// Copies the host's controls in order, keeping only visible ones; every accessible index and count
// uses this list.
std::vector<TGraphicControl1*> GtkGraphicPanel::AccessibleControls() const {
  std::vector<TGraphicControl1*> out;
  for (TGraphicControl1* c : host_.Controls())
    if (c->Visible()) out.push_back(c);
  return out;
}

AtkObject* GtkGraphicPanel::AccessibleFor(TGraphicControl1* control, AtkObject* parent) {
  // Linear search of the cache: each control keeps one accessible for the panel's lifetime, so
  // readers see a stable object.
  for (auto& [c, a] : accessibles_)
    if (c == control) return a;
  // The reference from g_object_new belongs to the cache and is released in ForgetAccessibles.
  auto* b = AsButton(g_object_new(zarvok_button_accessible_get_type(), nullptr));
  b->panel = this;
  b->control = control;
  AtkObject* a = ATK_OBJECT(b);
  atk_object_initialize(a, nullptr);
  atk_object_set_role(a, ATK_ROLE_PUSH_BUTTON);
  // The name is read once, when the accessible is first made.
  atk_object_set_name(a, control->AccessibleName().c_str());
  // PanelChild supplies the panel accessible as parent; ClickLater supplies none.
  if (parent) atk_object_set_parent(a, parent);
  accessibles_.emplace_back(control, a);
  return a;
}

void GtkGraphicPanel::ClickLater(TGraphicControl1* control) {
  struct Click {
    GtkGraphicPanel* panel;
    TGraphicControl1* control;
    AtkObject* accessible;  // keeps the panel's knowledge of the click alive
  };
  // Found or made first so the idle step can check liveness through it, even after the panel is
  // destroyed.
  AtkObject* a = AccessibleFor(control, nullptr);
  auto* click = new Click{this, control, ATK_OBJECT(g_object_ref(a))};
  // At default idle priority the click runs after the current request returns and pending
  // higher-priority events are handled.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, +[](gpointer d) -> gboolean {
    auto* c = static_cast<Click*>(d);
    // Skips the click when the button is defunct or OnClick() is empty.
    if (Alive(AsButton(c->accessible)) && c->control->OnClick())
      Guarded(c->panel->app_, [c] { c->control->OnClick()(*c->control); });
    return G_SOURCE_REMOVE;
  }, click, +[](gpointer d) {
    auto* c = static_cast<Click*>(d);
    g_object_unref(c->accessible);
    delete c;
  });
}

void GtkGraphicPanel::ForgetAccessibles() {
  for (auto& [control, a] : accessibles_) {
    // The panel is nulled before the cache's ref is dropped, so any reference a reader or a
    // pending click still holds reads defunct instead of reaching a freed panel.
    reinterpret_cast<ZarvokButtonAccessible*>(a)->panel = nullptr;
    g_object_unref(a);
  }
  accessibles_.clear();
}

}  // namespace zarvok::gtk
