// Telling double clicks and moves apart on the game window's title bar:
// sequences of presses, releases and motions, each row with what it guards.
#include "game/title_bar_presses.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarvok {
namespace {

// The cases show what each value limits: 400 clock units between the two presses of a double
// click, 5 on each axis between their positions, and more than 8 on either axis of pointer travel
// before a move starts.
constexpr ClickSettings kSettings{400, 5, 8};

// PointerPress holds button, event time, x and y, with button 1 as left and 3 as right; the pair
// at (0, 0) and (5, -5) is still a double although it lies more than 5 apart in a straight line,
// because each axis is checked on its own.
TEST(TitleBarPresses, TellsDoubleClicksApart) {
  struct Step {
    PointerPress press;
    bool is_double;
  };
  // The wrap and backwards cases agree with an unsigned 32-bit difference: 0xFFFFFF00 to 0x40 is
  // 0x140, or 320, within 400, while 5000 back to 4900 gives nearly 2^32, far past the limit.
  const struct {
    const char* why;
    std::vector<Step> steps;
  } cases[] = {
      {"two quick left presses in one place", {{{1, 1000, 50, 10}, false}, {{1, 1300, 50, 10}, true}}},
      {"the press after a double click starts counting again, so four make two doubles",
       {{{1, 1000, 50, 10}, false},
        {{1, 1100, 50, 10}, true},
        {{1, 1200, 50, 10}, false},
        {{1, 1300, 50, 10}, true}}},
      {"at the time limit still a double, one past it not",
       {{{1, 1000, 0, 0}, false}, {{1, 1400, 0, 0}, true}, {{1, 2000, 0, 0}, false},
        {{1, 2401, 0, 0}, false}}},
      {"at the distance limit still a double, one past it not",
       {{{1, 1000, 0, 0}, false}, {{1, 1100, 5, -5}, true}, {{1, 2000, 0, 0}, false},
        {{1, 2100, 0, 5.5}, false}}},
      {"right presses never make a double click",
       {{{3, 1000, 0, 0}, false}, {{3, 1100, 0, 0}, false}}},
      {"a right press between two left ones breaks the pair",
       {{{1, 1000, 0, 0}, false}, {{3, 1050, 0, 0}, false}, {{1, 1100, 0, 0}, false}}},
      {"the event clock wrapping between the presses",
       {{{1, 0xFFFFFF00u, 0, 0}, false}, {{1, 0x40, 0, 0}, true}}},
      {"a press stamped before the last one is no double click",
       {{{1, 5000, 0, 0}, false}, {{1, 4900, 0, 0}, false}}},
  };
  // A fresh TitleBarPresses for each case keeps the last press of one case from pairing with the
  // first press of the next.
  for (const auto& c : cases) {
    TitleBarPresses presses;
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(presses.Press(c.steps[i].press, kSettings), c.steps[i].is_double)
          << c.why << " #" << i;
  }
}

TEST(TitleBarPresses, AMoveStartsOnceThePointerTravelsAndNeverAfterTheRelease) {
  // Every armed move starts from this press at (100, 20): (108, 12) is 8 away on both axes and
  // leaves the window in place, while (109, 20) is 9 away on x and starts the move.
  const PointerPress at{1, 1000, 100, 20};
  enum Kind { Arm, Move, Release };
  struct Step {
    Kind kind;
    double x = 0, y = 0;
    bool starts = false;  // for a motion: the move starts from the press
  };
  const struct {
    const char* why;
    std::vector<Step> steps;
  } cases[] = {
      {"nothing armed: motion never moves", {{Move, 300, 300}}},
      {"within the threshold the window stays; past it the move starts, once",
       {{Arm}, {Move, 108, 12}, {Move, 109, 20, true}, {Move, 200, 20}}},
      {"upwards and to the left as well", {{Arm}, {Move, 100, 11, true}}},
      {"a release before the pointer travelled drops the move",
       {{Arm}, {Move, 104, 20}, {Release}, {Move, 300, 300}}},
      {"a second press arms a new move after the first started",
       {{Arm}, {Move, 150, 20, true}, {Release}, {Arm}, {Move, 100, 40, true}}},
  };
  for (const auto& c : cases) {
    TitleBarPresses presses;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      // Arm and Release steps only change what is armed; they never call Motion.
      if (s.kind == Arm) presses.ArmMove(at);
      if (s.kind == Release) presses.Release();
      if (s.kind != Move) continue;
      // Motion returns the armed press once the threshold is passed and nothing otherwise, and
      // after a start it returns nothing until a new press is armed.
      const auto from = presses.Motion(s.x, s.y, kSettings);
      ASSERT_EQ(from.has_value(), s.starts) << c.why << " #" << i;
      if (from) {
        EXPECT_EQ(from->x, at.x) << c.why << ": the move starts where the press was";
        EXPECT_EQ(from->button, at.button) << c.why;
      }
    }
    // Whether the move started, a release dropped it or nothing was ever armed, no case ends with
    // a move armed.
    EXPECT_FALSE(presses.MoveArmed()) << c.why << ": nothing left armed";
  }
}

}  // namespace
}  // namespace zarvok
