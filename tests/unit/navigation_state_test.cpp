// The browser's navigation bookkeeping fed the engine's event sequences as
// WebKitGTK delivers them; each row says what it guards.
#include "browser/navigation_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvok {
namespace {

// Each value is one engine event or browser call that Feed replays. kPolicy and kCancelled differ
// only in the cancelled flag passed to PolicyDecided, and kScript and kScriptWhileLoading differ
// only in the flag passed to ScriptDone.
enum class Ev { kNavigate, kStop, kPolicy, kCancelled, kStarted, kCommitted, kFinished,
                kFailed, kScriptSent, kScript, kScriptWhileLoading, kCrash };

// The url is empty for events whose call takes no address; Feed does not read it for them.
struct Event {
  Ev ev;
  std::string url;
};

// One word per thing the step asks for, in the order the browser carries
// them out.
std::string Words(const NavigationStep& s) {
  std::string out;
  // Words are joined by single spaces with none in front, so a step that asks for nothing renders
  // as "", which is what the rows expect for a quiet event.
  const auto add = [&](const std::string& w) { out += (out.empty() ? "" : " ") + w; };
  // The order of these checks fixes the order of the words, so a crash answered with a reload
  // reads "settled reload" and a commit that completes and settles reads "complete settled".
  if (s.navigate_complete) add("complete");
  if (s.document_complete) add("document");
  if (s.settled) add("settled");
  // A load with resumed set renders as "resume:" plus its url. The rows expect this exactly when
  // an aborted navigation is issued again; any other load renders as "load:".
  if (s.load) add((s.resumed ? "resume:" : "load:") + s.load->url);
  if (s.recovery == CrashRecovery::kReload) add("reload");
  if (s.recovery == CrashRecovery::kErrorPage) add("error-page");
  return out;
}

// Maps each event to exactly one NavigationState call. kNavigate builds a request with only the
// url set, so method, body and headers keep NavigationRequest's defaults.
NavigationStep Feed(NavigationState& n, const Event& e) {
  switch (e.ev) {
    case Ev::kNavigate: {
      NavigationRequest req;
      req.url = e.url;
      return n.Navigate(req);
    }
    case Ev::kStop: return n.Stop();
    case Ev::kPolicy: return n.PolicyDecided(e.url, false);
    case Ev::kCancelled: return n.PolicyDecided(e.url, true);
    case Ev::kStarted: return n.LoadStarted();
    case Ev::kCommitted: return n.Committed(e.url);
    case Ev::kFinished: return n.Finished();
    case Ev::kFailed: return n.Failed();
    case Ev::kScriptSent: return n.ScriptSent();
    case Ev::kScript: return n.ScriptDone(false);
    case Ev::kScriptWhileLoading: return n.ScriptDone(true);
    case Ev::kCrash: return n.WebProcessCrashed(e.url);
  }
  // Reached only with an Ev value outside the listed ones; the empty step renders as "".
  return {};
}

// Row pairs each event with the answer its call must give. outstanding_after is compared with
// Outstanding() once the last event has been fed.
struct Row {
  const char* why;
  std::vector<Event> events;
  // Must have as many entries as events; the test asserts the sizes match before feeding.
  std::vector<std::string> steps;  // the answer to each event, in order
  bool outstanding_after;
};

// Two distinct addresses and the blank page. B stands for a commit of a page other than the one
// asked for.
const std::string L = "http://portal/login", G = "http://portal/game", B = "about:blank";

// Each row runs on a fresh NavigationState. For example, the second row: Navigate L answers
// load:L; the approval is quiet; B commits and answers "complete settled"; the script ending on
// the old page then answers resume:L; and L's own commit answers "complete settled" again. The
// spelling row relies on SameAddress matching the engine's percent-encoded form, while the resume
// repeats the url byte for byte as first asked.
const Row kRows[] = {
    {"a plain load: reported, and nothing waits any more",
     {{Ev::kNavigate, L}, {Ev::kPolicy, L}, {Ev::kStarted, ""}, {Ev::kCommitted, L},
      {Ev::kFinished, ""}},
     {"load:" + L, "", "", "complete settled", "document"},
     false},
    {"aborted by document.write on the old page after approval: issued again, then loads",
     {{Ev::kNavigate, L}, {Ev::kPolicy, L}, {Ev::kCommitted, B}, {Ev::kScript, ""},
      {Ev::kPolicy, L}, {Ev::kStarted, ""}, {Ev::kCommitted, L}},
     {"load:" + L, "", "complete settled", "resume:" + L, "", "", "complete settled"},
     false},
    {"aborted again after its re-issue: issued again at most once, never in a loop",
     {{Ev::kNavigate, L}, {Ev::kPolicy, L}, {Ev::kScript, ""}, {Ev::kPolicy, L},
      {Ev::kScript, ""}, {Ev::kScript, ""}},
     {"load:" + L, "", "resume:" + L, "", "", ""},
     true},
    {"a script sent to the blank page while the next page is on its way: that page is asked "
     "for again right behind it, once, and loads",
     {{Ev::kNavigate, L}, {Ev::kCommitted, B}, {Ev::kScriptSent, ""}, {Ev::kPolicy, L},
      {Ev::kScriptSent, ""}, {Ev::kScript, ""}, {Ev::kPolicy, L}, {Ev::kStarted, ""},
      {Ev::kCommitted, L}},
     {"load:" + L, "complete settled", "resume:" + L, "", "", "", "", "", "complete settled"},
     false},
    {"a script sent before any page: there is nothing it could abort",
     {{Ev::kNavigate, L}, {Ev::kScriptSent, ""}},
     {"load:" + L, ""},
     true},
    {"a script sent once the load started: the load is not asked for again",
     {{Ev::kNavigate, L}, {Ev::kCommitted, B}, {Ev::kPolicy, L}, {Ev::kStarted, ""},
      {Ev::kScriptSent, ""}},
     {"load:" + L, "complete settled", "", "", ""},
     true},
    {"a script sent with nothing asked for: nothing to do",
     {{Ev::kCommitted, B}, {Ev::kScriptSent, ""}},
     {"complete settled", ""},
     false},
    {"a script ends while the engine loads: nothing was aborted",
     {{Ev::kNavigate, L}, {Ev::kPolicy, L}, {Ev::kScriptWhileLoading, ""}},
     {"load:" + L, "", ""},
     true},
    {"a script ends before the policy was asked: the engine has not got to it yet",
     {{Ev::kNavigate, L}, {Ev::kScript, ""}},
     {"load:" + L, ""},
     true},
    {"a script ends after the load started: not aborted",
     {{Ev::kNavigate, L}, {Ev::kPolicy, L}, {Ev::kStarted, ""}, {Ev::kScript, ""}},
     {"load:" + L, "", "", ""},
     true},
    {"a frame of the old page commits first: ours is still on its way",
     {{Ev::kNavigate, L}, {Ev::kCommitted, B}, {Ev::kFailed, ""}},
     {"load:" + L, "complete settled", "settled"},
     true},
    {"a server redirect: the load that started is ours, wherever it commits",
     {{Ev::kNavigate, L}, {Ev::kPolicy, L}, {Ev::kStarted, ""}, {Ev::kPolicy, G},
      {Ev::kCommitted, G}},
     {"load:" + L, "", "", "", "complete settled"},
     false},
    {"the rules cancel a redirect: the load fails and nothing waits any more",
     {{Ev::kNavigate, L}, {Ev::kPolicy, L}, {Ev::kStarted, ""}, {Ev::kCancelled, G},
      {Ev::kFailed, ""}},
     {"load:" + L, "", "", "", "settled"},
     false},
    {"the rules cancel ours: settled at once, and never re-issued",
     {{Ev::kNavigate, L}, {Ev::kCancelled, L}, {Ev::kScript, ""}},
     {"load:" + L, "settled", ""},
     false},
    {"a navigation replaced by another: the later wins; the first one's events do not "
     "settle it",
     {{Ev::kNavigate, L}, {Ev::kPolicy, L}, {Ev::kNavigate, G}, {Ev::kStarted, ""},
      {Ev::kCommitted, L}, {Ev::kScript, ""}, {Ev::kPolicy, G}, {Ev::kStarted, ""},
      {Ev::kCommitted, G}},
     {"load:" + L, "", "load:" + G, "", "complete settled", "", "", "", "complete settled"},
     false},
    {"a second approval of a load that started does not make it look aborted",
     {{Ev::kNavigate, L}, {Ev::kPolicy, L}, {Ev::kStarted, ""}, {Ev::kPolicy, L},
      {Ev::kScript, ""}, {Ev::kCommitted, L}},
     {"load:" + L, "", "", "", "", "complete settled"},
     false},
    {"the engine's spelling of the address asked for is the same navigation",
     {{Ev::kNavigate, " http://portal/log\tin?n=\xE5\xBC\xA0\n"},
      {Ev::kPolicy, "http://portal/login?n=%E5%BC%A0"}, {Ev::kScript, ""}},
     {"load: http://portal/log\tin?n=\xE5\xBC\xA0\n", "",
      "resume: http://portal/log\tin?n=\xE5\xBC\xA0\n"},
     true},
    {"stopped: settled, and a later script re-issues nothing",
     {{Ev::kNavigate, L}, {Ev::kPolicy, L}, {Ev::kStop, ""}, {Ev::kScript, ""}},
     {"load:" + L, "", "settled", ""},
     false},
    {"a crash reloads once; again on the same page, even after the reload committed, shows "
     "the error page",
     {{Ev::kCrash, G}, {Ev::kCommitted, G}, {Ev::kCrash, G}},
     {"settled reload", "complete settled", "settled error-page"},
     false},
    {"a page elsewhere commits between two crashes: the count starts again",
     {{Ev::kCrash, G}, {Ev::kCommitted, L}, {Ev::kCrash, G}},
     {"settled reload", "complete settled", "settled reload"},
     false},
    {"a crash with no address has nothing to reload",
     {{Ev::kCrash, ""}},
     {"settled error-page"},
     false},
};

TEST(NavigationState, EventSequences) {
  for (const Row& row : kRows) {
    // Tags every failure inside the loop with the row's description.
    SCOPED_TRACE(row.why);
    // ASSERT so a miscounted row stops here instead of indexing past steps.
    ASSERT_EQ(row.events.size(), row.steps.size());
    NavigationState n;
    for (std::size_t i = 0; i < row.events.size(); ++i)
      EXPECT_EQ(Words(Feed(n, row.events[i])), row.steps[i]) << "event " << i;
    // Checked only after the whole sequence, so it reflects the final state.
    EXPECT_EQ(n.Outstanding(), row.outstanding_after);
  }
}

// The load answered after an approved navigation is aborted must carry the original method, body
// and headers, so a POST is issued again as the same POST.
TEST(NavigationState, ReissueRepeatsMethodBodyAndHeaders) {
  NavigationState n;
  NavigationRequest post;
  post.url = L;
  post.method = "POST";
  post.post_data = "user=alice&pw=s3cret";
  post.headers = "Content-Type: application/x-www-form-urlencoded\r\n";
  n.Navigate(post);
  n.PolicyDecided(L, false);
  // This is an approval followed by a script ending with no LoadStarted, the abort case from
  // kRows, so a load is expected.
  const NavigationStep step = n.ScriptDone(false);
  ASSERT_TRUE(step.load);
  EXPECT_EQ(step.load->method, "POST");
  EXPECT_EQ(step.load->post_data, post.post_data);
  EXPECT_EQ(step.load->headers, post.headers);
}

// HasDocument turns true on any commit, even of B, which is not the address that was asked for.
TEST(NavigationState, HasDocumentOnceAnyPageCommits) {
  NavigationState n;
  NavigationRequest req;
  req.url = L;
  n.Navigate(req);
  EXPECT_FALSE(n.HasDocument());
  n.Committed(B);
  EXPECT_TRUE(n.HasDocument());
}

// SameAddress drops tabs and line breaks anywhere and trims blanks and control characters at the
// ends. It compares non-ASCII bytes with their percent-escaped form and ignores hex case in
// escapes. A lone percent sign, an escaped NUL and inner blanks never match the other spelling.
TEST(SameAddress, EngineSpellings) {
  struct {
    const char* why;
    std::string asked, engine;
    bool same;
  } rows[] = {
      {"identical", L, L, true},
      {"tabs and line breaks inside are dropped", "http://por\ttal/lo\r\ngin", L, true},
      {"blanks and control characters at the ends are trimmed", " \x01" + L + "\x1f ", L, true},
      {"non-ASCII is percent-encoded by the engine", "http://p/\xE4\xB8\xAD",
       "http://p/%E4%B8%AD", true},
      {"an escape in either spelling, hex case aside", "http://p/a%2fb", "http://p/a%2Fb", true},
      {"another address", L, G, false},
      {"a stray percent is no address", "http://p/100%", "http://p/100%25", false},
      {"an escaped NUL is no address", "http://p/%00", "http://p/%2500", false},
      {"blanks inside are not trimmed", "http://p/a b", "http://p/ab", false},
  };
  // r.why names the failing row.
  for (const auto& r : rows) EXPECT_EQ(SameAddress(r.asked, r.engine), r.same) << r.why;
}

}  // namespace
}  // namespace zarvok
