// Which part of the game window's frame a screen point is on.  The window
// has no system frame, so its 2-pixel padding does the frame's work: the
// toolkit asks here on a press and starts the matching move or resize.
#pragma once
#include <cstdint>

#include "app/platform.h"

namespace zarvok {

// The values are the system's hit-test codes, so a trace or a test failure
// reads the same as the table they come from.
enum class HitArea {
  Inherited = 0,  // none of the zones: the toolkit's own handling
  Caption = 2,
  Left = 10,
  Right = 11,
  Top = 12,
  TopLeft = 13,
  TopRight = 14,
  Bottom = 15,
  BottomLeft = 16,
  BottomRight = 17,
};

// x, y: the pointer in screen coordinates, signed 16-bit as the system's
// hit-test message carries them, so negative on a monitor left of or above
// the primary one.  window: the window's outer bounds.
HitArea GameHitTest(std::int16_t x, std::int16_t y, const Rect& window, bool maximized);

}  // namespace zarvok
