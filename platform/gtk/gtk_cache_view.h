// The cache-clearing dialog on GTK: a small decorated dialog window with its
// controls at fixed places, shown modal by a loop of its own.
#pragma once
#include <gtk/gtk.h>

#include <string>

#include "app/platform.h"
#include "cache/cache_view.h"

namespace zarvok::gtk {

class GtkCacheView final : public CacheView {
 public:
  explicit GtkCacheView(AppPlatform& app);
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
  GtkWidget* window_ = nullptr;
  GtkWidget* check_box1_ = nullptr;
  GtkWidget* check_box2_ = nullptr;
  GtkWidget* edit1_ = nullptr;
  GtkWidget* button1_ = nullptr;
  GtkListStore* lines_ = nullptr;
  int left_ = 0, top_ = 0;
};

}  // namespace zarvok::gtk
