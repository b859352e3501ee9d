// The game window's message filter, its two menus and the tray icon on the
// simulated desktop.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/forms.h"
#include "cache/clean_cache.h"
#include "game/game_form.h"
#include "platform/sim/sim_platform.h"

namespace zarvok {
namespace {

using sim::SimDesktop;

// The page URL every Game hands over and loads.
constexpr const char* kGame = "http://127.0.0.1/game?server=1";

// A game window after a hand-off, with its filter installed and its page
// loaded; the cache dialog exists, as it does at start.
struct Game {
  // Channel 989 is used when none is given. The desktop work area is 1920x1040, which the
  // window-size numbers in the cache-dialog test build on. Form3 is registered in forms before
  // TForm2 is constructed with forms.
  explicit Game(std::int32_t channel = 989) {
    d.work_area = {0, 0, 1920, 1040};
    form3 = std::make_unique<TForm3>(d);
    forms.Form3 = form3.get();
    form = std::make_unique<TForm2>(d, forms);
    forms.Form2 = form.get();
    NavigationRequest r;
    r.url = kGame;
    form->LoadGameNavigation(channel, r);
    browser().CompletePending();
    view().Show();
  }
  sim::SimGameView& view() { return *d.game; }
  sim::SimWebBrowser& browser() { return d.game->browser; }

  // Returns the filter's answer: true when the message was handled.
  bool Send(const Message& m) { return d.Dispatch(m); }

