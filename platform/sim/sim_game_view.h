// The game window in memory.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/game_view.h"
#include "platform/sim/sim_web_browser.h"

namespace zarvok::sim {

class SimGameView final : public GameView {
  std::vector<std::string>* journal_;

 public:
  explicit SimGameView(std::vector<std::string>* journal);
  WebBrowser& Browser() override { return browser; }
  void Show() override { visible = true; journal_->push_back("game.show"); }
  void Hide() override { visible = false; journal_->push_back("game.hide"); }
  bool Visible() const override { return visible; }
  void SetBounds(const Rect& b) override;
  void SetSize(int width, int height) override;
  Rect Bounds() const override { return bounds; }
  Size ContentSize() const override;
  void Minimize() override { ++minimizes; journal_->push_back("game.minimize"); }
  void BeginMoveDrag() override { ++move_drags; journal_->push_back("game.move-drag"); }
  void Repaint() override { ++repaints; }
  void RefreshTitleBar() override { ++title_refreshes; }
  void SetMaximizeButtonVisible(bool v) override { maximize_button = v; }
  void SetRestoreButtonVisible(bool v) override { restore_button = v; }
  void SetTitleText(const std::string& t) override { title_text = t; }
  void SetTitleVisible(bool v) override { title_visible = v; }
  void SetMenuCaption(GameMenuItem item, const std::string& c) override;
  void SetMenuItemVisible(GameMenuItem item, bool v) override;

  const std::string& menu_caption(GameMenuItem item) const;
  bool menu_visible(GameMenuItem item) const;

  SimWebBrowser browser;
  bool visible = false;
  bool maximize_button = true;
  bool restore_button = true;
  Rect bounds{0, 0, 1000, 652};  // the layout's design size
  std::string title_text = "   ";
  bool title_visible = true;
  std::array<std::string, kGameMenuItems> menu_captions;
  std::array<bool, kGameMenuItems> menu_items_visible;
  int minimizes = 0;
  int move_drags = 0;
  int repaints = 0;
  int title_refreshes = 0;
  int resizes = 0;  // OnResize raised
};

}  // namespace zarvok::sim
