// The cache-clearing dialog on the simulated desktop: the "yes" that arms
// it, what a click clears and reports while the cache answers later, the
// walk over the URL cache, and the Flash cleaner on a real folder tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "cache/clean_cache.h"
#include "platform/posix/flash_cache.h"
#include "platform/sim/sim_platform.h"

namespace zarvok {
namespace {

using sim::SimDesktop;
using sim::SimUrlCache;

// The dialog's report lines, compared by exact text, so a changed message fails these tests.
constexpr const char* kBrowserLine = "浏览器缓存清理成功！";
constexpr const char* kFlashLine = "Flash缓存清理成功！";

// Index of the first journal entry equal to `entry`, or -1 when absent; a missing later entry then
// breaks the sorted-order checks, and only the first one needs its own non-negative check.
std::ptrdiff_t IndexOf(const std::vector<std::string>& j, const std::string& entry) {
  auto it = std::find(j.begin(), j.end(), entry);
  return it == j.end() ? -1 : it - j.begin();
}

// All cases share one desktop and form and run in order, so each checks the button after the
// previous text left it on or off; for example "" comes right after the enabling "yes".
TEST(CleanCacheEnabling, OnlyTheThreeLettersOfYesInAnyCaseEnableTheButton) {
  SimDesktop d;
  TForm3 form(d);
  struct Case {
    const char* text;
    bool enabled;
    const char* why;
  } cases[] = {
      {"y", false, "typing starts"},
      {"ye", false, "two letters of the word"},
      {"yes", true, "the word"},
      {"", false, "emptied after enabling: disabled at once"},
      {"YES", true, "capitals"},
      {"yess", false, "four letters"},
      {"yEs", true, "mixed case"},
      {" yes", false, "a blank before"},
      {"Yes", true, "a capital first"},
      {"yes ", false, "a blank after"},
      {"yes\n", false, "a line end is a character too"},
      {"ｙｅｓ", false, "full-width letters are other characters, not capitals"},
      {"yés", false, "an accented letter does not lower to e"},
      {"es", false, "two letters again, after enabling"},
  };
  for (const auto& c : cases) {
    d.cache->Type(c.text);
    // Whether the button is on follows from the current text alone.
    EXPECT_EQ(d.cache->button1_enabled, c.enabled) << c.why;
  }
}

// The yes check counts characters of UTF-8 text, not bytes: "是是是" and "ｙｅｓ" are nine bytes each in
// UTF-8 but three characters, so a byte count would match "yes"'s length for neither.
TEST(CleanCacheEnabling, CountsCharactersNotBytes) {
  EXPECT_EQ(CharacterCount("yes"), 3u);
  EXPECT_EQ(CharacterCount("是是是"), 3u);
  EXPECT_EQ(CharacterCount("ｙｅｓ"), 3u);
  // Only the ASCII letters are lowered; the blank and the Chinese characters come back unchanged.
  EXPECT_EQ(LowerCaseText("YeS 清理"), "yes 清理");
}

// Each case uses a fresh desktop with one cache entry; the browser box is only set when chosen, so
// other cases keep its start state (off, as the first case shows), while the Flash box is set
// either way.
TEST(CleanCacheClick, AppendsOneLinePerChosenStepBrowserFirst) {
  const std::vector<SimUrlCache::Entry> cache = {{"disk-cache:portal", 0}};
  struct Case {
    const char* why;
    bool browser, flash;
    int clicks;
    std::vector<std::string> lines;
    int flash_clears;
    bool enumerated;
  } cases[] = {
      {"the start state: only the Flash step, no URL cache entry touched", false, true, 1,
       {kFlashLine}, 1, false},
      {"both boxes: the browser line, then the Flash line", true, true, 1,
       {kBrowserLine, kFlashLine}, 1, true},
      {"a second click appends both again below", true, true, 2,
       {kBrowserLine, kFlashLine, kBrowserLine, kFlashLine}, 2, true},
      {"only the browser box", true, false, 1, {kBrowserLine}, 0, true},
      {"neither box: nothing", false, false, 1, {}, 0, false},
  };
  for (const auto& c : cases) {
    SimDesktop d;
    d.url_cache.entries = cache;
    TForm3 form(d);
    if (c.browser) d.cache->check_box1 = true;
    d.cache->check_box2 = c.flash;
    d.cache->Type("Yes");
    for (int i = 0; i < c.clicks; ++i) {
      d.cache->ClickButton1();
      // Each click is answered before the next, since the browser step finishes only when the
      // cache answers and a click made while busy starts nothing.
      d.url_cache.Answer();
    }
    EXPECT_EQ(d.cache->list_box1, c.lines) << c.why;
    EXPECT_EQ(d.flash_cache.clears, c.flash_clears) << c.why;
    // With the browser box off, no request reaches the URL cache and its entry stays; with it on,
    // the entry is deleted.
    EXPECT_EQ(!d.url_cache.requests.empty(), c.enumerated) << c.why;
    EXPECT_EQ(d.url_cache.entries.empty(), c.enumerated) << c.why;
    EXPECT_FALSE(d.cache->wait_cursor) << c.why;
  }
}

TEST(CleanCacheClick, TheWaitCursorCoversTheWorkAndEachLineFollowsItsStep) {
  SimDesktop d;
  d.url_cache.entries = {{"disk-cache:portal", 0}};
  TForm3 form(d);
  d.cache->check_box1 = true;
  d.cache->Type("yes");
  d.cache->ClickButton1();
  EXPECT_EQ(d.url_cache.Answer(), 2) << "one snapshot, then every deletion in one request";
  const auto& j = d.journal;
  // Every index must be at least the one before, so the wait cursor comes first, each report line
  // follows its own step, the Flash clear follows the browser line, and the default cursor comes
  // last.
  const std::vector<std::ptrdiff_t> order = {
      IndexOf(j, "cache.cursor wait"),
      IndexOf(j, "url-cache.snapshot"),
      IndexOf(j, "url-cache.delete disk-cache:portal"),
      IndexOf(j, std::string("cache.line ") + kBrowserLine),
      IndexOf(j, "flash.clear"),
      IndexOf(j, std::string("cache.line ") + kFlashLine),
      IndexOf(j, "cache.cursor default"),
  };
  // Without this check, a missing first entry (-1) would still sort first and pass.
  EXPECT_GE(order.front(), 0);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

// The click returns at once; until the cache has answered, the dialog shows
// that it works and cannot be started again, whatever the player does.
TEST(CleanCacheClick, WhileTheCacheWorksTheButtonStaysDisabledAndASecondRunCannotStart) {
  SimDesktop d;
  d.url_cache.entries = {{"disk-cache:portal", 0}};
  TForm3 form(d);
  d.cache->check_box1 = true;
  d.cache->Type("yes");
  d.cache->ClickButton1();
  // Right after the click nothing has been answered yet, so the busy state, the wait cursor and
  // the disabled button are all that can be seen, and the Flash step has not run.
  EXPECT_TRUE(form.Busy());
  EXPECT_TRUE(d.cache->wait_cursor);
  EXPECT_FALSE(d.cache->button1_enabled);
  EXPECT_TRUE(d.cache->list_box1.empty()) << "no line before the cache has answered";
  EXPECT_EQ(d.flash_cache.clears, 0) << "the Flash step follows the browser step";

  d.cache->Type("YES");  // typing again does not arm it meanwhile
  EXPECT_FALSE(d.cache->button1_enabled);
  form.Button1Click();  // nor does a click that reaches the form anyway
  d.cache->check_box2 = false;  // the boxes count as they were at the click
  // Waiting counts unanswered requests; one means neither the retyped text nor the direct
  // Button1Click started a second snapshot.
  EXPECT_EQ(d.url_cache.Waiting(), 1u) << "only the first run's snapshot";

  d.url_cache.Answer();
  EXPECT_FALSE(form.Busy());
  EXPECT_FALSE(d.cache->wait_cursor);
  EXPECT_TRUE(d.cache->button1_enabled) << "armed again by the text it holds";
  // Both lines appear although the Flash box was cleared while the run was waiting.
  EXPECT_EQ(d.cache->list_box1, (std::vector<std::string>{kBrowserLine, kFlashLine}));
  EXPECT_EQ(d.flash_cache.clears, 1);
}

TEST(CleanCacheClick, WithoutYesTheClickDoesNothingAtAll) {
  SimDesktop d;
  TForm3 form(d);
  d.cache->check_box1 = true;
  // Setting edit1 directly bypasses Type, so the button was never enabled, and Button1Click itself
  // must refuse the run.
  d.cache->edit1 = "yes!";  // not through typing: the button was never enabled
  const auto before = d.journal.size();
  form.Button1Click();
  // An unchanged journal length means not even the cursor was touched.
  EXPECT_EQ(d.journal.size(), before) << "no cursor change, no work, no line";
  EXPECT_TRUE(d.url_cache.requests.empty());
}

TEST(CleanCacheDialog, OpensModalWhereToldAndKeepsEverythingAcrossOpenings) {
  SimDesktop d;
  TForm3 form(d);
  bool visible_while_open = false;
  // during_modal is what the simulation runs while the dialog is shown modally; ShowModalAt
  // returns after it.
  d.cache->during_modal = [&] {
    visible_while_open = d.cache->visible;
    d.cache->check_box1 = true;
    d.cache->Type("YES");
    d.cache->ClickButton1();
    d.url_cache.Answer();
  };
  form.ShowModalAt(1176, 150);
  EXPECT_TRUE(visible_while_open);
  EXPECT_FALSE(d.cache->visible) << "closing hides it";
  // The position is journalled as given; the second opening below also passes a negative x.
  EXPECT_GE(IndexOf(d.journal, "cache.modal 1176,150"), 0);

  d.cache->during_modal = [&] {
    EXPECT_EQ(d.cache->edit1, "YES");
    EXPECT_TRUE(d.cache->button1_enabled);
    EXPECT_TRUE(d.cache->check_box1);
    EXPECT_TRUE(d.cache->check_box2);
    EXPECT_EQ(d.cache->list_box1, (std::vector<std::string>{kBrowserLine, kFlashLine}));
    d.cache->ClickButton1();
    d.url_cache.Answer();
  };
  form.ShowModalAt(-200, 40);
  EXPECT_GE(IndexOf(d.journal, "cache.modal -200,40"), 0);
  // The second opening's click adds two lines to the two kept from the first: 2 + 2 = 4.
  EXPECT_EQ(d.cache->list_box1.size(), 4u) << "the list only grows";
}

// --- the walk over the URL cache ---

using Request = SimUrlCache::Request;

// The size the URL cache asks for to hold an entry with this URL and `extra` more bytes; the
// expected retries use it as the new buffer size.
std::uint32_t Need(const std::string& url, std::uint32_t extra = 0) {
  return UrlCacheEntrySize(url, extra);
}

TEST(ClearUrlCache, WalksTheEnumerationAsThePlatformAnswers) {
  constexpr std::uint32_t kBig = 6000;  // well past the 4096-byte start
  const std::uint32_t big = Need("disk-cache:big", kBig);
  constexpr auto kCookie = COOKIE_CACHE_ENTRY;
  struct Case {
    const char* why;
    std::vector<SimUrlCache::Entry> entries;
    // The request index and error code the simulation injects; index 1 fails the first "next".
    std::optional<std::pair<std::size_t, std::uint32_t>> fail;
    std::vector<Request> requests;
    std::vector<std::string> left;  // what the cache still holds afterwards
  } cases[] = {
      {"an empty cache: one request, nothing deleted, nothing to close",
       {},
       {},
       {{"first", 4096, "", ERROR_NO_MORE_ITEMS}},
       {}},
      {"a large entry mid-way is fetched again at its place; later ones use the larger buffer",
       {{"disk-cache:a"}, {"disk-cache:big", 0, kBig}, {"disk-cache:c"}},
       {},
       {{"first", 4096, "disk-cache:a", 0},
        {"next", 4096, "", ERROR_INSUFFICIENT_BUFFER},
        {"next", big, "disk-cache:big", 0},
        {"next", big, "disk-cache:c", 0},
        {"next", big, "", ERROR_NO_MORE_ITEMS}},
       {}},
      {"a large first entry starts the enumeration again with the larger buffer",
       {{"disk-cache:big", 0, kBig}, {"disk-cache:c"}},
       {},
       {{"first", 4096, "", ERROR_INSUFFICIENT_BUFFER},
        {"first", big, "disk-cache:big", 0},
        {"next", big, "disk-cache:c", 0},
        {"next", big, "", ERROR_NO_MORE_ITEMS}},
       {}},
      {"cookie entries stay, every other entry goes",
       {{"cookies:portal", kCookie}, {"disk-cache:portal"}, {"local-storage:portal", kCookie | 1},
        {"memory-cache:portal", 1}},
       {},
       {{"first", 4096, "cookies:portal", 0},
        {"next", 4096, "disk-cache:portal", 0},
        {"next", 4096, "local-storage:portal", 0},
        {"next", 4096, "memory-cache:portal", 0},
        {"next", 4096, "", ERROR_NO_MORE_ITEMS}},
       {"cookies:portal", "local-storage:portal"}},
      {"a failing deletion leaves its entry and the walk goes on",
       {{"disk-cache:a", 0, 0, true}, {"disk-cache:b"}},
       {},
       {{"first", 4096, "disk-cache:a", 0},
        {"next", 4096, "disk-cache:b", 0},
        {"next", 4096, "", ERROR_NO_MORE_ITEMS}},
       {"disk-cache:a"}},
      {"an enumeration error ends the walk where it happens",
       {{"disk-cache:a"}, {"disk-cache:b"}, {"disk-cache:c"}},
       std::pair<std::size_t, std::uint32_t>{1, 12029},
       {{"first", 4096, "disk-cache:a", 0}, {"next", 4096, "", 12029}},
       {"disk-cache:b", "disk-cache:c"}},
      {"a platform that asks for no more room than it had ends the walk, not loops",
       {{"disk-cache:a"}, {"disk-cache:b"}},
       std::pair<std::size_t, std::uint32_t>{1, ERROR_INSUFFICIENT_BUFFER},
       {{"first", 4096, "disk-cache:a", 0}, {"next", 4096, "", ERROR_INSUFFICIENT_BUFFER}},
       {"disk-cache:b"}},
  };
  for (const auto& c : cases) {
    SimDesktop d;
    d.url_cache.entries = c.entries;
    d.url_cache.fail_request = c.fail;
    TForm3 form(d);
    std::optional<bool> answered;
    // The result arrives only through the callback once the cache answers; the optional tells
    // "never called" apart from false.
    form.ClearUrlCache([&](bool a) { answered = a; });
    d.url_cache.Answer();
    // true even after refused deletions and listing errors; only the journal of requests and what
    // is left tell those cases apart.
    EXPECT_EQ(answered, true) << c.why;
    const auto& got = d.url_cache.requests;
    ASSERT_EQ(got.size(), c.requests.size()) << c.why;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].what, c.requests[i].what) << c.why << " #" << i;
      EXPECT_EQ(got[i].room, c.requests[i].room) << c.why << " #" << i;
      EXPECT_EQ(got[i].url, c.requests[i].url) << c.why << " #" << i;
      EXPECT_EQ(got[i].error, c.requests[i].error) << c.why << " #" << i;
    }
    std::vector<std::string> left;
    for (const auto& e : d.url_cache.entries) left.push_back(e.url);
    EXPECT_EQ(left, c.left) << c.why;
    // Every find that is started must be closed, including when the walk ends on an error.
    EXPECT_EQ(d.url_cache.finds_closed, d.url_cache.finds_started) << c.why;
    EXPECT_FALSE(d.url_cache.misuse) << c.why;
  }
}

