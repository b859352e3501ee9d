// What the launcher's window procedure answers when the system asks where a
// point of the window's own surface (the background picture and the version
// label) is: the right and bottom edges resize, everything else moves the
// window.  The toolkit maps the answer to its move and resize loops.
#pragma once
#include <cstdint>

#include "app/platform.h"

namespace zarvok {

// The system's hit-test codes, so a failure reads like the table.
enum class LauncherHit {
  Inherited = 0,  // none of the tests held: the toolkit's own handling
  HTCAPTION = 2,
  HTRIGHT = 11,
  HTBOTTOM = 15,
  HTBOTTOMRIGHT = 17,
};

// x, y: the pointer's screen position as the message carries it, each a
// signed 16-bit half of its parameter, so a monitor left of or above the
// primary one gives negative values.  window: the window's left, top, width
// and height on the screen.
LauncherHit LauncherHitTest(std::int16_t x, std::int16_t y, const Rect& window);

// A screen coordinate as the message's 16-bit half holds it.
std::int16_t ScreenCoordinate16(int v);

}  // namespace zarvok
