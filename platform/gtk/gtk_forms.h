// The launcher window and the cache dialog on GTK; the game window has a
// header of its own.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "app/desktop.h"
#include "platform/gtk/gtk_cache_view.h"
#include "platform/gtk/gtk_game_view.h"
#include "platform/gtk/gtk_web_browser.h"

namespace zarvok::gtk {

class GtkLauncherView final : public LauncherView {
 public:
  explicit GtkLauncherView(AppPlatform& app);
  ~GtkLauncherView() override;

  WebBrowser& Browser() override { return *browser_; }
  WebKitWebView* web_view() const { return browser_->view(); }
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

 private:
  AppPlatform& app_;
  GtkWidget* window_ = nullptr;
  GtkWidget* panel_ = nullptr;  // clips the browser's own edge
  GtkWidget* edit_ = nullptr;
  GtkWidget* go_ = nullptr;
  std::unique_ptr<GtkWebBrowser> browser_;
};

// Plain CSS for one widget, for colours the layouts fix.
void StyleWidget(GtkWidget* widget, const char* css);

}  // namespace zarvok::gtk