// With nothing cached, the one "first" request ends with no more items, and that still counts as a
// cleared browser cache.
TEST(ClearUrlCache, AnEmptyCacheStillGetsTheBrowserLine) {
  SimDesktop d;
  TForm3 form(d);
  d.cache->check_box1 = true;
  d.cache->check_box2 = false;
  d.cache->Type("yes");
  d.cache->ClickButton1();
  d.url_cache.Answer();
  EXPECT_EQ(d.url_cache.requests.size(), 1u);
  EXPECT_EQ(d.cache->list_box1, std::vector<std::string>{kBrowserLine});
}

// Only a cache that never answers gives the not-finished line; a refused deletion or a failed
// listing still reports success.
TEST(ClearUrlCache, ACacheThatStopsAnsweringIsNotCalledClear) {
  using Silent = SimUrlCache::Silent;
  const std::string no_answer = "浏览器缓存清理未完成：浏览器没有响应！";
  const struct {
    const char* why;
    Silent silent;
    std::optional<std::pair<std::size_t, std::uint32_t>> fail_request;
    bool delete_fails;
    std::string line;
    bool walked;
  } cases[] = {
      {"the snapshot never came: nothing to walk", Silent::Snapshot, std::nullopt, false, no_answer,
       false},
      {"the deletions never came back", Silent::Commit, std::nullopt, false, no_answer, true},
      {"a refused deletion is no news", Silent::None, std::nullopt, true, kBrowserLine, true},
      {"a failed listing ends the walk, no news either", Silent::None,
       std::make_pair(std::size_t{0}, 31u), false, kBrowserLine, true},
  };
  for (const auto& c : cases) {
    SimDesktop d;
    d.url_cache.entries = {{"disk-cache:*", 0}, {"disk-cache:portal", 0}};
    d.url_cache.entries[0].delete_fails = c.delete_fails;
    d.url_cache.fail_request = c.fail_request;
    d.url_cache.silent = c.silent;
    TForm3 form(d);
    d.cache->check_box1 = true;
    d.cache->check_box2 = false;
    d.cache->Type("yes");
    d.cache->ClickButton1();
    d.url_cache.Answer();
    EXPECT_EQ(d.cache->list_box1, std::vector<std::string>{c.line}) << c.why;
    EXPECT_EQ(!d.url_cache.requests.empty(), c.walked) << c.why;
    EXPECT_FALSE(d.cache->wait_cursor) << c.why;
    // Whatever the outcome, the busy state ends and the "yes" still in the box arms the button
    // again.
    EXPECT_TRUE(d.cache->button1_enabled) << c.why << ": the dialog can try again";
  }
}

