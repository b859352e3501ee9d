#include "game/game_hit_test.h"

#include <cstdint>

namespace zarvok {

HitArea GameHitTest(std::int16_t px, std::int16_t py, const Rect& window, bool maximized) {
  // 64-bit so that a window near the end of the coordinate range cannot wrap
  // its right edge round to the left.
  const std::int64_t x = px, y = py;
  const std::int64_t l = window.left, t = window.top;
  const std::int64_t r = l + window.width, b = t + window.height;
  const bool right = x >= r - 2, bottom = y >= b - 2;
  const bool left = x <= l + 2, top = y <= t + 2;
  // The order matters: each corner wins over its two edges, and the top row
  // itself (y == T) is left to the caption zone.
  if (right && bottom) return HitArea::BottomRight;
  if (left && bottom) return HitArea::BottomLeft;
  if (left && top) return HitArea::TopLeft;
  if (right && top) return HitArea::TopRight;
  if (right) return HitArea::Right;
  if (bottom) return HitArea::Bottom;
  if (x >= l && left) return HitArea::Left;
  if (y > t && top) return HitArea::Top;
  if (x >= l && x <= r && y >= t && y <= t + 30 && !maximized) return HitArea::Caption;
  return HitArea::Inherited;
}

}  // namespace zarvok
