// The game window in memory.
#pragma once
#include <string>
#include <vector>

#include "game/game_view.h"
#include "platform/sim/sim_web_browser.h"

namespace zarvok::sim {

class SimGameView final : public GameView {
  std::vector<std::string>* journal_;

 public:
  explicit SimGameView(std::vector<std::string>* journal)
      : journal_(journal), browser(journal, "game.browser") {}
  WebBrowser& Browser() override { return browser; }
  void Show() override { visible = true; journal_->push_back("game.show"); }
  void Hide() override { visible = false; journal_->push_back("game.hide"); }
  bool Visible() const override { return visible; }
  void SetBounds(const Rect& b) override;
  Rect Bounds() const override { return bounds; }
  void SetRestoreButtonVisible(bool v) override { restore_button = v; }

  SimWebBrowser browser;
  bool visible = false;
  bool restore_button = true;
  Rect bounds{0, 0, 1000, 652};

};

}  // namespace zarvok::sim