// An answer that arrives after the dialog is gone touches nothing of it.
TEST(ClearUrlCache, AnAnswerAfterTheDialogIsGoneIsDropped) {
  SimDesktop d;
  d.url_cache.entries = {{"disk-cache:portal", 0}};
  bool called = false;
  {
    // The form is destroyed before the cache answers, so the pending answer finds no dialog; no
    // recorded requests shows that no walk ran for it.
    TForm3 form(d);
    form.ClearUrlCache([&](bool) { called = true; });
  }
  d.url_cache.Answer();
  EXPECT_FALSE(called);
  EXPECT_TRUE(d.url_cache.requests.empty());
}

// --- the Flash cleaner on a real folder tree ---

namespace fs = std::filesystem;

class FlashCacheTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's in place, so the string's own buffer is passed and then used as the
  // root; home and outside are siblings, so links can point out of home.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zarvok-flash-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    home_ = root_ / "home";
    outside_ = root_ / "outside";
    fs::create_directories(home_);
    fs::create_directories(outside_);
  }
  // The whole temporary tree goes after each test, links and their targets included.
  void TearDown() override { fs::remove_all(root_); }

  static void Write(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "data";
  }
  // symlink_status checks the link itself, so a link counts as present even when its target is
  // gone.
  static bool There(const fs::path& p) { return fs::exists(fs::symlink_status(p)); }

  fs::path root_, home_, outside_;
};

