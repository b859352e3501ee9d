// The cache-clearing dialog on GTK: a small decorated dialog window with its
// controls at fixed places, shown modal by a loop of its own.
#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "app/platform.h"
#include "cache/cache_view.h"

namespace zarvok::gtk {

class GtkCacheView final : public CacheView {
 public:
  // owner: the window the dialog belongs to while it is shown, asked each
  // time, since the game window is made after the dialog.
  GtkCacheView(AppPlatform& app, std::function<GtkWindow*()> owner);
  ~GtkCacheView() override;
  GtkCacheView(const GtkCacheView&) = delete;
  GtkCacheView& operator=(const GtkCacheView&) = delete;

  bool Visible() const override;
  void SetPosition(int left, int top) override;
  void ShowModal() override;
  std::string Edit1Text() const override;
  bool CheckBox1Checked() const override;
  bool CheckBox2Checked() const override;
  void SetButton1Enabled(bool enabled) override;
  void AddListBox1Line(const std::string& line) override;
  void SetWaitCursor(bool wait) override;

 private:
  AppPlatform& app_;
  std::function<GtkWindow*()> owner_;
  GtkWidget* window_ = nullptr;
  GtkWidget* check_box1_ = nullptr;
  GtkWidget* check_box2_ = nullptr;
  GtkWidget* edit1_ = nullptr;
  GtkWidget* button1_ = nullptr;
  GtkListStore* lines_ = nullptr;
  int left_ = 0, top_ = 0;
};

}  // namespace zarvok::gtk
