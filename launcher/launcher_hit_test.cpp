/*
 * Sorts a pointer's screen position against the window's rectangle into a hit-test code, and cuts
 * a coordinate to the signed 16 bits the message carries.
 */
#include "launcher/launcher_hit_test.h"

namespace zarvok {

LauncherHit LauncherHitTest(std::int16_t x, std::int16_t y, const Rect& w) {
  // Full-width arithmetic: a window near the 16-bit edge must not wrap.
  const int right = w.left + w.width, bottom = w.top + w.height;
  // Edge bands are three pixels: with left 100 and width 400, right is 500, so x from 498 resizes.
  const bool at_right = x >= right - 2, at_bottom = y >= bottom - 2;
  if (at_right && at_bottom) return LauncherHit::HTBOTTOMRIGHT;
  if (at_right) return LauncherHit::HTRIGHT;
  if (at_bottom) return LauncherHit::HTBOTTOM;
  if (w.left <= x && x <= right && w.top <= y && y <= bottom) return LauncherHit::HTCAPTION;
  return LauncherHit::Inherited;
}

std::int16_t ScreenCoordinate16(int v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned>(v) & 0xFFFFu));
}

}  // namespace zarvok
