// The cache dialog in memory: its controls start as the layout has them,
// and a test types, ticks and clicks as a player would.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cache/cache_view.h"

namespace zarvok::sim {

class SimCacheView final : public CacheView {
  std::vector<std::string>* journal_;

 public:
  explicit SimCacheView(std::vector<std::string>* journal) : journal_(journal) {}

  // --- CacheView ---
  bool Visible() const override { return visible; }
  void SetPosition(int l, int t) override {
    left = l;
    top = t;
  }
  void ShowModal() override {
    journal_->push_back("cache.modal " + std::to_string(left) + "," + std::to_string(top));
    visible = true;
    if (during_modal) during_modal();
    visible = false;  // the close box only hides the dialog
    journal_->push_back("cache.closed");
  }
  std::string Edit1Text() const override { return edit1; }
  bool CheckBox1Checked() const override { return check_box1; }
  bool CheckBox2Checked() const override { return check_box2; }
  void SetButton1Enabled(bool e) override { button1_enabled = e; }
  void AddListBox1Line(const std::string& line) override {
    list_box1.push_back(line);
    journal_->push_back("cache.line " + line);
  }
  void SetWaitCursor(bool wait) override {
    wait_cursor = wait;
    journal_->push_back(wait ? "cache.cursor wait" : "cache.cursor default");
  }

  // --- test side ---
  // Replaces Edit1's text, which raises its change event as typing does.
  void Type(const std::string& text) {
    edit1 = text;
    if (events.OnEdit1Change) events.OnEdit1Change();
  }
  // A press of Button1, which a disabled button ignores.
  void ClickButton1() {
    if (button1_enabled && events.OnButton1Click) events.OnButton1Click();
  }
  // What the player does while the dialog is open.
  std::function<void()> during_modal;

  bool visible = false;
  int left = 0, top = 0;
  std::string edit1;
  bool check_box1 = clean_cache_layout::kCheckBox1.state == clean_cache_layout::Initially::Checked;
  bool check_box2 = clean_cache_layout::kCheckBox2.state == clean_cache_layout::Initially::Checked;
  bool button1_enabled =
      clean_cache_layout::kButton1.state != clean_cache_layout::Initially::Disabled;
  bool wait_cursor = false;
  std::vector<std::string> list_box1;
};

}  // namespace zarvok::sim
