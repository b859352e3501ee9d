// The game window in memory.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/game_view.h"
#include "platform/sim/sim_web_browser.h"

namespace zarvok::sim {

// Holds the window's state in public fields that a test reads or presets.
class SimGameView final : public GameView {
  std::vector<std::string>* journal_;

 public:
  explicit SimGameView(std::vector<std::string>* journal);
  WebBrowser& Browser() override { return browser; }
  // Showing also clears the minimized state; Hide and Minimize leave each other's flag alone.
  void Show() override {
    visible = true;
    minimized = false;
    journal_->push_back("game.show");
  }
  void Hide() override { visible = false; journal_->push_back("game.hide"); }
  bool Visible() const override { return visible; }
  void SetBounds(const Rect& b) override;
  void SetSize(int width, int height) override;
  Rect Bounds() const override { return bounds; }
  Size ContentSize() const override;
  void Minimize() override {
    ++minimizes;
    minimized = true;
    journal_->push_back("game.minimize");
  }
  bool Minimized() const override { return minimized; }
  void BeginMoveDrag() override { ++move_drags; journal_->push_back("game.move-drag"); }
  // Repaints and title-bar refreshes are counted but not journaled.
  void Repaint() override { ++repaints; }
  void RefreshTitleBar() override { ++title_refreshes; }
  void SetMaximizeButtonVisible(bool v) override { maximize_button = v; }
  void SetRestoreButtonVisible(bool v) override { restore_button = v; }
  void SetTitleText(const std::string& t) override { title_text = t; }
  void SetTitleVisible(bool v) override { title_visible = v; }
  void SetMenuCaption(GameMenuItem item, const std::string& c) override;
  void SetMenuItemVisible(GameMenuItem item, bool v) override;
  Rect MinimizeButtonScreenBounds() const override { return minimize_button; }
  void PopupMenu1At(int x, int y) override;
  void SetTrayIconVisible(bool v) override;
  bool TrayIconVisible() const override { return tray_icon; }
  bool HasTray() const override { return has_tray; }
  bool AskYesNo(const std::string& message, const std::string& title) override;
  // A test can set in_place_object to null to simulate having no in-place active object.
  void* QueryInPlaceActiveObject() override { return in_place_object; }
  void TranslateAccelerator(void* object, const Message& msg) override;

  const std::string& menu_caption(GameMenuItem item) const;
  bool menu_visible(GameMenuItem item) const;

  // --- test side ---
  // The player picks a menu item; a hidden one cannot be picked.
  void ChooseMenuItem(GameMenuItem item);
  // A left click on the tray icon, which only a shown icon gets.
  void ClickTrayIcon();
  // The tray goes away: the desktop shows no icons from now on.
  void LoseTray();

  struct Question {
    std::string message, title;
  };
  std::vector<Question> questions;
  // It starts as false, so every AskYesNo is answered no unless the test sets this first.
  bool answer_yes = false;
  std::vector<std::pair<int, int>> menu1_popups;  // PopupMenu1's points
  bool tray_icon = false;
  // Stays true until LoseTray is called; nothing else on the window side clears it.
  bool has_tray = true;
  Rect minimize_button{869, 106, 30, 30};
  // By default the window itself is answered as the in-place object.
  void* in_place_object = this;
  std::vector<std::uint32_t> translated_keys;  // keys given to TranslateAccelerator

  // This browser journals under the "game.browser" prefix into the same journal.
  SimWebBrowser browser;
  bool visible = false;
  bool minimized = false;
  bool maximize_button = true;
  bool restore_button = true;
  // This starting size is not clamped; only SetBounds and SetSize apply the minimum.
  Rect bounds{0, 0, 1000, 652};  // the layout's design size
  std::string title_text = "   ";
  bool title_visible = true;
  // Both arrays are filled by the constructor and indexed by a GameMenuItem's value.
  std::array<std::string, kGameMenuItems> menu_captions;
  std::array<bool, kGameMenuItems> menu_items_visible;
  int minimizes = 0;
  int move_drags = 0;
  int repaints = 0;
  int title_refreshes = 0;
  // Counts only real size changes, not every SetBounds or SetSize call.
  int resizes = 0;  // OnResize raised
};

}  // namespace zarvok::sim
