#include "game/title_bar_presses.h"

#include <cmath>

namespace zarvok {

bool TitleBarPresses::Press(const PointerPress& press, const ClickSettings& s) {
  // Unsigned difference: right across the clock's wrap, and a press stamped
  // before the last one (a clock that went back) is far too late.
  const bool is_double = press.button == 1 && last_ && last_->button == press.button &&
                         !last_was_double_ && press.time - last_->time <= s.double_click_ms &&
                         std::abs(press.x - last_->x) <= s.double_click_distance &&
                         std::abs(press.y - last_->y) <= s.double_click_distance;
  last_ = press;
  last_was_double_ = is_double;
  return is_double;
}

void TitleBarPresses::ArmMove(const PointerPress& press) { move_from_ = press; }

std::optional<PointerPress> TitleBarPresses::Motion(double x, double y, const ClickSettings& s) {
  if (!move_from_) return std::nullopt;
  // Whole pixels, as the toolkit measures its own drags.
  if (std::abs(std::lround(x) - std::lround(move_from_->x)) <= s.drag_threshold &&
      std::abs(std::lround(y) - std::lround(move_from_->y)) <= s.drag_threshold)
    return std::nullopt;
  std::optional<PointerPress> from;
  from.swap(move_from_);
  return from;
}

}  // namespace zarvok
