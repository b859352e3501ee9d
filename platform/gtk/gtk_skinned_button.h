// Skinned buttons on GTK: a windowed panel that carries TGraphicControl1s.
// The buttons have no GTK widget of their own; they draw on the panel's
// surface and get the panel's pointer events, as windowless controls do on
// their parent.
#pragma once
#include <atk/atk.h>
#include <gtk/gtk.h>

#include <utility>
#include <vector>

#include "app/platform.h"
#include "controls/my_image.h"

namespace zarvok::gtk {

class GtkGraphicPanel final : public TCanvas {
 public:
  // colour: a CSS colour for what no control covers.
  GtkGraphicPanel(AppPlatform& app, int width, int height, const char* colour);
  ~GtkGraphicPanel() override;
  GtkGraphicPanel(const GtkGraphicPanel&) = delete;
  GtkGraphicPanel& operator=(const GtkGraphicPanel&) = delete;

  GtkWidget* widget() const { return area_; }
  TGraphicParent& Host() { return host_; }
  // The whole panel repaints in the next frame: every control shows its
  // normal picture again, as after the window was uncovered or resized.
  void Repaint();

  void Draw(const TControlRect& clip, const TBitmap& picture) override;
  void Invalidate(const TControlRect& area) override;

  // Screen readers see each visible control as a push button of its own,
  // a child of the panel's accessible, named by its accessible name.
  std::vector<TGraphicControl1*> AccessibleControls() const;
  AtkObject* AccessibleFor(TGraphicControl1* control, AtkObject* parent);
  // Clicks control, if it is still on the panel, from the main loop.
  void ClickLater(TGraphicControl1* control);

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer self);

  AppPlatform& app_;
  GtkWidget* area_ = nullptr;
  GdkRGBA colour_{};
  // What the panel shows.  A control's drawing lands here at once, outside
  // the paint cycle, and the screen catches up in the next frame.
  cairo_surface_t* pixels_ = nullptr;
  bool repaint_ = true;   // the paint cycle owes the controls a Paint
  bool painting_ = false;
  TGraphicParent host_{*this};
  std::vector<std::pair<TGraphicControl1*, AtkObject*>> accessibles_;
  void ForgetAccessibles();
};

}  // namespace zarvok::gtk
