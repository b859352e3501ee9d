// The game window's side of the hand-off on the simulated desktop: the two
// entries with their window options and menu changes, the reload, what a
// completed game document goes through, and the title bar's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/forms.h"
#include "app/url_text.h"
#include "game/game_form.h"
#include "game/game_title.h"
#include "platform/sim/sim_platform.h"
#include "tests/unit/channel_pick.h"

namespace zarvok {
namespace {

using sim::SimDesktop;

// Channels by what they change in the game window.
std::int32_t ForcedOptionsChannel() {
  // Picks, through ChannelWhere, a channel whose traits force the window options; the options test
  // expects it to maximise and hide the title whatever the address holds.
  return ChannelWhere([](const ChannelTraits& t) { return t.forces_window_options; });
}
// A channel whose change after navigation sets the menu captions from narrow text; the menu test
// expects its converted captions on both entries.
std::int32_t NarrowCaptionsChannel() {
  return ChannelWhere([](const ChannelTraits& t) {
    return t.menu_after_navigation == MenuChange::SetNarrowCaptions;
  });
}
// A channel whose change after navigation hides the cache item; the menu test expects N3 hidden on
// both entries.
std::int32_t NoCacheItemChannel() {
  return ChannelWhere(
      [](const ChannelTraits& t) { return t.menu_after_navigation == MenuChange::HideCacheItem; });
}

// Each test builds its own window, so no state carries over between cases. The work area is set
// before TForm2 is built from d and forms, which is why both members are declared ahead of form.
struct GameWindow {
  GameWindow() {
    // A 1920 by 1040 work area gives a restored width of 1536 (80% of 1920) and a maximised width
    // of 1920, the two widths the options test tells apart.
    d.work_area = {0, 0, 1920, 1040};
    form = std::make_unique<TForm2>(d, forms);
  }
  sim::SimGameView& view() { return *d.game; }
  sim::SimWebBrowser& browser() { return d.game->browser; }

