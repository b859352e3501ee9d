#include "platform/gtk/gtk_skinned_button.h"

#include <cmath>

namespace zarvok::gtk {
namespace {

int Pixel(double v) { return static_cast<int>(std::floor(v)); }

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
  area_ = gtk_drawing_area_new();
  g_object_ref_sink(area_);
  gtk_widget_set_size_request(area_, width, height);
  gtk_widget_add_events(area_, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                                   GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                   GDK_BUTTON_RELEASE_MASK);
  pixels_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area_, "enter-notify-event", G_CALLBACK(OnCrossing), this);
  g_signal_connect(area_, "leave-notify-event", G_CALLBACK(OnCrossing), this);
  g_signal_connect(area_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(area_, "button-release-event", G_CALLBACK(OnButton), this);
}

GtkGraphicPanel::~GtkGraphicPanel() {
  g_signal_handlers_disconnect_by_data(area_, this);
  g_object_unref(area_);
  cairo_surface_destroy(pixels_);
}

void GtkGraphicPanel::Repaint() {
  repaint_ = true;
  gtk_widget_queue_draw(area_);
}

void GtkGraphicPanel::Draw(const TControlRect& clip, const TBitmap& picture) {
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.Pixels.data())),
      CAIRO_FORMAT_RGB24, picture.Width, picture.Height,
      cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, picture.Width));
  cairo_t* cr = cairo_create(pixels_);
  cairo_rectangle(cr, clip.Left, clip.Top, clip.Width, clip.Height);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, clip.Left, clip.Top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(source);
  if (!painting_) gtk_widget_queue_draw_area(area_, clip.Left, clip.Top, clip.Width, clip.Height);
}

void GtkGraphicPanel::Invalidate(const TControlRect& area) {
  repaint_ = true;
  gtk_widget_queue_draw_area(area_, area.Left, area.Top, area.Width, area.Height);
}

gboolean GtkGraphicPanel::OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* self = static_cast<GtkGraphicPanel*>(data);
  cairo_surface_flush(self->pixels_);
  if (self->repaint_) {
    self->repaint_ = false;
    cairo_t* fill = cairo_create(self->pixels_);
    gdk_cairo_set_source_rgba(fill, &self->colour_);
    cairo_paint(fill);
    cairo_destroy(fill);
    self->painting_ = true;
    Guarded(self->app_, [self] { self->host_.Paint(); });
    self->painting_ = false;
  }
  cairo_set_source_surface(cr, self->pixels_, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

gboolean GtkGraphicPanel::OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  auto* self = static_cast<GtkGraphicPanel*>(data);
  const int x = Pixel(event->x), y = Pixel(event->y);
  const bool leaving = event->type == GDK_LEAVE_NOTIFY;
  Guarded(self->app_, [&] {
    self->host_.MouseMove(x, y);
    if (leaving) self->host_.MouseLeave();
  });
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

}  // namespace zarvok::gtk
