// The skinned button: which picture each pointer event draws, the click test
// with its inclusive bounds, and how a parent routes its pointer to its
// windowless controls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/my_image.h"
#include "platform/sim/sim_launcher_view.h"

namespace zarvok {
namespace {

using sim::SimCanvas;
using sim::SimPicture;

// A 36 x 36 button at 10, 20 on a panel, with three pictures that differ.
struct Fixture {
  SimCanvas canvas;
  // The panel owns the drawing and routes pointer events to the button parented to it.
  TGraphicParent panel{canvas};
  TGraphicControl1 button;
  // The three pictures differ only so that Shown can tell them apart by comparison.
  TBitmap normal = SimPicture("normal", 36, 36), over = SimPicture("over", 36, 36),
          down = SimPicture("down", 36, 36);
  int clicks = 0;

  Fixture() {
    button.SetParent(&panel);
    button.SetBounds(10, 20, 36, 36);
    button.SetSkinNormal(&normal);
    button.SetSkinOver(&over);
    button.SetSkinDown(&down);
    // The handler also checks that the button passes itself as the sender.
    button.SetOnClick([this](TGraphicControl1& sender) {
      EXPECT_EQ(&sender, &button);
      ++clicks;
    });
    // Painted once so every case starts with the normal picture shown.
    panel.Paint();
  }

