// Start-up, the window set, the launcher's message hook and the ways the
// program ends, run on the simulated desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "app/app_identity.h"
#include "app/application.h"
#include "app/program_values.h"
#include "game/game_form.h"
#include "launcher/enter_form.h"
#include "platform/sim/sim_platform.h"

namespace zarvok {
namespace {

using sim::SimDesktop;

// Position of the first journal entry equal to entry, or -1 when there is none; -1 lies below
// every real position, so in a chain of EXPECT_LT calls a missing later entry makes its comparison
// fail.
std::ptrdiff_t IndexOf(const std::vector<std::string>& j, const std::string& entry) {
  auto it = std::find(j.begin(), j.end(), entry);
  return it == j.end() ? -1 : it - j.begin();
}

// The launcher's page is under way and its window shown before anything
// else is built; the dialog and the game window follow from the running loop,
// in that order, and before any page event can need them.
TEST(Startup, TheLauncherNavigatesFirstAndTheLoopBuildsTheHiddenWindowsInOrder) {
  SimDesktop d;
  Application app(d, 989);
  EXPECT_EQ(app.Run(), 0);
  const auto& j = d.journal;
  const auto launcher = IndexOf(j, "create launcher");
  const auto hook = IndexOf(j, "hook.set");
  const auto blank = IndexOf(j, "launcher.browser.navigate about:blank");
  const auto shown = IndexOf(j, "launcher.show");
  const auto cache = IndexOf(j, "create cache");
  const auto game = IndexOf(j, "create game");
  const auto game_blank = IndexOf(j, "game.browser.navigate about:blank");
  const auto loop = IndexOf(j, "loop.run");
  // Only the first entry needs its own presence check, because each later entry is compared
  // against the one before it and a -1 breaks the chain.
  ASSERT_GE(launcher, 0);
  EXPECT_LT(launcher, hook);
  EXPECT_LT(hook, blank);
  EXPECT_LT(blank, shown);
  EXPECT_LT(shown, loop);
  // The cache and game windows are journaled only after loop.run, so they are built from inside
  // the running loop and not during construction.
  EXPECT_LT(loop, cache);
  EXPECT_LT(cache, game);
  EXPECT_LT(game, game_blank);
  EXPECT_EQ(d.shell.writes, 1) << "the shortcut is placed once the loop runs";
}

TEST(Startup, LeavesOnlyTheLauncherVisibleWithTheInitialValues) {
  SimDesktop d;
  // With a 1920 by 1040 work area, the game window expected below is 1536 by 832, four fifths of
  // the work area in each direction.
  d.work_area = {0, 0, 1920, 1040};
  // Values left over from an earlier window are reset by the construction.
  GameHandedOff = true;
  FirstBlankPending = false;
  // These checks run from inside Run, after start-up has built all three windows, so they see the
  // state the running program starts with, including both flags reset from the values set just
  // above.
  d.during_run = [&] {
    EXPECT_EQ(ChannelId, 989);
    EXPECT_TRUE(FirstBlankPending);
    EXPECT_FALSE(GameHandedOff);
    EXPECT_TRUE(d.launcher->visible);
    EXPECT_FALSE(d.cache->visible);
    EXPECT_FALSE(d.game->visible);
    EXPECT_FALSE(d.game->browser.visible);
    EXPECT_EQ(d.game->bounds.width, 1536);
    EXPECT_EQ(d.game->bounds.height, 832);
    EXPECT_FALSE(d.game->restore_button);
  };
  Application app(d, 989);
  EXPECT_EQ(app.Run(), 0);
  // No exception was reported through the desktop at any point of the run.
  EXPECT_TRUE(d.exceptions.empty());
}

TEST(Startup, ShowsTestControlsOnlyInTestMode) {
  struct Case {
    std::int32_t channel;
    bool test_controls;
    int blank_navigations;
  } cases[] = {{0, true, 2}, {989, false, 1}, {74, false, 1}, {-5, false, 1}};
  for (const auto& c : cases) {
    SimDesktop d;
    Application app(d, c.channel);
    // The exit code is not checked here; only the launcher's state and the journal are.
    app.Run();
    EXPECT_EQ(d.launcher->test_controls, c.test_controls) << c.channel;
    const auto n = std::count(d.journal.begin(), d.journal.end(),
                              "launcher.browser.navigate about:blank");
    EXPECT_EQ(n, c.blank_navigations) << c.channel;
  }
}

TEST(Startup, AnExceptionDuringStartupIsShownAndTheProgramStillEndsWithZero) {
  struct Case {
    const char* fail_at;
    bool std_exception;
    const char* shown;
    bool loop;  // whether the loop ran: the launcher is built before it
  } cases[] = {
      {"game", true, "no game window", true},
      {"cache", true, "no game window", true},
      {"launcher", false, "", false},  // not an exception object: an empty message
  };
  for (const auto& c : cases) {
    SimDesktop d;
    // The hook receives the name of each window being created and throws for the one this case
    // names, either a std::runtime_error or a plain int that carries no message.
    d.fail_on_create = [&](const std::string& what) {
      if (what != c.fail_at) return;
      if (c.std_exception) throw std::runtime_error("no game window");
      throw 42;
    };
    bool ran = false;
    d.during_run = [&] { ran = true; };
    Application app(d, 989);
    EXPECT_EQ(app.Run(), 0) << c.fail_at;
    // Exactly one exception is reported: its what() text for a std exception, an empty string for
    // the int.
    ASSERT_EQ(d.exceptions.size(), 1u) << c.fail_at;
    EXPECT_EQ(d.exceptions[0], c.shown);
    // The launcher is built before the loop, so when it fails loop.run never appears; the cache
    // and game windows are built from inside the loop.
    EXPECT_EQ(IndexOf(d.journal, "loop.run") >= 0, c.loop) << c.fail_at;
    // A start that failed ends the program before anything else runs in it.
    if (c.loop) {
      EXPECT_TRUE(d.terminated) << c.fail_at;
    }
    // during_run never fires after a failed start, and create game is absent in every case: a
    // failing game window throws before its journal entry, and a failing cache ends start-up
    // before the game window is tried.
    EXPECT_FALSE(ran) << c.fail_at;
    EXPECT_EQ(IndexOf(d.journal, "create game"), -1) << c.fail_at;
  }
}

TEST(Startup, AnExceptionInAHandlerIsShownAndTheLoopGoesOn) {
  SimDesktop d;
  int after = 0;
  d.during_run = [&] {
    // Guarded catches the exception, reports its message through the desktop and returns, so the
    // increment below still runs and after ends at 1.
    Guarded(d, [] { throw std::logic_error("handler failed"); });
    ++after;
  };
  Application app(d, 989);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(d.exceptions, std::vector<std::string>{"handler failed"});
  EXPECT_EQ(after, 1);
}

TEST(Shutdown, TheCloseButtonStopsClosesAndTerminatesWithoutShowingTheGame) {
  SimDesktop d;
  // The close button handler is called directly while the loop runs, as if the user had pressed
  // it.
  d.during_run = [&] { d.launcher->events.OnCloseButton(); };
  Application app(d, 989);
  EXPECT_EQ(app.Run(), 0);
  const auto stop = IndexOf(d.journal, "launcher.browser.stop");
  const auto close = IndexOf(d.journal, "launcher.close");
  const auto term = IndexOf(d.journal, "app.terminate");
  // The browser must be stopped before the window closes, and the window closed before the program
  // terminates.
  EXPECT_LT(stop, close);
  EXPECT_LT(close, term);
  EXPECT_EQ(IndexOf(d.journal, "game.show"), -1);
}

TEST(Shutdown, AnyOtherCloseOfTheLauncherTerminatesWithoutStoppingTheBrowser) {
  SimDesktop d;
  // A close request that does not come from the close button ends the program but leaves the
  // browser running, so no launcher.browser.stop entry appears.
  d.during_run = [&] { d.launcher->events.OnCloseRequest(); };
  Application app(d, 989);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(d.terminated);
  EXPECT_EQ(IndexOf(d.journal, "launcher.browser.stop"), -1);
}

TEST(LauncherHook, SwallowsCtrlNEverywhereAndRightButtonsInsideTheBrowser) {
  SimDesktop d;
  Application app(d, 989);
  app.Run();
  // The browser object's own address is the message target that means the page itself.
  const void* in_page = &d.launcher->browser;
  int page_child = 0;
  // Registering page_child as a child of the browser makes messages aimed at it count as inside
  // the page, while edit stays outside.
  d.launcher->browser.children.push_back(&page_child);
  int edit = 0;
  // As the cases use it, a Message holds the kind, the key, whether the key was released, whether
  // Ctrl is held, and the target.
  struct Case {
    const char* why;
    Message msg;
    bool handled;
  } cases[] = {
      {"Ctrl+N in the page", {MessageKind::KeyDown, vk::N, false, true, in_page}, true},
      {"Ctrl+N in the edit box", {MessageKind::KeyDown, vk::N, false, true, &edit}, true},
      {"Ctrl+N with no target", {MessageKind::KeyDown, vk::N, false, true, nullptr}, true},
      {"N alone reaches the page", {MessageKind::KeyDown, vk::N, false, false, in_page}, false},
      {"Ctrl+M is not Ctrl+N", {MessageKind::KeyDown, 'M', false, true, in_page}, false},
      {"a released N is not a press", {MessageKind::KeyDown, vk::N, true, true, in_page}, false},
      {"right press in the page", {MessageKind::RButtonDown, 0, false, false, in_page}, true},
      {"right press in a page frame", {MessageKind::RButtonDown, 0, false, false, &page_child}, true},
      {"right double click in the page", {MessageKind::RButtonDblClk, 0, false, false, in_page}, true},
      {"non-client right press", {MessageKind::NcRButtonDown, 0, false, false, in_page}, true},
      {"non-client right double click", {MessageKind::NcRButtonDblClk, 0, false, false, in_page}, true},
      {"context-menu request in the page", {MessageKind::ContextMenu, 0, false, false, in_page}, true},
      {"right press on the background", {MessageKind::RButtonDown, 0, false, false, &edit}, false},
      {"other messages pass", {MessageKind::Other, 0, false, false, in_page}, false},
  };
  // Dispatch returns true when the launcher's hook swallows the message: Ctrl+N for any target or
  // none, and right-button and context-menu messages only when their target is the browser or one
  // of its children.
  for (const auto& c : cases) EXPECT_EQ(d.Dispatch(c.msg), c.handled) << c.why;
}

}  // namespace
}  // namespace zarvok

// Desktops match windows, entries and icons by this id, and a D-Bus name
// element may not begin with a digit nor hold a minus sign.
TEST(AppIdentity, OneValidIdPerChannel) {
  // A negative channel becomes an underscore in the id but keeps its minus sign in the executable
  // name, so -7 gives ch_7 and zarvok-launcher--7; INT32_MIN prints the magnitude 2147483648 in
  // full, although int32 has no such positive value.
  struct Row { std::int32_t channel; const char* id; const char* exe; };
  const Row rows[] = {
      {989, "io.zarvok.Launcher.ch989", "zarvok-launcher-989"},
      {0, "io.zarvok.Launcher.ch0", "zarvok-launcher-0"},                // test mode
      {-7, "io.zarvok.Launcher.ch_7", "zarvok-launcher--7"},            // no '-' in the id
      {INT32_MIN, "io.zarvok.Launcher.ch_2147483648", "zarvok-launcher--2147483648"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(zarvok::AppId(r.channel), r.id);
    EXPECT_EQ(zarvok::InstalledExecutableName(r.channel), r.exe);
  }
}
