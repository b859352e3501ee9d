// The launcher window on GTK: a borderless window shaped like its picture.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <memory>

#include "launcher/launcher_view.h"
#include "platform/gtk/gtk_skinned_button.h"
#include "platform/gtk/gtk_web_browser.h"

namespace zarvok::gtk {

class GtkLauncherView final : public LauncherView {
 public:
  explicit GtkLauncherView(AppPlatform& app);
  ~GtkLauncherView() override;

  WebBrowser& Browser() override { return *browser_; }
  WebKitWebView* web_view() const { return browser_->view(); }
  GtkWebBrowser& gtk_browser() { return *browser_; }
  void Show() override;
  void Hide() override;
  bool Visible() const override;
  void Close() override;
  void SetCaption(const std::string& caption) override;
  std::string Caption() const override;
  void SetTestControlsVisible(bool visible) override;
  bool TestControlsVisible() const override;
  std::string EditText() const override;
  void SetEditText(const std::string& text) override;
  Rect Bounds() const override;
  TGraphicParent& Panel(LauncherPanel panel) override;
  TBitmap Picture(const std::string& file) override;

 private:
  static gboolean OnDrawSurface(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnSurfacePress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnSurfaceMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static void OnWindowSize(GtkWidget*, GdkRectangle*, gpointer self);
  static gboolean OnVisibility(GtkWidget*, GdkEventVisibility* event, gpointer self);
  static void OnCompositedChanged(GdkScreen*, gpointer self);

  LauncherHit HitTest(double x_root, double y_root);
  // The colour key made real: the window is visible and takes input only
  // where its picture is opaque and where its windowed controls lie.
  void UpdateShape();
  void LoadBackground();
  void CancelHide();
  // Shows the see-through part as transparent pixels or by the window's
  // shape, whichever the display can show now.
  void UseCompositing();
  void RepaintPanels();

  AppPlatform& app_;
  GtkWidget* window_ = nullptr;
  GtkWidget* surface_ = nullptr;  // the window's own surface: Image1 and Label1
  GtkWidget* panel_ = nullptr;    // Panel1, which clips the browser's own edge
  GtkWidget* edit_ = nullptr;
  GtkWidget* go_ = nullptr;
  GdkPixbuf* background_ = nullptr;        // Image1's picture, with the key see-through
  bool see_through_ = false;  // transparent pixels rather than the window shape
  cairo_region_t* opaque_ = nullptr;       // where that picture is opaque
  bool background_loaded_ = false;
  guint hide_source_ = 0;  // a Hide still to be carried out
  Rect size_;  // the size last allocated to the window
  GdkVisibilityState visibility_ = GDK_VISIBILITY_UNOBSCURED;
  std::unique_ptr<GtkWebBrowser> browser_;
  std::array<std::unique_ptr<GtkGraphicPanel>, 5> panels_;
};

}  // namespace zarvok::gtk