  // What the button shows: the picture drawn last at its place.
  std::string Shown() const {
    // Only the last picture drawn at the button's rect counts. "nothing" means it was never drawn,
    // and "other" means a picture not among the three.
    const TBitmap* p = canvas.Shown(button.BoundsRect());
    if (!p) return "nothing";
    if (*p == normal) return "normal";
    if (*p == over) return "over";
    if (*p == down) return "down";
    return "other";
  }
};

// Pointer positions in the panel's coordinates.
constexpr int kInX = 20, kInY = 30, kOutX = 100, kOutY = 100;

TEST(SkinnedButton, DrawsThePictureOfTheLastEventAndClicksOnlyOnALeftReleaseOverIt) {
  using Step = std::function<void(Fixture&)>;
  const Step enter = [](Fixture& f) { f.panel.MouseMove(kInX, kInY); };
  const Step leave = [](Fixture& f) { f.panel.MouseMove(kOutX, kOutY); };
  const Step leave_panel = [](Fixture& f) { f.panel.MouseLeave(); };
  const Step repaint = [](Fixture& f) { f.panel.Paint(); };
  // A press always lands inside the button at kInX, kInY; only the release position varies.
  auto press = [](TMouseButton b) {
    return Step([b](Fixture& f) { f.panel.MouseDown(b, kInX, kInY); });
  };
  auto release_at = [](TMouseButton b, int x, int y) {
    return Step([b, x, y](Fixture& f) { f.panel.MouseUp(b, x, y); });
  };
  const auto L = TMouseButton::mbLeft, R = TMouseButton::mbRight, M = TMouseButton::mbMiddle;
  struct Case {
    const char* why;
    std::vector<Step> steps;
    const char* shown;
    int clicks;
  } cases[] = {
      {"a repaint shows the normal picture", {}, "normal", 0},
      {"entering shows the over picture", {enter}, "over", 0},
      {"leaving shows the normal picture", {enter, leave}, "normal", 0},
      {"leaving the panel altogether counts as leaving", {enter, leave_panel}, "normal", 0},
      {"a left press shows the down picture", {enter, press(L)}, "down", 0},
      {"a left release over the picture shows over and clicks",
       {enter, press(L), release_at(L, kInX, kInY)}, "over", 1},
      {"a right press draws nothing", {enter, repaint, press(R)}, "normal", 0},
      {"a right release shows over and never clicks",
       {enter, press(R), repaint, release_at(R, kInX, kInY)}, "over", 0},
      {"a middle release never clicks", {enter, press(M), release_at(M, kInX, kInY)}, "over", 0},
      {"press, move out: leaving draws the normal picture", {enter, press(L), leave}, "normal", 0},
      {"press, move out, release outside: over stays on screen and nothing clicks",
       {enter, press(L), leave, release_at(L, kOutX, kOutY)}, "over", 0},
      {"press, move out and back in: the captured button is entered again",
       {enter, press(L), leave, enter}, "over", 0},
      {"a repaint while the pointer is over it shows normal", {enter, repaint}, "normal", 0},
      {"a repaint while the button is held shows normal", {enter, press(L), repaint}, "normal", 0},
      {"a release without a press still clicks", {release_at(L, kInX, kInY)}, "over", 1},
  };
  // A fresh Fixture per case, so clicks and the shown picture never carry over. Note the cases
  // where a repaint shows normal even while hovering or held, and where a release with no press
  // still clicks.
  for (const auto& c : cases) {
    Fixture f;
    for (const auto& step : c.steps) step(f);
    EXPECT_EQ(f.Shown(), c.shown) << c.why;
    EXPECT_EQ(f.clicks, c.clicks) << c.why;
  }
}

// The click test ignores the control's size and uses the normal picture's, inclusive at both ends.
// For example, with a 36 x 36 picture, x from 0 to 36 clicks and 37 does not; with an empty
// picture only 0, 0 clicks.
TEST(SkinnedButton, TheClickBoundsAreInclusiveAndTakenFromTheNormalPicture) {
  struct Case {
    const char* why;
    int control_width, control_height;  // the control's own size
    int picture_width, picture_height;  // its normal picture's (0: empty)
    int x, y;                           // the release, in the control's coordinates
    bool clicks;
  } cases[] = {
      {"the top-left pixel", 36, 36, 36, 36, 0, 0, true},
      {"one column and one row past the picture still click", 36, 36, 36, 36, 36, 36, true},
      {"left of the picture", 36, 36, 36, 36, -1, 0, false},
      {"above the picture", 36, 36, 36, 36, 0, -1, false},
      {"two columns past the picture", 36, 36, 36, 36, 37, 0, false},
      {"two rows past the picture", 36, 36, 36, 36, 0, 37, false},
      {"inside a control larger than its picture, past the picture", 50, 50, 36, 36, 40, 10, false},
      {"a picture wider than its control clicks beyond the control", 30, 30, 130, 60, 100, 50, true},
      {"an empty normal picture clicks at exactly 0, 0", 36, 36, 0, 0, 0, 0, true},
      {"an empty normal picture clicks nowhere else", 36, 36, 0, 0, 1, 0, false},
  };
  for (const auto& c : cases) {
    SimCanvas canvas;
    TGraphicParent panel(canvas);
    TGraphicControl1 button;
    button.SetParent(&panel);
    button.SetBounds(0, 0, c.control_width, c.control_height);
    TBitmap normal;
    // When picture_width is 0, normal stays a default TBitmap, which is the empty picture.
    if (c.picture_width) normal = SimPicture("normal", c.picture_width, c.picture_height);
    button.SetSkinNormal(&normal);
    int clicks = 0;
    button.SetOnClick([&](TGraphicControl1&) { ++clicks; });
    // Called directly with coordinates in the control's own space, bypassing the panel's routing.
    button.Button1MouseUp(TMouseButton::mbLeft, c.x, c.y);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.why;
  }
}

TEST(SkinnedButton, AReleaseOutsideAfterAPressReachesTheButtonInItsOwnCoordinates) {
  // The button keeps the pointer after a press: a release one column right
  // of it (outside the control, on the picture's inclusive edge) clicks.
  Fixture f;
  // After this press the button keeps the pointer. Panel 46, 56 is button 36, 36, on the inclusive
  // edge, so it clicks; panel 47, 20 is button 37, 0, past the edge, so it does not.
  f.panel.MouseDown(TMouseButton::mbLeft, kInX, kInY);
  f.panel.MouseUp(TMouseButton::mbLeft, 10 + 36, 20 + 36);
  EXPECT_EQ(f.clicks, 1);
  f.panel.MouseDown(TMouseButton::mbLeft, kInX, kInY);
  f.panel.MouseUp(TMouseButton::mbLeft, 10 + 37, 20);
  EXPECT_EQ(f.clicks, 1);
}

// The setters copy the picture. A new over or down picture neither invalidates nor draws, null is
// ignored, and only a new normal picture invalidates the control's exact rect, with drawing left
// to the next Paint.
TEST(SkinnedButton, PicturesAreCopiesAndOnlyANewNormalPictureRepaints) {
  Fixture f;
  f.canvas.invalidated.clear();
  f.canvas.draws.clear();

  TBitmap source = SimPicture("new over", 36, 36);
  f.button.SetSkinOver(&source);
  f.button.SetSkinDown(&source);
  EXPECT_TRUE(f.canvas.invalidated.empty()) << "over and down are seen at their next event";
  EXPECT_TRUE(f.canvas.draws.empty());
  // Flips bits of the first pixel so the source differs from the copy the button holds.
  source.Pixels[0] ^= 0xFFFFFF;
  EXPECT_NE(f.button.SkinOver(), source) << "changing the source does not change the control";

  f.button.SetSkinNormal(nullptr);
  f.button.SetSkinOver(nullptr);
  f.button.SetSkinDown(nullptr);
  EXPECT_EQ(f.button.SkinNormal(), f.normal) << "null changes nothing";
  EXPECT_TRUE(f.canvas.invalidated.empty());

  f.button.SetSkinNormal(&source);
  ASSERT_EQ(f.canvas.invalidated.size(), 1u) << "a new normal picture invalidates the control";
  EXPECT_EQ(f.canvas.invalidated[0], f.button.BoundsRect());
  EXPECT_TRUE(f.canvas.draws.empty()) << "nothing is drawn before the repaint";
  f.panel.Paint();
  EXPECT_EQ(*f.canvas.Shown(f.button.BoundsRect()), source);
}

TEST(SkinnedButton, EmptyOverAndDownPicturesLeaveThePreviousPictureShown) {
  Fixture f;
  // The bare control has only a normal picture and no click handler, so no event over it may draw
  // or call anything.
  TGraphicControl1 bare;
  bare.SetParent(&f.panel);
  bare.SetBounds(60, 20, 36, 36);
  bare.SetSkinNormal(&f.normal);
  f.panel.Paint();
  f.canvas.draws.clear();
  f.panel.MouseMove(70, 30);
  f.panel.MouseDown(TMouseButton::mbLeft, 70, 30);
  f.panel.MouseUp(TMouseButton::mbLeft, 70, 30);
  EXPECT_TRUE(f.canvas.draws.empty()) << "no over or down picture: nothing drawn, no crash";
}

TEST(SkinnedButton, AParentRoutesToTheTopmostVisibleControlAndTellsOnlyTheCapturedOneOfCrossings) {
  SimCanvas canvas;
  TGraphicParent panel(canvas);
  std::vector<std::string> heard;
  struct Named {
    TGraphicControl1 control;
    std::string name;
  };
  // hidden is given b's bounds after b. Per the comment below, it would take b's pointer if
  // visible.
  Named a{{}, "a"}, b{{}, "b"}, hidden{{}, "hidden"};
  for (Named* n : {&a, &b, &hidden}) {
    n->control.SetParent(&panel);
    // These pictures are destroyed at the end of each iteration; the later drawing depends on the
    // setters having copied them.
    const TBitmap normal = SimPicture(n->name + " normal", 30, 30);
    const TBitmap over = SimPicture(n->name + " over", 30, 30);
    n->control.SetSkinNormal(&normal);
    n->control.SetSkinOver(&over);
    // n points at a Named that lives until the end of the test, so the handler's pointer stays
    // valid.
    n->control.SetOnClick([&heard, n](TGraphicControl1&) { heard.push_back(n->name + " click"); });
  }
  a.control.SetBounds(0, 0, 30, 30);
  b.control.SetBounds(31, 0, 30, 30);
  // Shares b's place on top of it, as two title-bar buttons of the game
  // window do; while hidden it must not take b's pointer.
  hidden.control.SetBounds(31, 0, 30, 30);
  hidden.control.SetVisible(false);
  auto shown = [&](const Named& n) {
    const TBitmap* p = canvas.Shown(n.control.BoundsRect());
    // "over" only when the last picture drawn at the control's rect is its own over picture.
    return p && *p == n.control.SkinOver() ? "over" : "normal";
  };

  panel.MouseDown(TMouseButton::mbLeft, 5, 5);  // captured by a
  panel.MouseMove(40, 5);                         // over b, but a holds the pointer
  EXPECT_STREQ(shown(b), "normal") << "b is not entered while a has the capture";
  // Panel 40, 5 is also 40, 5 in a's coordinates, past a's 30-pixel picture, so a gets the release
  // and does not click.
  panel.MouseUp(TMouseButton::mbLeft, 40, 5);
  EXPECT_TRUE(heard.empty()) << "the release went to a, outside its picture";
  panel.MouseMove(41, 5);
  EXPECT_STREQ(shown(b), "over") << "after the release the pointer enters b";
  panel.MouseDown(TMouseButton::mbLeft, 41, 5);
  panel.MouseUp(TMouseButton::mbLeft, 41, 5);
  EXPECT_EQ(heard, std::vector<std::string>{"b click"});

  panel.Paint();
  const TBitmap* at_b = canvas.Shown(b.control.BoundsRect());
  ASSERT_NE(at_b, nullptr);
  EXPECT_EQ(*at_b, b.control.SkinNormal()) << "the hidden control does not paint over b";
}

// The control is destroyed while it holds the capture. The later move, release and paint must not
// reach it or draw anything.
TEST(SkinnedButton, AControlThatGoesAwayLeavesItsParentSafe) {
  SimCanvas canvas;
  TGraphicParent panel(canvas);
  {
    TGraphicControl1 gone;
    gone.SetParent(&panel);
    gone.SetBounds(0, 0, 30, 30);
    panel.MouseDown(TMouseButton::mbLeft, 5, 5);
  }
  // The capture and hover died with the control.
  panel.MouseMove(5, 5);
  panel.MouseUp(TMouseButton::mbLeft, 5, 5);
  panel.Paint();
  EXPECT_TRUE(canvas.draws.empty());
}

}  // namespace
}  // namespace zarvok
