// Page styling in the launcher: scripts run in the page, the background and
// left edge after a completed document, the overflow rule of one portal, and the
// property write by name, on the simulated browser.  The page's answers to
// the root element lookup come from a script responder.
#include <gtest/gtest.h>

#include <optional>

#include "app/application.h"
#include "app/program_values.h"
#include "launcher/enter_form.h"
#include "platform/sim/sim_platform.h"
#include "tests/unit/channel_pick.h"

namespace zarvok {
namespace {

using sim::SimDesktop;

// Compared as a whole string with each recorded script, so any change to its text makes it count
// as a different script.
constexpr char kBackground[] = "document.body.style.backgroundColor='#0e0905';";
// Bounds set before every case. A left of -2 means the edge did not move and -3 means it moved one
// pixel; the width must stay 681 either way.
constexpr BrowserBounds kPlaced{-2, -2, 681, 366};

// The channel whose pages lose their scroll bars.
std::int32_t OverflowChannel() {
  // Picks the channel by its trait rather than by number, so the test follows the channel table.
  return ChannelWhere([](const ChannelTraits& t) { return t.hides_root_overflow; });
}

// Scripts are classified by a marker substring: the lookup contains "compatMode" and the property
// write contains the quoted word 'written'. Both the responder and the assertions depend on these
// markers.
bool IsLookup(const std::string& script) { return script.find("compatMode") != std::string::npos; }
bool IsWrite(const std::string& script) { return script.find("'written'") != std::string::npos; }

// What the page answers.  report: the lookup's report ("<documentElement>;
// <body>;<compatMode>"), or nullopt when the page is gone before it runs.
struct Page {
  std::optional<std::string> report = "style;style;CSS1Compat";
  std::optional<std::string> write = "written";  // nullopt: the page is gone
  // busy, handed_off and has_document are copied onto the simulated browser and GameHandedOff
  // before the event is raised.
  bool busy = false;
  bool handed_off = false;
  bool has_document = true;
};

struct Launcher {
  SimDesktop d;
  Application app;
  // Runs the application first, then clears the recorded scripts, so only scripts run by the event
  // under test are seen.
  explicit Launcher(std::int32_t channel, const Page& page) : app(d, channel) {
    app.Run();
    auto& b = browser();
    b.scripts.clear();
    b.bounds = kPlaced;
    b.busy = page.busy;
    b.has_document = page.has_document;
    GameHandedOff = page.handed_off;
    // Captures page by value. A lookup or write whose answer is nullopt returns ok false, meaning
    // the page is gone. Any other script returns ok with an empty value. {.write = "failed"} gives
    // ok true with the value "failed", the refused-write case.
    b.script_responder = [page](const std::string& script) {
      ScriptResult r;
      r.ok = true;
      if (IsLookup(script)) {
        r.ok = page.report.has_value();
        r.value = page.report.value_or("");
      } else if (IsWrite(script)) {
        r.ok = page.write.has_value();
        r.value = page.write.value_or("");
      }
      return r;
    };
  }
  // GameHandedOff is shared state, so it is reset to keep a hand-off case from reaching the next
  // Launcher.
  ~Launcher() { GameHandedOff = false; }
  sim::SimWebBrowser& browser() { return d.launcher->browser; }
  TForm1& form() { return *app.forms().Form1; }
  // Raises a browser event as the engine does, with its errors shown in the
  // exception box as any handler's are.
  void Raise(const std::function<void()>& event) { Guarded(d, event); }
};

TEST(PageStyling, ADocumentCompletionRunsTheBackgroundThenMovesTheLeftEdgeByTheRootRules) {
  struct Case {
    const char* why;
    Page page;
    bool background;  // the background script ran first
    bool lookup;      // then the root element lookup
    int left;
    bool error;  // an error left the handler for the exception box
  } cases[] = {
      {"standards mode with a style: the edge moves", {}, true, true, -3, false},
      {"CSS1Compat in other letter case is standards mode: documentElement's unreadable style "
       "ends the handler quietly",
       {.report = "style-error;style;css1COMPAT"}, true, true, -2, false},
      {"quirks mode takes the body, whose style reads fine",
       {.report = "style-error;style;BackCompat"}, true, true, -3, false},
      {"no root element: nothing to read, the edge moves", {.report = "none;none;BackCompat"},
       true, true, -3, false},
      {"a style read as null is discarded like any other", {.report = "no-style;no-style;CSS1Compat"},
       true, true, -3, false},
      {"no compatibility mode: the lookup error leaves the handler, the background has run",
       {.report = "no-mode"}, true, true, -2, true},
      {"reading the chosen root element fails", {.report = "lookup-error;style;CSS1Compat"}, true,
       true, -2, true},
      {"a report the lookup did not write (the page replaced what it relies on)",
       {.report = "CSS1Compat"}, true, true, -2, true},
      {"the page went away before the lookup ran: nothing to style, no error",
       {.report = std::nullopt}, true, true, -2, false},
      {"still busy (frames loading): nothing at all", {.busy = true}, false, false, -2, false},
      {"after a hand-off: the launcher's page is left alone", {.handed_off = true}, false, false, -2,
       false},
      {"no document: no script has anywhere to run", {.has_document = false}, false, false, -2,
       false},
  };
  for (const auto& c : cases) {
    // Each case builds a fresh Launcher, so scripts, exceptions and GameHandedOff start clean.
    Launcher l(989, c.page);
    l.Raise([&] { l.browser().events.OnDocumentComplete("http://127.0.0.1/login"); });
    const auto& s = l.browser().scripts;
    std::vector<std::string> expected_kinds;
    if (c.background) expected_kinds.push_back("background");
    if (c.lookup) expected_kinds.push_back("lookup");
    std::vector<std::string> kinds;
    for (const auto& script : s)
      kinds.push_back(script == kBackground ? "background" : IsLookup(script) ? "lookup" : script);
    EXPECT_EQ(kinds, expected_kinds) << c.why;
    EXPECT_EQ(l.browser().bounds.left, c.left) << c.why;
    EXPECT_EQ(l.browser().bounds.width, kPlaced.width) << c.why << ": the width stays";
    // An expected error must leave exactly one entry in the exception box.
    EXPECT_EQ(l.d.exceptions.size(), c.error ? 1u : 0u) << c.why;
  }
}

TEST(PageStyling, TheOverflowChannelHidesTheRootsOverflowOnEveryDownloadCompletion) {
  const std::int32_t overflow = OverflowChannel();
  struct Case {
    const char* why;
    std::int32_t channel;
    Page page;
    const char* written;  // the object whose overflow was written, or null
    bool error;
  } cases[] = {
      {"quirks mode: the body", overflow, {.report = "style;style;BackCompat"},
       "document.body.style", false},
      {"CSS1Compat in any letter case: the documentElement", overflow,
       {.report = "style;style;CSS1COMPAT"}, "document.documentElement.style", false},
      {"whatever the state of the hand-off", overflow, {.handed_off = true},
       "document.documentElement.style", false},
      {"any other channel: nothing", CommonChannel(), {}, nullptr, false},
      {"a channel next to it: nothing", overflow + 1, {}, nullptr, false},
      {"busy: nothing", overflow, {.busy = true}, nullptr, false},
      {"no root element: stop", overflow, {.report = "style;none;BackCompat"}, nullptr, false},
      {"a null style: stop", overflow, {.report = "style;no-style;BackCompat"}, nullptr, false},
      {"a style that cannot be read: the error leaves the handler", overflow,
       {.report = "style;style-error;BackCompat"}, nullptr, true},
      {"no compatibility mode: the error leaves the handler", overflow, {.report = "no-mode"},
       nullptr, true},
      {"a write the page refuses raises", overflow, {.write = "failed"},
       "document.documentElement.style", true},
      {"the page went away before the write ran: no error", overflow, {.write = std::nullopt},
       "document.documentElement.style", false},
  };
  for (const auto& c : cases) {
    Launcher l(c.channel, c.page);
    l.Raise([&] { l.browser().events.OnDownloadComplete(); });
    std::vector<std::string> writes;
    for (const auto& s : l.browser().scripts)
      if (IsWrite(s)) writes.push_back(s);
    if (c.written) {
      ASSERT_EQ(writes.size(), 1u) << c.why;
      // The write assigns the chosen object to var o, then sets o["overflow"]. The body is chosen
      // in quirks mode and the documentElement for CSS1Compat in any letter case.
      EXPECT_NE(writes[0].find(std::string("var o = ") + c.written + ";"), std::string::npos)
          << c.why << "\n" << writes[0];
      EXPECT_NE(writes[0].find(R"(o["overflow"] = "hidden";)"), std::string::npos) << c.why;
    } else {
      EXPECT_TRUE(writes.empty()) << c.why;
    }
    // For another channel or a busy page, the lookup itself must not run.
    if (c.channel != overflow || c.page.busy) {
      EXPECT_TRUE(l.browser().scripts.empty()) << c.why << ": not even the lookup";
    }
    EXPECT_EQ(l.d.exceptions.size(), c.error ? 1u : 0u) << c.why;
  }
}

TEST(PageStyling, RunPageScriptHandsTheTextOverUnchangedAndOnlyWithADocument) {
  // Quotes, backslashes, a line break and non-ASCII must reach the browser byte-identical.
  const std::string script =
      "document.write('<p align=\"center\"><font color=\"#cccccc\">loading\u2026\u2026</font></p>')"
      " // \\ ' \" \n end";
  Launcher with(989, {});
  with.form().RunPageScript(script);
  EXPECT_EQ(with.browser().scripts, std::vector<std::string>{script});

  // Without a document nothing is run, and no exception is raised.
  Launcher without(989, {.has_document = false});
  without.form().RunPageScript(script);
  EXPECT_TRUE(without.browser().scripts.empty());
  EXPECT_TRUE(without.d.exceptions.empty());
}

TEST(PageStyling, SetPropertyTextWritesNameAndTextAsLiteralsAndRaisesWhenTheWriteFails) {
  Launcher l(989, {});
  // Both the name and the text must appear as quoted literals. "</script>" is kept as is.
  SetPropertyText(l.browser(), {"document.body.style"}, "font\"Family", "a\\b\"c\nd</script>");
  ASSERT_EQ(l.browser().scripts.size(), 1u);
  EXPECT_NE(l.browser().scripts[0].find(R"(o["font\"Family"] = "a\\b\"c\nd</script>";)"),
            std::string::npos)
      << l.browser().scripts[0];

  Launcher refused(989, {.write = "failed"});
  // Called directly rather than through Raise, so the refused write surfaces as a thrown
  // runtime_error.
  EXPECT_THROW(SetPropertyText(refused.browser(), {"document.body.style"}, "overflow", "hidden"),
               std::runtime_error);
}

}  // namespace
}  // namespace zarvok