  SimDesktop d;
  Forms forms;
  std::unique_ptr<TForm2> form;
};

enum class Entry { Navigation, Url };
const char* Name(Entry e) { return e == Entry::Navigation ? "LoadGameNavigation" : "LoadGameUrl"; }

// Every field differs from a plain GET, so the navigation test can see which fields
// LoadGameNavigation passes on unchanged (url, flags, method, body, headers) and which one it
// replaces (the target frame).
NavigationRequest Post(const std::string& url) {
  NavigationRequest r;
  r.url = url;
  r.flags = 4;
  r.target_frame = "start-frame";
  r.method = "POST";
  r.post_data = "server=2&token=abc123";
  r.headers = "Content-Type: application/x-www-form-urlencoded\r\n";
  return r;
}

// Sends one address through either entry, so one case table covers both; the navigation entry
// wraps the address in the POST request above.
void Enter(TForm2& form, Entry entry, std::int32_t channel, const std::string& url) {
  if (entry == Entry::Navigation)
    form.LoadGameNavigation(channel, Post(url));
  else
    form.LoadGameUrl(channel, url);
}

// Returns the first position of an exact journal entry, or -1 if it is absent; the order checks
// compare these positions.
std::ptrdiff_t IndexOf(const std::vector<std::string>& j, const std::string& entry) {
  auto it = std::find(j.begin(), j.end(), entry);
  return it == j.end() ? -1 : it - j.begin();
}

// Options are found as plain, case-sensitive substrings anywhere in the address:
// "windowsize=maximum" in a path still holds "windowsize=max", and an unescaped "titlemode=hide"
// inside another parameter's value still counts.
TEST(GameEntries, WindowOptionsAreSubstringsOfTheAddressOrForcedByTheChannel) {
  struct Case {
    const char* why;
    std::int32_t channel;
    const char* url;
    bool maximized;
    bool title_shown;
  } cases[] = {
      {"no options", CommonChannel(), "http://h/game?server=1", false, true},
      {"windowsize=max maximises", CommonChannel(), "http://h/game?server=1&windowsize=max", true,
       true},
      {"titlemode=hide hides the title", CommonChannel(), "http://h/game?titlemode=hide", false,
       false},
      {"both", 0, "http://h/game?windowsize=max&titlemode=hide", true, false},
      {"capitals do not count", CommonChannel(), "http://h/game?WindowSize=Max&TITLEMODE=HIDE",
       false, true},
      {"inside another parameter's value", CommonChannel(),
       "http://h/game?back=%2Fx%3Ftitlemode=hide", false, false},
      {"the address is not parsed: a path counts", CommonChannel(), "http://h/windowsize=maximum/",
       true, true},
      {"forced options without options", ForcedOptionsChannel(), "http://h/game?server=1", true,
       false},
      {"forced options ignore what the address says", ForcedOptionsChannel(),
       "http://h/game?WINDOWSIZE=MAX", true, false},
  };
  // Every case runs through both entries, each time in a fresh window.
  for (Entry entry : {Entry::Navigation, Entry::Url}) {
    for (const auto& c : cases) {
      GameWindow w;
      Enter(*w.form, entry, c.channel, c.url);
      const std::string why = std::string(Name(entry)) + ": " + c.why;
      EXPECT_EQ(w.form->FMaximized, c.maximized) << why;
      EXPECT_EQ(w.view().restore_button, c.maximized) << why;
      // Only two widths exist here: 1920 for the work area when maximised, 1536 for the 80%
      // restored size.
      EXPECT_EQ(w.view().bounds.width, c.maximized ? 1920 : 1536) << why;
      EXPECT_EQ(w.view().title_visible, c.title_shown) << why;
    }
  }
}

// N3 stays visible on both entries for the narrow-captions channel and is hidden on both for the
// no-cache channel. For the common channel and channel 0 it stays only after LoadGameNavigation
// and is hidden after LoadGameUrl. Only the narrow-captions channel converts captions.
TEST(GameEntries, MenuChangesDependOnTheChannelAndTheEntry) {
  struct Case {
    std::int32_t channel;
    Entry entry;
    bool n3_shown;
    bool captions_from_narrow_text;
  } cases[] = {
      {NarrowCaptionsChannel(), Entry::Navigation, true, true},
      {NarrowCaptionsChannel(), Entry::Url, true, true},
      {NoCacheItemChannel(), Entry::Navigation, false, false},
      {NoCacheItemChannel(), Entry::Url, false, false},
      {CommonChannel(), Entry::Navigation, true, false},
      {CommonChannel(), Entry::Url, false, false},
      {0, Entry::Navigation, true, false},  // test mode
      {0, Entry::Url, false, false},
  };
  // A code page that marks what went through it shows which captions came
  // from narrow text.
  ScopedCodePage marked([](const std::string& s) { return s; },
                        [](const std::string& s) { return "[" + s + "]"; });
  for (const auto& c : cases) {
    GameWindow w;
    Enter(*w.form, c.entry, c.channel, "http://h/game");
    const std::string why = std::to_string(c.channel) + " " + Name(c.entry);
    // N3 is the only item whose visibility depends on the case.
    EXPECT_EQ(w.view().menu_visible(GameMenuItem::N3), c.n3_shown) << why;
    // The other six items stay visible in every case.
    for (GameMenuItem item : {GameMenuItem::N1, GameMenuItem::N2, GameMenuItem::N4,
                              GameMenuItem::N5, GameMenuItem::N6, GameMenuItem::N7})
      EXPECT_TRUE(w.view().menu_visible(item)) << why;
    // The expected captions of N1 to N7 in order. N5 and N6 have the same text.
    const std::string layout[] = {"刷新", "隱藏/顯示", "清理快取", "重置窗口", "退出", "退出", "打開"};
    // Index 3 is N4 and index 4 is N5. These two keep their plain captions even on the
    // narrow-captions channel.
    for (int i = 0; i < kGameMenuItems; ++i) {
      // N4 and N5 are never set again.
      const bool converted = c.captions_from_narrow_text && i != 3 && i != 4;
      // The marking code page wraps each converted caption in brackets, so a bracketed caption
      // shows it came from narrow text.
      EXPECT_EQ(w.view().menu_captions[i], converted ? "[" + layout[i] + "]" : layout[i])
          << why << " N" << i + 1;
    }
  }
}

// LoadGameNavigation must set the channel and the started flag, install the game window's message
// filter, and then send the request. The window options are applied only after the request is
// sent.
TEST(GameEntries, LoadGameNavigationRepeatsTheWholeRequestAfterInstallingItsFilter) {
  GameWindow w;
  // Records FGameStarted as the request leaves. This entry is expected to count the game as
  // started before navigating.
  bool started_when_navigating = false;
  w.browser().events.OnBeforeNavigate2 = [&](NavigationRequest&, bool&) {
    started_when_navigating = w.form->FGameStarted;
  };
  // A stand-in for the launcher's filter handles everything; the game
  // window's leaves a letter aimed outside its browser alone.
  w.d.SetMessageHook([](const Message&, bool& handled) { handled = true; });
  // A key press with no target window, which the game window's filter leaves unhandled.
  const Message letter{MessageKind::KeyDown, 'A', false, false, nullptr};
  // Cleared so that the order checks below see only entries written by this hand-off.
  w.d.journal.clear();
  w.form->LoadGameNavigation(NoCacheItemChannel(), Post("http://h/game?server=2&windowsize=max"));

  EXPECT_FALSE(w.d.Dispatch(letter)) << "the launcher's filter was replaced";
  EXPECT_EQ(w.form->FChannel, NoCacheItemChannel());
  EXPECT_TRUE(w.form->FGameStarted);
  EXPECT_TRUE(started_when_navigating) << "the game counts as started before its request";
  // The first navigation is the blank page loaded when the window is created.
  ASSERT_EQ(w.browser().navigations.size(), 2u);  // the blank page, then this
  const NavigationRequest& sent = w.browser().navigations.back();
  EXPECT_EQ(sent.url, "http://h/game?server=2&windowsize=max");
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.post_data, "server=2&token=abc123");
  EXPECT_EQ(sent.headers, "Content-Type: application/x-www-form-urlencoded\r\n");
  EXPECT_EQ(sent.flags, 4);
  // The request's own "start-frame" is replaced by "_self".
  EXPECT_EQ(sent.target_frame, "_self") << "the page's own frame name is not used";
  const auto& j = w.d.journal;
  const auto hook = IndexOf(j, "hook.set");
  const auto nav = IndexOf(j, "game.browser.navigate http://h/game?server=2&windowsize=max");
  // These are the maximised bounds that windowsize=max produces on this work area.
  const auto maximise = IndexOf(j, "game.bounds 0,0 1920x1040");
  EXPECT_LT(hook, nav);
  EXPECT_LT(nav, maximise) << "the options follow the navigation";
  // The entry loads the page but leaves the window hidden.
  EXPECT_FALSE(w.view().visible) << "the launcher shows the window, not the entry";
}

// LoadGameUrl sends a plain GET with no body, no headers and no target frame. It sets FGameStarted
// only after the navigation has left.
TEST(GameEntries, LoadGameUrlNavigatesPlainlyAndOnlyThenCountsTheGameAsStarted) {
  GameWindow w;
  // Starts as true, so a false value proves the event ran and saw the flag still unset.
  bool started_when_navigating = true;
  w.browser().events.OnBeforeNavigate2 = [&](NavigationRequest&, bool&) {
    started_when_navigating = w.form->FGameStarted;
  };
  w.d.SetMessageHook([](const Message&, bool& handled) { handled = true; });
  // The channel number is stored exactly as given.
  w.form->LoadGameUrl(17, "http://h/game?server=3&ch=17&client=pc");
  EXPECT_FALSE(w.d.Dispatch({MessageKind::KeyDown, 'A', false, false, nullptr}));
  EXPECT_EQ(w.form->FChannel, 17);
  EXPECT_TRUE(w.form->FGameStarted);
  EXPECT_FALSE(started_when_navigating);
  const NavigationRequest& sent = w.browser().navigations.back();
  EXPECT_EQ(sent.url, "http://h/game?server=3&ch=17&client=pc");
  EXPECT_EQ(sent.method, "GET");
  EXPECT_FALSE(sent.post_data.has_value());
  EXPECT_TRUE(sent.headers.empty());
  EXPECT_TRUE(sent.target_frame.empty());
}

// Each hand-off overwrites the channel and navigates again. Window options are only ever switched
// on and are never reset.
TEST(GameEntries, ASecondHandOffRepeatsEveryStepWithTheNewAddress) {
  GameWindow w;
  // Channel 0 with no options leaves the window restored, so the maximising below comes from the
  // second hand-off.
  w.form->LoadGameNavigation(0, Post("http://h/game?server=1"));
  w.form->LoadGameUrl(ForcedOptionsChannel(), "http://h/game?server=4");
  EXPECT_EQ(w.form->FChannel, ForcedOptionsChannel());
  EXPECT_EQ(w.browser().navigations.back().url, "http://h/game?server=4");
  EXPECT_TRUE(w.form->FMaximized);
  EXPECT_FALSE(w.view().title_visible);
  // Options only ever switch on: a third address without them changes nothing back.
  w.form->LoadGameUrl(0, "http://h/game?server=5");
  EXPECT_TRUE(w.form->FMaximized);
  EXPECT_FALSE(w.view().title_visible);
}

TEST(GameAddress, OnlyWebPagesAndTheBlankPageAreLoaded) {
  const struct {
    const char* why;
    std::string url;
    bool loaded;
  } cases[] = {
      {"a game page", "http://h/game?server=2", true},
      {"a game page over TLS", "https://h/game", true},
      {"the scheme in capitals is the same scheme", "HTTPS://h/game", true},
      {"the blank page the window starts with", "about:blank", true},
      {"script in the game's origin", "javascript:fetch('http://o/?'+document.cookie)", false},
      {"script behind a blank", " javascript:alert(1)", false},
      {"script behind a tab, which the engine drops", "\tjavascript:alert(1)", false},
      {"a local file", "file:///etc/passwd", false},
      {"a page the portal made up", "data:text/html,<script>alert(1)</script>", false},
      {"another about page", "about:config", false},
      {"a scheme that only starts like http", "https-evil://h/", false},
      {"http without its slashes", "http:h/game", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsGameAddress(c.url), c.loaded) << c.why;
    for (Entry entry : {Entry::Navigation, Entry::Url}) {
      GameWindow w;
      const auto before = w.browser().navigations.size();
      // The forced-options channel would maximise the window and hide its title, so any step taken
      // before the refusal would show up in the checks below.
      Enter(*w.form, entry, ForcedOptionsChannel(), c.url);
      if (c.loaded) {
        EXPECT_EQ(w.browser().navigations.size(), before + 1) << c.why << ", " << Name(entry);
        continue;
      }
      // Refused: the window stays exactly as it was.
      EXPECT_EQ(w.browser().navigations.size(), before) << c.why << ", " << Name(entry);
      EXPECT_FALSE(w.form->FGameStarted) << c.why << ", " << Name(entry);
      EXPECT_EQ(w.form->FChannel, 0) << c.why << ", " << Name(entry);
      EXPECT_FALSE(w.form->FMaximized) << c.why << ", " << Name(entry);
      EXPECT_TRUE(w.view().title_visible) << c.why << ", " << Name(entry);
      // A refused address must not install the message filter.
      EXPECT_FALSE(w.d.hook) << c.why << ", " << Name(entry);
    }
  }
  // A refused second hand-off leaves the game that runs alone.
  GameWindow w;
  w.form->LoadGameUrl(0, "http://h/game");
  w.form->LoadGameNavigation(0, Post("javascript:alert(1)"));
  EXPECT_EQ(w.browser().navigations.back().url, "http://h/game");
}

// RefreshGame reloads only a game address that does not contain "about:blank" anywhere. The reload
// is a GET with no body, even when the page was first reached by a POST.
TEST(RefreshGame, ReloadsTheAddressWithoutItsBodyAndNeverTheBlankPage) {
  struct Case {
    const char* why;
    std::string location;
    bool reloads;
  } cases[] = {
      {"the blank page", "about:blank", false},
      {"the blank page's text anywhere in the address", "http://h/game?back=about:blank", false},
      {"a game page", "http://h/game?server=2", true},
      {"a page the game went to that a hand-off could not load", "data:text/html,x", false},
  };
  for (const auto& c : cases) {
    GameWindow w;
    // The location is set directly, with no entry first; the refresh rule depends only on this
    // address.
    w.browser().location = c.location;
    const auto before = w.browser().navigations.size();
    w.form->RefreshGame();
    ASSERT_EQ(w.browser().navigations.size(), before + (c.reloads ? 1 : 0)) << c.why;
  }

  GameWindow w;
  w.form->LoadGameNavigation(0, Post("http://h/game"));
  // Completing the pending navigation makes the game address the browser's current location.
  w.browser().CompletePending();
  w.form->RefreshGame();
  const NavigationRequest& again = w.browser().navigations.back();
  EXPECT_EQ(again.url, "http://h/game");
  EXPECT_EQ(again.method, "GET") << "a page reached by a POST comes back without its body";
  EXPECT_FALSE(again.post_data.has_value());
}

// Before any entry, completing the creation's blank page shows nothing, runs no script, takes no
// focus and leaves the title at its initial three spaces. A download-complete event does not fit
// the browser either.
TEST(GameDocument, NothingHappensToDocumentsBeforeTheFirstEntry) {
  GameWindow w;
  w.browser().CompletePending();  // the blank page of the creation
  EXPECT_FALSE(w.browser().visible);
  EXPECT_TRUE(w.browser().scripts.empty());
  EXPECT_FALSE(w.browser().focused);
  // Three spaces are the title's initial text.
  EXPECT_EQ(w.view().title_text, "   ");
  w.browser().bounds = {1, 2, 3, 4};
  w.browser().events.OnDownloadComplete();
  EXPECT_EQ(w.browser().bounds.left, 1) << "no fitting before the game starts";
}

// After an entry, a completed document makes the browser visible and focused, takes the title from
// one script run, and fits the browser.
TEST(GameDocument, ACompletedGameDocumentIsShownFocusedAndTitled) {
  GameWindow w;
  w.browser().script_responder = [](const std::string&) {
    return ScriptResult{true, "Zarvok — S2 灰烬"};
  };
  w.form->LoadGameUrl(0, "http://h/game");
  // Odd bounds make it visible whether fitting happened.
  w.browser().bounds = {1, 2, 3, 4};
  w.browser().CompletePending();
  EXPECT_TRUE(w.browser().visible);
  EXPECT_TRUE(w.browser().focused);
  EXPECT_EQ(w.view().title_text, "Zarvok — S2 灰烬");
  EXPECT_EQ(w.browser().scripts.size(), 1u) << "one run in the page does the reads and writes";
  const BrowserBounds b = w.browser().bounds;
  EXPECT_EQ(b.left, -3) << "the completed download fitted the browser";
  // The content panel is 4 narrower than the window. The browser overlaps it by 3 on each side:
  // 1536 - 4 + 6 = 1538 wide, at left -3.
  EXPECT_EQ(b.width, 1536 - 4 + 6);
}

// Every script run fails here. The handler stops at the failing step: the browser is already
// visible, and the title keeps its initial text.
TEST(GameDocument, AFailedRunEndsTheHandlerWhereItFailed) {
  struct Case {
    const char* why;
    bool busy;
    bool focused;
  } cases[] = {
      // Not busy: the scroll-bar step runs first, and its error skips the rest.
      {"the styling failed", false, false},
      // Busy: no scroll-bar step; the focus comes before the document is needed.
      {"no document while loading", true, true},
  };
  for (const auto& c : cases) {
    GameWindow w;
    w.form->LoadGameUrl(0, "http://h/game");
    // Set after the entry, so only the completion handler's runs fail.
    w.browser().script_responder = [](const std::string&) { return ScriptResult{false, ""}; };
    w.browser().has_document = true;
    w.browser().busy = c.busy;
    // Called directly, with a document present and the busy state chosen by the case.
    w.form->WebBrowser1DocumentComplete("http://h/game");
    EXPECT_TRUE(w.browser().visible) << c.why;
    EXPECT_EQ(w.browser().focused, c.focused) << c.why;
    EXPECT_EQ(w.view().title_text, "   ") << c.why;
  }
}

// Here the first function is lossy and the second passes text unchanged, so the title shows only
// what survives the system code page.
TEST(GameDocument, TheTitleGoesThroughTheSystemCodePage) {
  // A Western code page: what it cannot hold comes back as question marks.
  ScopedCodePage western(
      [](const std::string& s) {
        std::string out;
        for (unsigned char ch : s)
          if (ch < 0x80) out += static_cast<char>(ch);
          else if ((ch & 0xC0) == 0xC0) out += '?';
        return out;
      },
      [](const std::string& s) { return s; });
  GameWindow w;
  w.browser().script_responder = [](const std::string&) {
    return ScriptResult{true, "Zarvok S2 灰烬"};
  };
  w.form->LoadGameUrl(0, "http://h/game");
  w.browser().CompletePending();
  EXPECT_EQ(w.view().title_text, "Zarvok S2 ??");
}

// TitleBarText wraps the title in first-strong-isolate and pop-directional-isolate marks. It
// removes every embedding, override and isolate, and keeps LRM and RLM. Line breaks, tabs, C1
// controls and line separators become spaces, and each invalid byte becomes U+FFFD. The length is
// also limited.
TEST(TitleBarText, ShowsThePagesTitleAsHarmlessPlainText) {
  const std::string fsi = "\u2068", pdi = "\u2069";
  struct Case {
    const char* why;
    std::string title;
    std::string shown;
  } cases[] = {
      {"plain text, isolated", "Zarvok — S2 灰烬", "Zarvok — S2 灰烬"},
      {"markup stays literal text", "<b>bold</b> &amp;", "<b>bold</b> &amp;"},
      {"a right-to-left override is dropped", "invoice\u202Egnp.exe", "invoicegnp.exe"},
      {"every embedding, override and isolate goes",
       "a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069i", "abcdefghi"},
      {"direction marks only steer their neighbours and stay", "\u05D0\u200E1\u200F",
       "\u05D0\u200E1\u200F"},
      {"line breaks, tabs and C1 controls become spaces", "a\nb\r\tc\u0085d\u2028e",
       "a b  c d e"},
      {"bytes that are not UTF-8 become replacement characters", "a\xFF\xC0z",
       "a\uFFFD\uFFFDz"},
      {"a cut that falls inside a character drops all of it",
       [] {
         // Builds a title whose byte cut falls inside its last character.
         std::string s;
         while (s.size() < 4094) s += "\u202E";  // 3 bytes each, all removed
         // Trimmed to 1364 overrides in 4092 bytes, so 灰 takes bytes 4092 to 4094 and 烬 starts at
         // 4095. The result keeps 灰 and loses 烬. The cut therefore counts raw bytes before the
         // overrides are removed, and it drops the partial character instead of turning it into
         // U+FFFD.
         return s.substr(0, 4092) + "灰";         // 灰 spans bytes 4092..4094
       }() + "烬",
       "灰"},
  };
  // Every result carries the isolate pair around the cleaned text.
  for (const auto& c : cases) EXPECT_EQ(TitleBarText(c.title), fsi + c.shown + pdi) << c.why;

  // One mebibyte of 'x' comes out as exactly kTitleBarMaxChars characters.
  const std::string huge(1 << 20, 'x');
  EXPECT_EQ(TitleBarText(huge), fsi + std::string(kTitleBarMaxChars, 'x') + pdi)
      << "a megabyte title is cut before it reaches the toolkit";
  // 1000 four-byte emoji. The result holds kTitleBarMaxChars of them at 4 bytes each, so the
  // character limit applies, not a byte count.
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += "😀";
  const std::string cut = TitleBarText(wide);
  EXPECT_EQ(cut.size(), fsi.size() + kTitleBarMaxChars * 4 + pdi.size())
      << "the cut counts characters, not bytes";
}

}  // namespace
}  // namespace zarvok