  // Members are destroyed in reverse order: the forms go first and the simulated desktop d goes
  // last, so the forms never outlive the desktop they were built on.
  SimDesktop d;
  Forms forms;
  std::unique_ptr<TForm3> form3;
  std::unique_ptr<TForm2> form;
};

// Where a message is aimed: the page, or the title bar outside the browser.
enum class At { Page, TitleBar };
// Only its address is used, as a message target that is not the browser; its value is never read.
int title_bar_widget;

Message Key(std::uint32_t key, bool ctrl = false) {
  Message m;
  m.kind = MessageKind::KeyDown;
  m.key = key;
  m.ctrl_down = ctrl;
  return m;
}

// Aims a message at the browser object for Page, or at title_bar_widget for anything outside it.
const void* Target(Game& g, At at) {
  return at == At::Page ? static_cast<const void*>(&g.browser()) : &title_bar_widget;
}

// Finds the first journal entry equal to entry and returns its position, or -1 when there is none.
std::ptrdiff_t IndexOf(const std::vector<std::string>& j, const std::string& entry) {
  auto it = std::find(j.begin(), j.end(), entry);
  return it == j.end() ? -1 : it - j.begin();
}

// Each row gives a key, where it is aimed and the page's state. It then expects the filter's
// answer, whether the dialog handling sent the key on to the page, whether the in-place object
// translated it, how many reloads followed, and whether the window stayed shown.
TEST(GameKeys, EachKeyClassIsHandledAsTheDialogHandlingAndTheHotKeysDecide) {
  constexpr std::uint32_t A = 'A', C = 'C';
  enum State { Loaded, Blank, Busy, NotStarted, Hidden };
  struct Case {
    const char* why;
    Message key;
    At at;
    State state;
    bool handled;
    bool page_gets_it;  // sent on to the page by the dialog handling
    bool translated;    // given to the in-place object's accelerators
    int reloads;
    bool visible_after;
  } cases[] = {
      {"a letter for the page", Key(A), At::Page, Loaded, true, true, true, 0, true},
      {"a letter outside the browser goes its usual way", Key(A), At::TitleBar,
       Loaded, false, false, false, 0, true},
      {"Ctrl+N never reaches the page", Key(vk::N, true), At::Page, Loaded, true, false,
       false, 0, true},
      {"Ctrl+N outside the browser is swallowed too", Key(vk::N, true), At::TitleBar,
       Loaded, true, false, false, 0, true},
      {"N alone is a letter", Key(vk::N), At::Page, Loaded, true, true, true, 0, true},
      {"Ctrl with another key is the page's", Key(C, true), At::Page, Loaded, true, true,
       true, 0, true},
      {"Enter reaches the page but is never handled", Key(vk::Return), At::Page, Loaded,
       false, true, true, 0, true},
      {"Enter outside the browser", Key(vk::Return), At::TitleBar, Loaded, false,
       false, false, 0, true},
      {"F5 reloads the game page", Key(vk::F5), At::Page, Loaded, true, true, true, 1,
       true},
      {"F5 outside the browser reloads as well", Key(vk::F5), At::TitleBar, Loaded,
       true, false, false, 1, true},
      {"F5 on the blank page does nothing, handled all the same", Key(vk::F5), At::Page,
       Blank, true, true, true, 0, true},
      {"F9 hides the running game", Key(vk::F9), At::Page, Loaded, true, true, true, 0,
       false},
      {"F9 brings a hidden game back", Key(vk::F9), At::TitleBar, Hidden, true,
       false, false, 0, true},
      {"F9 before any game keeps the dialog handling's answer", Key(vk::F9), At::Page,
       NotStarted, true, true, true, 0, true},
      {"F9 before any game, outside the browser", Key(vk::F9), At::TitleBar,
       NotStarted, false, false, false, 0, true},
      {"Backspace is never translated", Key(vk::Back), At::Page, Loaded, true, true,
       false, 0, true},
      {"Left is never translated", Key(vk::Left), At::Page, Loaded, true, true, false, 0,
       true},
      {"Right is never translated", Key(vk::Right), At::Page, Loaded, true, true, false,
       0, true},
      {"while the page loads nothing is translated", Key(A), At::Page, Busy, true, true,
       false, 0, true},
  };
  // A fresh Game for each case, so the counts of dispatched and translated keys start at zero.
  for (const auto& c : cases) {
    auto g = std::make_unique<Game>();
    // The filter as it would run for a window that has no game yet.
    if (c.state == NotStarted) g->form->FGameStarted = false;
    SimDesktop* desktop = &g->d;
    // Once the location is about:blank, F5 reloads nothing but is still handled.
    if (c.state == Blank) g->browser().location = "about:blank";
    if (c.state == Busy) g->browser().busy = true;
    if (c.state == Hidden) g->view().Hide();
    Message m = c.key;
    m.target = Target(*g, c.at);
    // Taken after the hand-off's own navigation, so only reloads caused by this key are counted.
    const auto navigations = g->browser().navigations.size();
    EXPECT_EQ(g->Send(m), c.handled) << c.why;
    EXPECT_EQ(desktop->dispatched.size(), c.page_gets_it ? 1u : 0u) << c.why;
    EXPECT_EQ(g->view().translated_keys.size(), c.translated ? 1u : 0u) << c.why;
    EXPECT_EQ(g->browser().navigations.size() - navigations, static_cast<std::size_t>(c.reloads))
        << c.why;
    EXPECT_EQ(g->view().visible, c.visible_after) << c.why;
    // In every row the tray icon is shown exactly when the window is not.
    EXPECT_EQ(g->view().tray_icon, !c.visible_after) << c.why;
  }
}

// The in-place object is asked for only while the page is idle. Translation happens on the key
// where it is obtained, and then only if that key is translatable. Left obtains it and is not
// translated, and the later B and C are not translated either.
TEST(GameKeys, OnlyTheKeyOnWhichTheInPlaceObjectIsObtainedIsTranslated) {
  Game g;
  const auto send = [&](std::uint32_t key, bool busy) {
    g.browser().busy = busy;
    Message m = Key(key);
    m.target = &g.browser();
    g.Send(m);
  };
  send('A', true);  // loading: not even asked for
  EXPECT_EQ(g.form->FInPlaceActiveObject, nullptr);
  send(vk::Left, false);  // obtained here, but Left is not translated
  EXPECT_NE(g.form->FInPlaceActiveObject, nullptr);
  send('B', false);
  send('C', false);
  EXPECT_TRUE(g.view().translated_keys.empty());

  Game h;
  // With no object to hand out, A is still handled but nothing translates it.
  h.view().in_place_object = nullptr;  // the browser has none to give
  Message m = Key('A');
  m.target = &h.browser();
  EXPECT_TRUE(h.Send(m));
  EXPECT_TRUE(h.view().translated_keys.empty());
  // Any non-null address serves as the simulated object, and the next A is the one translated.
  h.view().in_place_object = &h;
  h.Send(m);
  EXPECT_EQ(h.view().translated_keys, std::vector<std::uint32_t>{'A'});
}

// Right presses, right double clicks (client and non-client) and context menus aimed at the page
// are swallowed. Aimed elsewhere they go their usual way, and neither kind is dispatched to the
// page.
TEST(GameKeys, RightButtonsAndContextMenusAreKeptFromThePageOnly) {
  struct Case {
    MessageKind kind;
    At at;
    bool handled;
  } cases[] = {
      {MessageKind::RButtonDown, At::Page, true},      {MessageKind::RButtonDown, At::TitleBar, false},
      {MessageKind::RButtonDblClk, At::Page, true},    {MessageKind::RButtonDblClk, At::TitleBar, false},
      {MessageKind::NcRButtonDown, At::Page, true},    {MessageKind::NcRButtonDown, At::TitleBar, false},
      {MessageKind::NcRButtonDblClk, At::Page, true},  {MessageKind::NcRButtonDblClk, At::TitleBar, false},
      {MessageKind::ContextMenu, At::Page, true},      {MessageKind::ContextMenu, At::TitleBar, false},
      {MessageKind::Other, At::Page, false},  // a left press, say
  };
  for (const auto& c : cases) {
    Game g;
    Message m;
    m.kind = c.kind;
    m.target = Target(g, c.at);
    EXPECT_EQ(g.Send(m), c.handled) << static_cast<int>(c.kind) << (c.at == At::Page ? " page" : " bar");
    EXPECT_TRUE(g.d.dispatched.empty());
  }
}

// The popup opens 150 to the left of the minimize button and 20 below its top: 1636-150=1486 and
// 106+20=126. Negative coordinates are kept as they are: 100-150=-50 and -400+20=-380.
TEST(GameMenus, TheMenuButtonOpensPopupMenu1LeftOfAndBelowTheMinimizeButton) {
  struct Case {
    Rect minimize;
    std::pair<int, int> at;
  } cases[] = {
      {{1636, 106, 30, 30}, {1486, 126}},
      {{100, -400, 30, 30}, {-50, -380}},  // on a monitor above and left of the primary
  };
  for (const auto& c : cases) {
    Game g;
    g.view().minimize_button = c.minimize;
    g.view().events.OnMenuButton();
    EXPECT_EQ(g.view().menu1_popups, (std::vector<std::pair<int, int>>{c.at}));
  }
}

// Each block uses a fresh Game: N1 adds one navigation, N4 clears FMaximized, and N5 asks one
// question.
TEST(GameMenus, EachItemDoesItsPart) {
  {
    Game g;
    const auto before = g.browser().navigations.size();
    g.view().ChooseMenuItem(GameMenuItem::N1);
    EXPECT_EQ(g.browser().navigations.size(), before + 1) << "N1 reloads";
  }
  {
    Game g;
    g.form->SetWindowMode(gwmMaximize);
    g.view().ChooseMenuItem(GameMenuItem::N4);
    EXPECT_FALSE(g.form->FMaximized) << "N4 restores";
  }
  {
    Game g;
    g.view().ChooseMenuItem(GameMenuItem::N5);
    EXPECT_EQ(g.view().questions.size(), 1u) << "N5 asks";
  }
}

TEST(GameTray, HidingAndShowingKeepOneOfWindowAndIconVisibleInTheirOrder) {
  Game g;
  auto& j = g.d.journal;
  // Right after the hand-off the window is shown and the tray icon is not.
  EXPECT_FALSE(g.view().tray_icon) << "hidden at start";

  g.view().ChooseMenuItem(GameMenuItem::N2);
  EXPECT_LT(IndexOf(j, "tray.show"), IndexOf(j, "game.hide")) << "N2: icon first";
  EXPECT_FALSE(g.view().visible);

  j.clear();
  g.view().ChooseMenuItem(GameMenuItem::N7);
  EXPECT_LT(IndexOf(j, "game.show"), IndexOf(j, "tray.hide")) << "N7: window first";

  j.clear();
  Message f9 = Key(vk::F9);
  f9.target = &title_bar_widget;
  g.Send(f9);
  EXPECT_LT(IndexOf(j, "game.hide"), IndexOf(j, "tray.show")) << "F9: window first";

  j.clear();
  g.view().ClickTrayIcon();
  EXPECT_LT(IndexOf(j, "game.show"), IndexOf(j, "tray.hide")) << "a click: window first";
  EXPECT_TRUE(g.view().visible);
  EXPECT_FALSE(g.view().tray_icon);
}

// With no tray on the desktop, hiding to it would leave the game with no
// window and no icon: the window is minimised instead and stays on the
// taskbar, and F9 on the minimised window brings it back.
TEST(GameTray, WithNoTrayHidingMinimisesAndF9BringsTheWindowBack) {
  Message f9 = Key(vk::F9);
  f9.target = &title_bar_widget;
  struct Case {
    const char* why;
    bool has_tray;
    bool minimized_before;
    bool by_menu;  // N2 rather than F9
    const char* expected;  // the journal's one window entry
    bool visible_after, minimized_after, icon_after;
  } cases[] = {
      {"no tray: F9 minimises, never hides", false, false, false, "game.minimize", true, true,
       false},
      {"no tray: N2 minimises, never hides", false, false, true, "game.minimize", true, true,
       false},
      {"no tray: F9 on the minimised window restores it", false, true, false, "game.show", true,
       false, false},
      {"a tray: F9 on a minimised window hides it to the tray, as on a shown one", true, true,
       false, "game.hide", false, true, true},
  };
  // Minimize runs before the journal is cleared, so only the step under test shows up in the
  // "game." entries collected below.
  for (const Case& c : cases) {
    Game g;
    g.view().has_tray = c.has_tray;
    if (c.minimized_before) g.view().Minimize();
    g.d.journal.clear();
    if (c.by_menu)
      g.view().ChooseMenuItem(GameMenuItem::N2);
    else
      EXPECT_TRUE(g.Send(f9)) << c.why;
    std::vector<std::string> window;
    for (const auto& e : g.d.journal)
      if (e.rfind("game.", 0) == 0) window.push_back(e);
    EXPECT_EQ(window, std::vector<std::string>{c.expected}) << c.why;
    EXPECT_EQ(g.view().visible, c.visible_after) << c.why;
    EXPECT_EQ(g.view().minimized, c.minimized_after) << c.why;
    EXPECT_EQ(g.view().tray_icon, c.icon_after) << c.why;
  }
}

// Losing the tray shows a window that was hidden to it, and does not show an already shown window
// again.
TEST(GameTray, ATrayThatGoesAwayGivesAHiddenWindowBack) {
  {
    Game g;
    g.view().ChooseMenuItem(GameMenuItem::N2);
    ASSERT_FALSE(g.view().visible);
    g.view().LoseTray();
    EXPECT_TRUE(g.view().visible) << "hidden to the lost tray: shown again";
    EXPECT_FALSE(g.view().tray_icon);
  }
  {
    Game g;
    g.d.journal.clear();
    g.view().LoseTray();
    EXPECT_TRUE(g.view().visible);
    EXPECT_EQ(IndexOf(g.d.journal, "game.show"), -1) << "a shown window is left alone";
  }
}

// Each dialog opens 360 left of the window's right edge and 50 below its top. Restored,
// 192+1536-360=1368 and 104+50=154. Maximised, 1920-360=1560 and 0+50=50. Dragged,
// -1500+1000-360=-860 and 300+50=350.
TEST(GameMenus, TheCacheItemOpensTheDialogModalAtTheRightEdgeWhateverTheMode) {
  Game g;
  std::vector<std::string> seen;
  g.d.cache->during_modal = [&] {
    // The filter keeps working in the dialog's own loop.
    Message f9 = Key(vk::F9);
    f9.target = &title_bar_widget;
    EXPECT_TRUE(g.Send(f9));
    EXPECT_FALSE(g.view().visible);
    // The second F9 shows the window again, so each N3 starts from a shown window and it is
    // visible at the end.
    g.Send(f9);
  };
  g.form->SetWindowMode(gwmRestore);
  g.view().ChooseMenuItem(GameMenuItem::N3);  // restored: 1536x832 at 192,104
  g.form->SetWindowMode(gwmMaximize);
  g.view().ChooseMenuItem(GameMenuItem::N3);  // maximised: 1920x1040 at 0,0
  g.view().SetBounds({-1500, 300, 1000, 700});  // dragged onto a monitor on the left
  g.view().ChooseMenuItem(GameMenuItem::N3);
  for (const auto& e : g.d.journal)
    if (e.rfind("cache.modal", 0) == 0) seen.push_back(e);
  EXPECT_EQ(seen, (std::vector<std::string>{"cache.modal 1368,154", "cache.modal 1560,50",
                                            "cache.modal -860,350"}));
  EXPECT_TRUE(g.view().visible);
  // Each modal run ends with the dialog hidden again.
  EXPECT_FALSE(g.d.cache->visible);
}

}  // namespace
}  // namespace zarvok
