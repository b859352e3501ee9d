// The game window on GTK: an undecorated window whose 2-pixel black padding
// is the frame (presses on it resize or move the window), a drawn title bar,
// and a content panel that clips the browser hanging over its edges.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "controls/my_image.h"
#include "game/game_view.h"
#include "game/title_bar_presses.h"
#include "platform/gtk/gtk_game_menus.h"
#include "platform/gtk/gtk_skinned_button.h"
#include "platform/gtk/gtk_web_browser.h"

namespace zarvok::gtk {

class GtkGameView final : public GameView {
 public:
  GtkGameView(AppPlatform& app, WebKitWebView* related);
  ~GtkGameView() override;
  GtkGameView(const GtkGameView&) = delete;
  GtkGameView& operator=(const GtkGameView&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  WebBrowser& Browser() override { return *browser_; }
  void Show() override;
  void Hide() override;
  bool Visible() const override;
  void SetBounds(const Rect& bounds) override;
  void SetSize(int width, int height) override;
  Rect Bounds() const override;
  Size ContentSize() const override;
  void Minimize() override;
  bool Minimized() const override;
  void BeginMoveDrag() override;
  void Repaint() override;
  void RefreshTitleBar() override;
  void SetMaximizeButtonVisible(bool visible) override;
  void SetRestoreButtonVisible(bool visible) override;
  void SetTitleText(const std::string& text) override;
  void SetTitleVisible(bool visible) override;
  void SetMenuCaption(GameMenuItem item, const std::string& caption) override;
  void SetMenuItemVisible(GameMenuItem item, bool visible) override;
  Rect MinimizeButtonScreenBounds() const override;
  void PopupMenu1At(int x, int y) override;
  void SetTrayIconVisible(bool visible) override;
  bool TrayIconVisible() const override;
  bool HasTray() const override;
  bool AskYesNo(const std::string& message, const std::string& title) override;
  void* QueryInPlaceActiveObject() override;
  void TranslateAccelerator(void* object, const Message& msg) override;

 private:
  struct PixbufUnref {
    void operator()(GdkPixbuf* p) const { g_object_unref(p); }
  };
  using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

  void BuildTitleBar(GtkWidget* box);
  void Present();
  void CentreOnScreen();
  void CancelShow();
  void OnBrowserSettled();
  void Raise(const std::function<void()>& event);
  // Takes a new outer size; reports it when it differs from the last one.
  void TakeSize(int width, int height);
  HitArea FrameHit(double x_root, double y_root);
  PointerPress RememberPress(const GdkEventButton* event);
  ClickSettings Settings() const;
  bool MaybeStartMove(const GdkEventMotion* event);

  static gboolean OnFramePress(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean OnFrameMotion(GtkWidget*, GdkEventMotion*, gpointer self);
  static gboolean OnRelease(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static void OnAllocate(GtkWidget*, GdkRectangle* size, gpointer self);
  static gboolean OnTitlePress(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean OnTitleMotion(GtkWidget*, GdkEventMotion*, gpointer self);
  static gboolean OnTitleDrawn(GtkWidget*, cairo_t*, gpointer self);

  AppPlatform& app_;
  // The bar's pictures, decoded once and kept as long as the widgets that
  // paint them: they go after the window.
  Pixbuf bar_picture_, logo_picture_, logo_tail_picture_;
  GtkWidget* window_ = nullptr;
  GtkWidget* title_ = nullptr;    // Panel1
  GtkWidget* label_ = nullptr;    // Label1
  GtkWidget* content_ = nullptr;  // Panel2
  // Panel3 and its skinned buttons GraphicControl14, 13, 12, 15 and 11.  The
  // buttons come after the panel, so that they leave it before it goes.
  std::unique_ptr<GtkGraphicPanel> strip_;
  TGraphicControl1 menu_, minimize_, maximize_, restore_, close_;
  std::unique_ptr<GtkWebBrowser> browser_;
  Rect bounds_;
  bool placed_ = false;  // moved or shown once: no longer centred
  // Where the window was when it was last hidden, as the window manager
  // placed it: GTK leaves a window shown again to be placed anew.
  bool hidden_placed_ = false;
  Rect hidden_at_;
  guint show_source_ = 0;      // a Show waiting for its handler to return
  guint show_cap_source_ = 0;  // and then at most this long for the page
  TitleBarPresses presses_;
  // The press being reported to the core, while it is.
  std::optional<PointerPress> reporting_;
  std::unique_ptr<GtkGameMenus> menus_;  // PopupMenu1, PopupMenu2, TrayIcon1
};

}  // namespace zarvok::gtk
