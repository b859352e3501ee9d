// The presses on the game window's title bar and frame as the window tells
// them apart, free of any toolkit: which press completes a double click, and
// the move that a press arms but that only starts once the pointer travels,
// so that a double click never moves the window.
#pragma once
#include <cstdint>
#include <optional>

namespace zarvok {

struct PointerPress {
  unsigned button = 0;     // 1 left, 2 middle, 3 right
  std::uint32_t time = 0;  // the event's time in milliseconds, wrapping
  double x = 0, y = 0;     // on the screen
};

// The desktop's settings for telling clicks from drags.
struct ClickSettings {
  std::uint32_t double_click_ms = 400;
  double double_click_distance = 5;
  int drag_threshold = 8;
};

class TitleBarPresses {
 public:
  // A press on the title bar; true when it completes a double click: a left
  // press soon enough and near enough after another left press that did not
  // itself complete one.  The press after a double click starts counting
  // again, so quick clicks in a row make double clicks in pairs.
  bool Press(const PointerPress& press, const ClickSettings& settings);
  // Arms a move from press, which starts once the pointer has left it.
  void ArmMove(const PointerPress& press);
  // The pointer at x, y with the button down: the press to start the move
  // from, once, when it has travelled past the threshold; nothing otherwise.
  std::optional<PointerPress> Motion(double x, double y, const ClickSettings& settings);
  // The button went up: an armed move that never started is dropped.
  void Release() { move_from_.reset(); }
  bool MoveArmed() const { return move_from_.has_value(); }

 private:
  std::optional<PointerPress> last_;
  bool last_was_double_ = false;
  std::optional<PointerPress> move_from_;
};

}  // namespace zarvok
