/*
 * Implements the in-memory game window: each request from the core sets a public field and, for
 * most requests, appends a line to the shared journal, so a test can check both the resulting
 * state and the order of calls. Sizes are clamped to kMinWidth and kMinHeight before they are
 * stored. OnResize fires only when the clamped width or height actually changes. The test-side
 * methods raise OnMenuItem, OnTrayIconClick and OnTrayLost, but the first two fire only when a
 * real window would let the player reach the item or icon.
 */
#include "platform/sim/sim_game_view.h"

#include <algorithm>

namespace zarvok::sim {

using namespace game_layout;

// Captions start as kGameMenuLayoutCaptions, which must hold at least kGameMenuItems entries, and
// every item starts visible.
SimGameView::SimGameView(std::vector<std::string>* journal)
    : journal_(journal), browser(journal, "game.browser") {
  for (std::size_t i = 0; i < menu_captions.size(); ++i) {
    menu_captions[i] = kGameMenuLayoutCaptions[i];
    menu_items_visible[i] = true;
  }
}

// As the toolkit's window does: the minimum size applies to every size
// given, and a new size is reported at once.
void SimGameView::SetBounds(const Rect& b) {
  // The old size is kept so the change test below compares clamped sizes; a request below the
  // minimum, made while the window is already at the minimum, raises no OnResize, and neither does
  // a move that keeps the size.
  const Rect old = bounds;
  bounds = b;
  bounds.width = std::max(bounds.width, kMinWidth);
  bounds.height = std::max(bounds.height, kMinHeight);
  // The journal gets the bounds after clamping, not the ones asked for.
  journal_->push_back("game.bounds " + std::to_string(bounds.left) + "," +
                      std::to_string(bounds.top) + " " + std::to_string(bounds.width) + "x" +
                      std::to_string(bounds.height));
  if (bounds.width != old.width || bounds.height != old.height) {
    ++resizes;
    if (events.OnResize) events.OnResize();
  }
}

void SimGameView::SetSize(int width, int height) {
  // Unlike SetBounds, this journals the size as requested, before clamping, and it leaves left and
  // top as they were.
  journal_->push_back("game.size " + std::to_string(width) + "x" + std::to_string(height));
  const Rect old = bounds;
  bounds.width = std::max(width, kMinWidth);
  bounds.height = std::max(height, kMinHeight);
  if (bounds.width != old.width || bounds.height != old.height) {
    ++resizes;
    if (events.OnResize) events.OnResize();
  }
}

Size SimGameView::ContentSize() const {
  // The frame is taken off both sides of each axis, and the title bar is taken off the height
  // once.
  return {bounds.width - 2 * kFrame, bounds.height - 2 * kFrame - kTitleHeight};
}

void SimGameView::SetMenuCaption(GameMenuItem item, const std::string& c) {
  // The item's value must be below kGameMenuItems, because std::array's operator[] does not check
  // it.
  menu_captions[static_cast<std::size_t>(item)] = c;
}

void SimGameView::SetMenuItemVisible(GameMenuItem item, bool v) {
  menu_items_visible[static_cast<std::size_t>(item)] = v;
}

const std::string& SimGameView::menu_caption(GameMenuItem item) const {
  return menu_captions[static_cast<std::size_t>(item)];
}

bool SimGameView::menu_visible(GameMenuItem item) const {
  return menu_items_visible[static_cast<std::size_t>(item)];
}

void SimGameView::PopupMenu1At(int x, int y) {
  menu1_popups.emplace_back(x, y);
  journal_->push_back("game.popup-menu1 " + std::to_string(x) + "," + std::to_string(y));
}

void SimGameView::SetTrayIconVisible(bool v) {
  tray_icon = v;
  journal_->push_back(v ? "tray.show" : "tray.hide");
}

// Every question gets the same answer, answer_yes, and is kept in order for the test.
bool SimGameView::AskYesNo(const std::string& message, const std::string& title) {
  questions.push_back({message, title});
  journal_->push_back("game.ask " + title + ": " + message);
  return answer_yes;
}

// The object pointer is ignored; only the message's key is recorded.
void SimGameView::TranslateAccelerator(void*, const Message& msg) {
  translated_keys.push_back(msg.key);
}

void SimGameView::ChooseMenuItem(GameMenuItem item) {
  if (menu_visible(item) && events.OnMenuItem) events.OnMenuItem(item);
}

void SimGameView::ClickTrayIcon() {
  if (tray_icon && events.OnTrayIconClick) events.OnTrayIconClick();
}

void SimGameView::LoseTray() {
  // Only has_tray changes; tray_icon keeps its value.
  has_tray = false;
  if (events.OnTrayLost) events.OnTrayLost();
}

}  // namespace zarvok::sim
