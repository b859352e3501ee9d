// The launcher window: its hit test, its skinned buttons with their pictures
// and handlers, and the test-mode Go button, on the simulated desktop.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/application.h"
#include "app/channel_table.h"
#include "launcher/enter_form.h"
#include "launcher/launcher_hit_test.h"
#include "platform/sim/sim_platform.h"

namespace zarvok {
namespace {

using sim::SimDesktop;

TEST(LauncherHitTest, EdgesResizeTheRestMovesAndOnlyTheRightAndBottomEdgesCount) {
  // The last column is 100 + 1134 - 1 = 1233 and the last row is 50 + 691 - 1 = 740, so the edge
  // bands are columns 1232–1233 and rows 739–740.
  const Rect primary{100, 50, 1134, 691};      // right edge 1234, bottom 741
  // -1500 + 1134 = -366, so the right band is columns -368 and -367; -300 + 691 = 391, so the
  // bottom band is rows 389 and 390.
  const Rect left_monitor{-1500, -300, 1134, 691};  // right edge -366, bottom 391
  using H = LauncherHit;
  struct Case {
    const char* why;
    int x, y;
    Rect window;
    H hit;
  } cases[] = {
      {"an inner point moves the window", 600, 400, primary, H::HTCAPTION},
      {"the top-left corner moves, it does not resize", 100, 50, primary, H::HTCAPTION},
      {"the third column from the right still moves", 1231, 400, primary, H::HTCAPTION},
      {"the second column from the right resizes", 1232, 400, primary, H::HTRIGHT},
      {"the last column resizes", 1233, 400, primary, H::HTRIGHT},
      {"the second row from the bottom resizes", 600, 739, primary, H::HTBOTTOM},
      {"the third row from the bottom still moves", 600, 738, primary, H::HTCAPTION},
      {"the corner's two by two pixels resize both ways", 1232, 739, primary, H::HTBOTTOMRIGHT},
      {"right of the window the first test still holds", 1300, 400, primary, H::HTRIGHT},
      {"left of the window nothing holds", 99, 400, primary, H::Inherited},
      {"above the window nothing holds", 600, 49, primary, H::Inherited},
      {"a monitor at negative coordinates: inner point", -1000, -100, left_monitor, H::HTCAPTION},
      {"a monitor at negative coordinates: right edge", -367, -100, left_monitor, H::HTRIGHT},
      {"a monitor at negative coordinates: not yet the edge", -369, -100, left_monitor,
       H::HTCAPTION},
      {"a monitor at negative coordinates: bottom-right corner", -367, 389, left_monitor,
       H::HTBOTTOMRIGHT},
      {"a monitor at negative coordinates: left of the window", -1501, 0, left_monitor,
       H::Inherited},
  };
  // Each coordinate is first narrowed as the message would deliver it, then tested against the
  // window's rectangle.
  for (const auto& c : cases)
    EXPECT_EQ(LauncherHitTest(ScreenCoordinate16(c.x), ScreenCoordinate16(c.y), c.window), c.hit)
        << c.why;
}

TEST(LauncherHitTest, ScreenCoordinatesArriveAsSigned16BitHalves) {
  struct Case {
    const char* why;
    int in;
    // The expected value after narrowing to a signed 16-bit half.
    std::int16_t out;
  } cases[] = {
      {"positive", 1233, 1233},
      {"negative", -367, -367},
      {"beyond 16 bits wraps as the message's half would", 70000, 4464},
      {"the sign bit makes it negative", 0x8000, -32768},
  };
  // 70000 - 65536 = 4464, and 0x8000 = 32768 reads back as -32768 once the sign bit is set.
  for (const auto& c : cases) EXPECT_EQ(ScreenCoordinate16(c.in), c.out) << c.why;
}

// The launcher built for a channel, after start-up.
struct Launcher {
  // Declared before app, so it is constructed first and app can be built on it; members initialize
  // in declaration order.
  SimDesktop d;
  Application app;
  // Runs start-up in the constructor, so every test begins with a launcher already built.
  explicit Launcher(std::int32_t channel) : app(d, channel) { app.Run(); }
  TForm1& form() { return *app.forms().Form1; }
  sim::SimLauncherView& view() { return *d.launcher; }
  // A left click in the middle of a panel's button, as the panel delivers it.
  void Click(LauncherPanel p) {
    // Move, press and release all at (10, 10) inside the panel, so the button sees hover, then
    // down, then up, as a real click would produce.
    TGraphicParent& panel = view().Panel(p);
    panel.MouseMove(10, 10);
    panel.MouseDown(TMouseButton::mbLeft, 10, 10);
    panel.MouseUp(TMouseButton::mbLeft, 10, 10);
  }
};

// Each button is picked by member pointer. Its bounds must fill the panel exactly (36×36 for
// close, 130×60 for the others), and its three pictures are named artwork_normal, _over and
// _down.bmp.
TEST(LauncherWindow, EachSkinnedButtonFillsItsPanelWithItsThreePicturesAndHasAName) {
  Launcher l(989);
  struct Case {
    TGraphicControl1 TForm1::*control;
    LauncherPanel panel;
    const char* artwork;
    int width, height;
    const char* name;  // what a screen reader says: the caption its picture shows
  } cases[] = {
      {&TForm1::GraphicControl11, LauncherPanel::Panel_CloseBtn, "launcher_close", 36, 36, "close"},
      {&TForm1::GraphicControl12, LauncherPanel::Btn_YXGW_Panel, "launcher_official", 130, 60,
       "官方网站"},
      {&TForm1::GraphicControl13, LauncherPanel::Btn_KSCZ_Panel, "launcher_recharge", 130, 60,
       "快速充值"},
      {&TForm1::GraphicControl14, LauncherPanel::Panel2, "launcher_service", 130, 60, "客服中心"},
      {&TForm1::GraphicControl15, LauncherPanel::Panel3, "launcher_forum", 130, 60, "游戏论坛"},
  };
  for (const auto& c : cases) {
    const TGraphicControl1& b = l.form().*c.control;
    const std::string a = c.artwork;
    EXPECT_EQ(b.Parent(), &l.view().Panel(c.panel)) << a;
    EXPECT_EQ(b.BoundsRect(), (TControlRect{0, 0, c.width, c.height})) << a;
    EXPECT_EQ(b.SkinNormal(), l.view().Picture(a + "_normal.bmp")) << a;
    EXPECT_EQ(b.SkinOver(), l.view().Picture(a + "_over.bmp")) << a;
    EXPECT_EQ(b.SkinDown(), l.view().Picture(a + "_down.bmp")) << a;
    EXPECT_EQ(b.AccessibleName(), c.name) << a;
    // A nonempty invalidated list shows that setting the normal picture asked for a repaint.
    EXPECT_FALSE(l.view().PanelOf(c.panel).canvas.invalidated.empty())
        << a << ": the normal picture asked for a repaint";
  }
}

TEST(LauncherWindow, TheCloseButtonStopsClosesAndTerminatesInThatOrder) {
  Launcher l(989);
  // Clearing after start-up leaves only the click's own journal entries.
  l.d.journal.clear();
  l.Click(LauncherPanel::Panel_CloseBtn);
  EXPECT_EQ(l.d.journal, (std::vector<std::string>{"launcher.browser.stop", "launcher.close",
                                                   "app.terminate"}));
}

TEST(LauncherWindow, PortalButtonsRunTheirLinkScriptInThePageAndDoNothingWithoutARow) {
  struct Case {
    // Channel 0 is test mode; 74 is outside the channel table.
    const char* why;
    std::int32_t channel;
    bool has_document;
    bool runs;
  } cases[] = {
      {"a channel of the table opens its links", 989, true, true},
      {"test mode has no links", 0, true, false},
      {"a channel outside the table has no links", 74, true, false},
      {"no document: the script has nowhere to run", 989, false, false},
  };
  const struct {
    LauncherPanel panel;
    LinkKind kind;
  } buttons[] = {
      {LauncherPanel::Btn_YXGW_Panel, LinkKind::OfficialSite},
      {LauncherPanel::Btn_KSCZ_Panel, LinkKind::Recharge},
      {LauncherPanel::Panel2, LinkKind::Service},
      {LauncherPanel::Panel3, LinkKind::Forum},
  };
  for (const auto& c : cases) {
    Launcher l(c.channel);
    auto& browser = l.view().browser;
    browser.has_document = c.has_document;
    for (const auto& b : buttons) {
      browser.scripts.clear();
      l.Click(b.panel);
      std::vector<std::string> expected;
      // The expected script is built from the channel profile's link for that button, passed
      // through PortalLinkScript.
      if (c.runs)
        expected = {PortalLinkScript(LinkOf(*FindChannelProfile(c.channel), b.kind))};
      EXPECT_EQ(browser.scripts, expected) << c.why;
    }
  }
  // Pressing the same button twice opens two windows.
  Launcher l(989);
  l.view().browser.has_document = true;
  l.view().browser.scripts.clear();
  l.Click(LauncherPanel::Panel3);
  l.Click(LauncherPanel::Panel3);
  EXPECT_EQ(l.view().browser.scripts.size(), 2u);
}

TEST(LauncherWindow, WndProcAnswersFromTheWindowsCurrentPlace) {
  Launcher l(989);
  // The bounds become x -1500..-301 and y -300..399, so the last two columns are -302 and -301 and
  // the last two rows are 398 and 399; the answers must follow these, not the start-up place.
  l.view().bounds = {-1500, -300, 1200, 700};  // moved and resized
  auto& hit = l.view().events.OnNcHitTest;
  EXPECT_EQ(hit(-1000, 0), LauncherHit::HTCAPTION);
  EXPECT_EQ(hit(-301, 0), LauncherHit::HTRIGHT);
  EXPECT_EQ(hit(-1000, 398), LauncherHit::HTBOTTOM);
}

TEST(LauncherWindow, GoNavigatesToTheTextOfTheAddressField) {
  // Channel 0, test mode, is where the Go button is checked.
  Launcher l(0);
  l.view().edit_text = "http://127.0.0.1:18989/login?ch=0&typed=1";
  l.view().browser.navigations.clear();
  l.view().events.OnGoButton();
  ASSERT_EQ(l.view().browser.navigations.size(), 1u);
  // The address field's text is navigated to exactly as typed.
  EXPECT_EQ(l.view().browser.navigations[0].url, l.view().edit_text);
}

}  // namespace
}  // namespace zarvok