TEST_F(FlashCacheTest, RemovesTheCacheFoldersButNeverFollowsALinkOutOfThem) {
  const fs::path player = home_ / ".macromedia" / "Flash_Player";
  const fs::path shared = player / "#SharedObjects";
  const fs::path sys = player / "macromedia.com" / "support" / "flashplayer" / "sys";
  const fs::path assets = home_ / ".adobe" / "Flash_Player" / "AssetCache";

  Write(shared / "ABCD1234" / "localhost" / "game.sol");
  Write(outside_ / "saves" / "keep.sol");
  // A folder link and a file link inside the cache: clearing must remove the links without going
  // into or deleting what they name.
  fs::create_directory_symlink(outside_ / "saves", shared / "ABCD1234" / "linked-folder");
  Write(outside_ / "single.txt");
  fs::create_symlink(outside_ / "single.txt", shared / "linked-file");
  // The cache folder itself a link: the link goes, what it names stays.
  Write(outside_ / "sys-target" / "settings.sxx");
  fs::create_directories(sys.parent_path());
  fs::create_directory_symlink(outside_ / "sys-target", sys);
  Write(assets / "abc.heu");
  Write(player / "keep.txt");  // beside the caches, not one of them
  // A linked component on the way: the cache is elsewhere, not ours.
  Write(outside_ / "elsewhere" / "Flash_Player" / "AssetCache" / "x.heu");

  // Constructed from the home path alone, so only folders under that home are touched.
  posix::FlashPlayerCache(home_.string()).ClearFlashCache();

  EXPECT_FALSE(There(shared));
  EXPECT_FALSE(There(sys));
  EXPECT_FALSE(There(assets));
  EXPECT_TRUE(There(player / "keep.txt"));
  EXPECT_TRUE(There(outside_ / "saves" / "keep.sol"));
  EXPECT_TRUE(There(outside_ / "single.txt"));
  EXPECT_TRUE(There(outside_ / "sys-target" / "settings.sxx"));

  // The second run replaces .adobe with a link to a folder holding a Flash_Player/AssetCache tree;
  // nothing reached through that link is deleted, and the link itself stays too.
  fs::remove_all(home_ / ".adobe");
  fs::create_directory_symlink(outside_ / "elsewhere", home_ / ".adobe");
  posix::FlashPlayerCache(home_.string()).ClearFlashCache();
  EXPECT_TRUE(There(outside_ / "elsewhere" / "Flash_Player" / "AssetCache" / "x.heu"));
  EXPECT_TRUE(There(home_ / ".adobe"));
}

TEST_F(FlashCacheTest, NoFlashFoldersIsNoError) {
  posix::FlashPlayerCache(home_.string()).ClearFlashCache();
  // A home folder that does not exist is handled like one without Flash folders; is_empty shows
  // nothing was created in the real home.
  posix::FlashPlayerCache((root_ / "missing-home").string()).ClearFlashCache();
  EXPECT_TRUE(fs::is_empty(home_));
}

}  // namespace
}  // namespace zarvok
