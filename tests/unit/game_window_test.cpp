// The game window's frame on the simulated desktop: its size at creation,
// the two window modes, the hit test of its frame, dragging, the title
// bar's buttons and the title bar's repaint throttle.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "app/forms.h"
#include "game/game_form.h"
#include "platform/sim/sim_platform.h"

namespace zarvok {
namespace {

using sim::SimDesktop;

// The work area must be set before TForm2 is built, because the window reads it only once, at
// creation.
struct GameWindow {
  explicit GameWindow(Rect work_area) {
    d.work_area = work_area;
    form = std::make_unique<TForm2>(d, forms);
  }
  // Full HD with a 40-pixel taskbar at the bottom.
  GameWindow() : GameWindow({0, 0, 1920, 1040}) {}
  sim::SimGameView& view() { return *d.game; }
  Rect bounds() { return d.game->bounds; }

  SimDesktop d;
  Forms forms;
  std::unique_ptr<TForm2> form;
};

// Compares all four fields, so that checks and messages can work with whole rectangles.
bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

std::string Str(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
         "x" + std::to_string(r.height);
}

// The restored size is 80% of the work area's width and height, truncated and raised to at least
// 800 by 600. It is centred against the screen origin, not the work area's offset. For example,
// 1366 × 0.8 = 1092.8 gives 1092, placed at (1366 - 1092) / 2 = 137, and 728 × 0.8 = 582.4 is
// raised to 600, placed at 64. The maximised size is the work area's size at 0,0.
TEST(GameWindowSize, RestoredIsEightyPercentCentredOnTheScreenMaximisedIsTheWorkArea) {
  struct Case {
    const char* why;
    Rect work_area;
    Rect restored;
    Rect maximized;
  } cases[] = {
      {"full HD with a bottom taskbar", {0, 0, 1920, 1040}, {192, 104, 1536, 832},
       {0, 0, 1920, 1040}},
      {"1366 gives 1092, not 1093; the height is raised to the minimum", {0, 0, 1366, 728},
       {137, 64, 1092, 600}, {0, 0, 1366, 728}},
      {"a work area of the minimum size: both raised, placed at the origin", {0, 0, 800, 600},
       {0, 0, 800, 600}, {0, 0, 800, 600}},
      {"taskbar at the top: measured from the screen origin, not the work area",
       {0, 40, 1920, 1040}, {192, 104, 1536, 832}, {0, 0, 1920, 1040}},
      {"taskbar at the left: the same", {64, 0, 1856, 1080}, {186, 108, 1484, 864},
       {0, 0, 1856, 1080}},
      {"smaller than the minimum: centred at negative offsets", {0, 0, 640, 480},
       {-80, -60, 800, 600}, {0, 0, 800, 600}},
      {"a half pixel below zero is truncated toward zero, not down", {0, 0, 799, 599},
       {0, 0, 800, 600}, {0, 0, 800, 600}},
  };
  // Creation only sizes the window, so only width and height are checked until a mode places it.
  for (const auto& c : cases) {
    GameWindow w(c.work_area);
    EXPECT_EQ(w.bounds().width, c.restored.width) << c.why;
    EXPECT_EQ(w.bounds().height, c.restored.height) << c.why;
    w.form->SetWindowMode(gwmMaximize);
    EXPECT_TRUE(SameRect(w.bounds(), c.maximized)) << c.why << ": " << Str(w.bounds());
    // Restoring after maximising places the window, which exposes the centred position.
    w.form->SetWindowMode(gwmRestore);
    EXPECT_TRUE(SameRect(w.bounds(), c.restored)) << c.why << ": " << Str(w.bounds());
  }
}

// Creation writes a size entry but no bounds entry, so the first show is free to centre the
// window. The browser is already fitted: 1536 - 4 + 6 = 1538 wide and 832 - 34 + 6 = 804 high, at
// -3,-3.
TEST(GameWindowSize, CreationSizesWithoutPlacingSoTheFirstShowCentres) {
  GameWindow w;
  const auto& j = w.d.journal;
  // rfind with position 0 tests whether the entry starts with the prefix.
  EXPECT_NE(std::find(j.begin(), j.end(), "game.size 1536x832"), j.end());
  EXPECT_EQ(std::count_if(j.begin(), j.end(),
                          [](const std::string& e) { return e.rfind("game.bounds", 0) == 0; }),
            0);
  EXPECT_FALSE(w.form->FMaximized);
  EXPECT_FALSE(w.view().browser.visible);
  EXPECT_TRUE(w.view().maximize_button);
  EXPECT_FALSE(w.view().restore_button);
  // The resize at creation already fitted the browser over the content panel.
  const BrowserBounds b = w.view().browser.bounds;
  EXPECT_EQ(b.left, -3);
  EXPECT_EQ(b.top, -3);
  EXPECT_EQ(b.width, 1536 - 4 + 6);
  EXPECT_EQ(b.height, 832 - 4 - 30 + 6);
}

// A later change of work area is ignored; maximising keeps the size measured at creation.
TEST(GameWindowSize, TheWorkAreaIsReadOnceAtCreation) {
  GameWindow w({0, 0, 1920, 1040});
  w.d.work_area = {0, 0, 1280, 720};
  w.form->SetWindowMode(gwmMaximize);
  EXPECT_TRUE(SameRect(w.bounds(), {0, 0, 1920, 1040})) << Str(w.bounds());
}

// All steps run on one window, so each expected flag depends on the step before. Unknown modes,
// positive or negative, keep the flag and the bounds, yet the browser's size is still refitted.
TEST(GameWindowMode, ModesSetTheFlagTheButtonPairAndTheBrowserSize) {
  struct Step {
    const char* why;
    std::int32_t mode;
    bool maximized;
  } steps[] = {
      {"toggle from restored maximises", gwmToggle, true},
      {"maximise twice stays maximised", gwmMaximize, true},
      {"toggle from maximised restores", gwmToggle, false},
      {"an unknown mode keeps the flag", 7, false},
      {"maximise", gwmMaximize, true},
      {"a negative unknown mode keeps it too", -1, true},
      {"restore", gwmRestore, false},
  };
  GameWindow w;
  for (const auto& s : steps) {
    const Rect before = w.bounds();
    // An odd browser position shows whether the mode moved the browser.
    w.view().browser.bounds = {5, 7, 1, 1};
    // The cast lets out-of-range values such as 7 and -1 reach SetWindowMode.
    w.form->SetWindowMode(static_cast<TGameWindowMode>(s.mode));
    EXPECT_EQ(w.form->FMaximized, s.maximized) << s.why;
    EXPECT_EQ(w.view().maximize_button, !s.maximized) << s.why;
    EXPECT_EQ(w.view().restore_button, s.maximized) << s.why;
    const BrowserBounds b = w.view().browser.bounds;
    EXPECT_EQ(b.width, w.bounds().width - 4 + 6) << s.why;
    // The browser's height is the window's height less 34, plus the 6 pixels of overlap.
    EXPECT_EQ(b.height, w.bounds().height - 34 + 6) << s.why;
    if (s.mode != gwmToggle && s.mode != gwmMaximize && s.mode != gwmRestore) {
      EXPECT_TRUE(SameRect(w.bounds(), before)) << s.why;
      EXPECT_EQ(b.left, 5) << s.why << ": the browser's position is left alone";
      EXPECT_EQ(b.top, 7) << s.why;
    }
  }
}

// The maximise and restore buttons set their modes and a double click toggles. Minimising is only
// counted by the view and leaves FMaximized and the bounds alone.
TEST(GameWindowMode, TitleBarButtonsAndDoubleClickReachTheModes) {
  GameWindow w;
  auto& ev = w.view().events;
  ev.OnMaximizeButton();
  EXPECT_TRUE(w.form->FMaximized);
  EXPECT_TRUE(SameRect(w.bounds(), {0, 0, 1920, 1040}));
  ev.OnRestoreButton();
  EXPECT_FALSE(w.form->FMaximized);
  EXPECT_TRUE(SameRect(w.bounds(), {192, 104, 1536, 832}));
  ev.OnTitleBarDblClick();
  EXPECT_TRUE(w.form->FMaximized);
  ev.OnTitleBarDblClick();
  EXPECT_FALSE(w.form->FMaximized);
  // Minimising is the system's state and leaves the program's mode alone.
  ev.OnMaximizeButton();
  ev.OnMinimizeButton();
  EXPECT_EQ(w.view().minimizes, 1);
  EXPECT_TRUE(w.form->FMaximized);
  EXPECT_TRUE(SameRect(w.bounds(), {0, 0, 1920, 1040}));
}

// A title-bar press starts a move only for the left button on a restored window.
TEST(GameWindowDrag, OnlyALeftPressOnARestoredWindowMovesIt) {
  struct Case {
    const char* why;
    bool maximized;
    MouseButton button;
    int drags;
  } cases[] = {
      {"left press while restored", false, MouseButton::Left, 1},
      {"right press while restored", false, MouseButton::Right, 0},
      {"middle press while restored", false, MouseButton::Middle, 0},
      {"left press while maximised", true, MouseButton::Left, 0},
  };
  for (const auto& c : cases) {
    GameWindow w;
    if (c.maximized) w.form->SetWindowMode(gwmMaximize);
    w.view().events.OnTitleBarMouseDown(c.button);
    EXPECT_EQ(w.view().move_drags, c.drags) << c.why;
  }
}

// The checks go in order: corners, then edges, then the caption. The left and top bands reach L+2
// and T+2, and the right and bottom bands start at L+W-2 and T+H-2. The top row itself is caption,
// the top edge runs from T+1, and the caption runs down to T+30. Caption becomes Inherited when
// the window is maximised.
TEST(GameWindowHitTest, FollowsTheNineZonesInOrder) {
  using H = HitArea;
  // The window spans x 100..899 and y 50..649 (L=100, T=50, W=800, H=600).
  const Rect win{100, 50, 800, 600};
  // A window on a monitor left of and above the primary one.
  const Rect far{-1920, -200, 1536, 832};
  struct Case {
    const char* why;
    Rect window;
    int x, y;
    H restored, maximized;
  } cases[] = {
      {"bottom-right corner pixel", win, 899, 649, H::BottomRight, H::BottomRight},
      {"the corner zone reaches L+W-2 and T+H-2", win, 898, 648, H::BottomRight, H::BottomRight},
      {"one pixel further in is inside", win, 897, 647, H::Inherited, H::Inherited},
      {"bottom-left corner", win, 100, 649, H::BottomLeft, H::BottomLeft},
      {"left zone reaches L+2", win, 102, 648, H::BottomLeft, H::BottomLeft},
      {"top-left corner, the top row included", win, 100, 50, H::TopLeft, H::TopLeft},
      {"top-right corner", win, 899, 50, H::TopRight, H::TopRight},
      {"right edge", win, 899, 300, H::Right, H::Right},
      {"the right zone has no outer limit", win, 950, 300, H::Right, H::Right},
      {"bottom edge", win, 500, 649, H::Bottom, H::Bottom},
      {"the left column is the left edge in both modes", win, 100, 300, H::Left, H::Left},
      {"left of the window is no edge", win, 99, 300, H::Inherited, H::Inherited},
      {"the top row is caption while restored only", win, 500, 50, H::Caption, H::Inherited},
      {"the top zone starts below the top row", win, 500, 51, H::Top, H::Top},
      {"and reaches T+2", win, 500, 52, H::Top, H::Top},
      {"the title bar is caption while restored", win, 500, 53, H::Caption, H::Inherited},
      {"the caption zone ends at T+30", win, 500, 80, H::Caption, H::Inherited},
      {"below it is the page", win, 500, 81, H::Inherited, H::Inherited},
      {"above the window is nothing", win, 500, 49, H::Inherited, H::Inherited},
      {"negative: left column", far, -1920, 0, H::Left, H::Left},
      {"negative: top-right corner", far, -385, -200, H::TopRight, H::TopRight},
      {"negative: top row", far, -1000, -200, H::Caption, H::Inherited},
      {"negative: top edge", far, -1000, -199, H::Top, H::Top},
      {"negative: bottom-left corner", far, -1918, 631, H::BottomLeft, H::BottomLeft},
      {"negative: inside the page", far, -1000, 0, H::Inherited, H::Inherited},
  };
  for (const auto& c : cases) {
    // The hit test takes 16-bit coordinates, and the negative test values keep their value through
    // the cast.
    const auto x = static_cast<std::int16_t>(c.x), y = static_cast<std::int16_t>(c.y);
    EXPECT_EQ(GameHitTest(x, y, c.window, false), c.restored) << c.why;
    EXPECT_EQ(GameHitTest(x, y, c.window, true), c.maximized) << c.why;
  }
}

// The window passes its own bounds and maximised flag: y 104 is the top row of the restored window
// and is caption, while y 0 of the maximised one is Inherited.
TEST(GameWindowHitTest, TheWindowAsksWithItsOwnBoundsAndMode) {
  GameWindow w;
  w.form->SetWindowMode(gwmRestore);  // 192,104 1536x832
  auto& ev = w.view().events;
  EXPECT_EQ(ev.OnNcHitTest(1000, 104), HitArea::Caption);
  EXPECT_EQ(ev.OnNcHitTest(192, 500), HitArea::Left);
  w.form->SetWindowMode(gwmMaximize);  // 0,0 1920x1040
  EXPECT_EQ(ev.OnNcHitTest(1000, 0), HitArea::Inherited);
  EXPECT_EQ(ev.OnNcHitTest(1919, 1039), HitArea::BottomRight);
}

// A paint forces a title-bar repaint only when at least 100 ticks have passed since the last
// forced one, counted from 0 at first. The difference wraps: INT32_MIN + 89 minus INT32_MAX - 10
// gives 100, while -5 minus 0 gives -5 and forces nothing.
TEST(GameWindowTitleBar, AtMostOneForcedRepaintPer100Milliseconds) {
  struct Case {
    const char* why;
    std::vector<std::int32_t> paints;  // tick count at each paint
    int forced;
  } cases[] = {
      {"the first paint after start forces one at tick 100", {100}, 1},
      {"not at 99: the last forced paint counts as tick 0", {99}, 0},
      {"a tick read negative (counter past 2^31) forces none at first", {-5}, 0},
      {"two paints within 100 ms force one", {1000, 1050}, 1},
      {"99 ms later is still too soon", {1000, 1099}, 1},
      {"100 ms later forces again", {1000, 1100}, 2},
      {"the forced repaint's own paint forces nothing", {5000, 5016, 5033, 5101}, 2},
      {"across the signed wrap, 60 ms apart", {INT32_MAX - 10, INT32_MIN + 49}, 1},
      {"across the signed wrap, 100 ms apart", {INT32_MAX - 10, INT32_MIN + 89}, 2},
  };
  for (const auto& c : cases) {
    GameWindow w;
    for (std::int32_t tick : c.paints) {
      // The simulated tick is set before each paint.
      w.d.tick = tick;
      w.view().events.OnTitleBarPaint();
    }
    EXPECT_EQ(w.view().title_refreshes, c.forced) << c.why;
  }
  // A panel message other than a paint forces no repaint.
  GameWindow w;
  w.d.tick = 1000;
  w.form->Panel1WindowProc(PanelMessage::Other);
  EXPECT_EQ(w.view().title_refreshes, 0) << "only paints count";
}

}  // namespace
}  // namespace zarvok
