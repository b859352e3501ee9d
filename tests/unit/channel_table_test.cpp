// The compiled-in channel table: its key set, the rows whose shape the
// portals depend on, and the script a portal button runs.  The checks hold
// for any table the build may take (the shipped one, the demo one), so they
// look at shapes, not hosts.
#include "app/channel_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/channel_traits.h"

namespace zarvok {
namespace {

using namespace std::string_view_literals;

// Throws rather than returning null, so a missing row fails the test with its channel number
// instead of dereferencing a null pointer.
const ChannelProfile& Row(std::int32_t channel) {
  const ChannelProfile* row = FindChannelProfile(channel);
  if (!row) throw std::runtime_error("no row for channel " + std::to_string(channel));
  return *row;
}

// The four button links in a fixed order (official, recharge, service, forum), the order the split
// cases below give their values in.
std::vector<std::string_view> Links(const ChannelProfile& p) {
  return {p.OfficialSiteLink, p.RechargeLink, p.ServiceLink, p.ForumLink};
}

// The search restarts one character after each hit, so overlapping hits count too: "aaa" holds
// "aa" twice.
std::size_t Count(std::string_view s, std::string_view part) {
  std::size_t n = 0;
  for (auto at = s.find(part); at != s.npos; at = s.find(part, at + 1)) ++n;
  return n;
}

// s with the value of query key `key` cut out, to compare links that
// should differ only there.
std::string WithoutValue(std::string_view s, std::string_view key) {
  // Example: with key "type", "x?type=pay&y=1" becomes "x?type=&y=1", because the cut runs from
  // just after "=" to the next "&"; a value at the end of the link is cut to the end.
  std::string out(s);
  const auto at = out.find(std::string(key) + "=");
  // A link without the key gives a marker string, so it compares unequal to any link that has the
  // key.
  if (at == out.npos) return "(no " + std::string(key) + ")";
  const auto from = at + key.size() + 1;
  const auto end = out.find('&', from);
  out.erase(from, end == out.npos ? out.npos : end - from);
  return out;
}

// The expected keys are 1 to 73, then 974, 75 to 86, then 887, 88 and 989: 73 + 1 + 12 + 3 = 89
// rows in table order.
TEST(ChannelTable, HoldsExactlyTheEightyNineChannelsInTableOrder) {
  std::vector<std::int32_t> expected;
  for (int n = 1; n <= 73; ++n) expected.push_back(n);
  expected.push_back(974);
  for (int n = 75; n <= 86; ++n) expected.push_back(n);
  expected.insert(expected.end(), {887, 88, 989});

  std::vector<std::int32_t> keys;
  for (const auto& row : ChannelTable()) {
    keys.push_back(row.channel);
    // The lookup must return the address of the table's own row, not of a copy, and every row must
    // be found by its own key.
    EXPECT_EQ(FindChannelProfile(row.channel), &row);
    for (auto field : {row.LoginPage, row.OfficialSiteLink, row.RechargeLink, row.ServiceLink, row.ForumLink})
      EXPECT_FALSE(field.empty()) << "channel " << row.channel;
  }
  // Vector equality checks order as well as membership, so a reordered or duplicated key fails
  // here.
  EXPECT_EQ(keys, expected);
}

TEST(ChannelTable, FindsNoRowForTestModeOrNumbersOutsideTheTable) {
  struct Case {
    std::int32_t channel;
    const char* why;
  } cases[] = {
      {0, "test mode has no row"},
      {74, "974 took its place"},
      {87, "887 took its place"},
      {89, "989 took its place"},
      {-17, "a negative build channel is outside the table"},
      {990, "just past the last key"},
  };
  // A null result means no portal row exists, whatever traits the number may have.
  for (const auto& c : cases) EXPECT_EQ(FindChannelProfile(c.channel), nullptr) << c.why;
}

// For each row, the markers its hand-off rule reacts to must not appear in its own login page, so
// opening that page cannot set off the hand-off by itself.
TEST(ChannelTable, NoLoginPageStartsItsOwnChannelsGame) {
  for (const auto& row : ChannelTable()) {
    std::vector<std::string_view> markers;
    // A hand-off rule with no case here leaves markers empty, and nothing is checked for that row.
    switch (TraitsOf(row.channel).hand_off) {
      case HandOffRule::GameShortCode:
        markers = {"zarvok"};
        break;
      case HandOffRule::ClientMarker:
        markers = {"client=pc"};
        break;
      case HandOffRule::GameSchemeOrOpenMode:
        markers = {"lient://loadgame|", "openmode=1"};
        break;
    }
    for (auto m : markers)
      EXPECT_EQ(row.LoginPage.find(m), row.LoginPage.npos) << "channel " << row.channel << ": " << m;
  }
}

TEST(ChannelTable, KeepsTheRowsPortalsRelyOnAsStored) {
  auto ends_with = [](std::string_view s, std::string_view tail) { return s.ends_with(tail); };

  // The identifier is appended straight after the key.
  EXPECT_TRUE(ends_with(Row(17).LoginPage, "&mac="));
  // An empty last query value ("?src=" on the portal; the demo portal
  // needs its own "ch" first).
  EXPECT_TRUE(ends_with(Row(2).LoginPage, "?src=") || ends_with(Row(2).LoginPage, "&src="));

  // Placeholders the portal fills in itself: never substituted here.
  for (auto link : Links(Row(974))) EXPECT_NE(link.find("sid={SID}&uname={USER_NAME}"), link.npos) << link;
  // "$uname" and "$sid" must stay literal; a step that expanded or encoded "$", "{" or "(" in
  // stored links would fail these checks.
  for (auto link : Links(Row(887))) EXPECT_NE(link.find("uname=$uname"), link.npos) << link;
  EXPECT_NE(Row(887).RechargeLink.find("server_id=$sid"), std::string_view::npos);
  EXPECT_TRUE(ends_with(Row(85).RechargeLink, "server_id=(:server_num)"));
  EXPECT_NE(Row(57).RechargeLink.find("user_id=xxx&server_id=xxx"), std::string_view::npos);

  // One blank at the end, not trimmed and not doubled.
  EXPECT_TRUE(ends_with(Row(72).RechargeLink, " "));
  EXPECT_FALSE(ends_with(Row(72).RechargeLink, "  "));
  // The "&amp;" entity is stored undecoded, three times in channel 20's service link; a loader
  // that decoded entities would bring the count down to zero.
  EXPECT_EQ(Count(Row(20).ServiceLink, "&amp;"), 3u);
  // starts_with("http") covers both http and https, so this row uses some other scheme.
  EXPECT_FALSE(Row(58).ServiceLink.starts_with("http"));
}

TEST(ChannelTable, SharesAndSplitsLinksWhereThePortalsDo) {
  const auto& one = Row(1);
  const auto& thirty_one = Row(31);
  // Channels 1 and 31 have their own login and official pages but share the other three links byte
  // for byte.
  EXPECT_NE(one.LoginPage, thirty_one.LoginPage);
  EXPECT_NE(one.OfficialSiteLink, thirty_one.OfficialSiteLink);
  EXPECT_EQ(one.RechargeLink, thirty_one.RechargeLink);
  EXPECT_EQ(one.ServiceLink, thirty_one.ServiceLink);
  EXPECT_EQ(one.ForumLink, thirty_one.ForumLink);

  EXPECT_EQ(Row(22).ServiceLink, Row(22).ForumLink);
  EXPECT_EQ(Row(19).RechargeLink, Row(19).ServiceLink);

  std::set<std::int32_t> secure;
  for (const auto& row : ChannelTable())
    if (row.RechargeLink.starts_with("https://")) secure.insert(row.channel);
  // A set comparison ignores order but not membership: any other row gaining https, or one of
  // these three losing it, fails.
  EXPECT_EQ(secure, (std::set<std::int32_t>{1, 8, 31}));

  struct Split {
    std::int32_t channel;
    std::string_view key;
    std::vector<std::string_view> values;  // official, recharge, service, forum
  } splits[] = {
      {67, "type", {"xf", "pay", "kefu", "bbs"}},
      {68, "linkID", {"5", "2", "4", "3"}},
  };
  // For channels 67 and 68, each link must carry key=value for its own button (channel 67's
  // recharge link holds "type=pay"), and with that value cut out it must equal the official link
  // cut the same way, so the links differ only there.
  for (const auto& s : splits) {
    const auto links = Links(Row(s.channel));
    for (std::size_t k = 0; k < links.size(); ++k) {
      EXPECT_NE(links[k].find(std::string(s.key) + "=" + std::string(s.values[k])), std::string_view::npos)
          << links[k];
      EXPECT_EQ(WithoutValue(links[k], s.key), WithoutValue(links[0], s.key)) << links[k];
    }
  }
}

// Row 68 is used because its four links differ from each other (see the split cases), so handing
// back the wrong field would be caught.
TEST(ChannelTable, LinkOfPicksTheButtonsField) {
  const auto& row = Row(68);
  EXPECT_EQ(LinkOf(row, LinkKind::OfficialSite), row.OfficialSiteLink);
  EXPECT_EQ(LinkOf(row, LinkKind::Recharge), row.RechargeLink);
  EXPECT_EQ(LinkOf(row, LinkKind::Service), row.ServiceLink);
  EXPECT_EQ(LinkOf(row, LinkKind::Forum), row.ForumLink);
}

// The link goes between a fixed head and tail with no change at all; the cases below are stored
// forms that any substitution, decoding or escaping step would alter.
TEST(PortalLinkScript, InsertsTheLinkAsStoredBetweenTheFixedParts) {
  EXPECT_EQ(PortalLinkScript("http://h.example/a?b=1"),
            "window.open('http://h.example/a?b=1','_blank',"
            "'channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');");

  // Head and tail are written out again rather than derived from the first expectation, and
  // together they must equal its fixed parts.
  const std::string head = "window.open('";
  const std::string tail = "','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');";
  struct Case {
    std::string_view link;
    const char* why;
  } cases[] = {
      {Row(72).RechargeLink, "the trailing blank stays inside the quotes"},
      {Row(20).ServiceLink, "\"&amp;\" is not decoded"},
      {Row(974).ForumLink, "\"{SID}\" is not filled in"},
      {Row(887).RechargeLink, "\"$sid\" is not filled in"},
      {Row(58).ServiceLink, "a non-web scheme goes through"},
      {"http://h.example/?q=it's", "no escaping, even of a quote: the table is trusted"},
  };
  for (const auto& c : cases) EXPECT_EQ(PortalLinkScript(c.link), head + std::string(c.link) + tail) << c.why;
}

}  // namespace
// Every behaviour a channel changes, one row per channel; the behaviour
// tests elsewhere pick their channels by these traits.
TEST(ChannelTraits, EachChannelChangesOnlyWhatItsPortalNeeds) {
  using enum StartPage;
  using enum HandOffRule;
  using enum MenuChange;
  using enum ExitQuestion;
  // Only the named fields are set in each expected value; every other field keeps its
  // ChannelTraits default, so each case also checks that the channel changes nothing more.
  const struct {
    ChannelTraits expected;
    const char* why;
  } cases[] = {
      {{.channel = 0, .start_page = TestControls}, "test mode: address field and Go"},
      {{.channel = 1, .hand_off = GameShortCode}, "hands over on the game's short code"},
      {{.channel = 6, .forces_window_options = true}, "game window maximised, no title"},
      {{.channel = 10, .hides_root_overflow = true}, "no scroll bars on the login page"},
      {{.channel = 17, .start_page = LoginPageWithAdapter, .hand_off = ClientMarker},
       "adapter in the start address, hands over on the client marker"},
      {{.channel = 40, .places_desktop_shortcut = false}, "no desktop shortcut"},
      {{.channel = 887, .menu_after_navigation = HideCacheItem, .exit_question = NoQuestion},
       "cache item hidden after either hand-off, leaves without asking"},
      {{.channel = 974,
        .sets_game_title_caption = true,
        .menu_after_navigation = SetNarrowCaptions,
        .menu_after_url = SetNarrowCaptions,
        .exit_question = ChineseTexts},
       "caption, menu captions set again and the cache item kept, Chinese question"},
      {{.channel = 989, .exit_question = ChineseTexts}, "Chinese question"},
      {{.channel = 2}, "a channel of the table without quirks"},
      {{.channel = 75}, "the channel after 974"},
      {{.channel = 74}, "the number 974 replaced is outside the table"},
      {{.channel = 975}, "outside the table"},
      {{.channel = -17}, "a negative number is outside the table"},
  };
  for (const auto& c : cases) {
    // TraitsOf must answer for numbers outside the channel table too, giving default traits with
    // only the channel set.
    const ChannelTraits got = TraitsOf(c.expected.channel);
    EXPECT_TRUE(got == c.expected) << "channel " << c.expected.channel << ": " << c.why;
  }
  // A row added to the behaviour table without a case here is a quirk nobody checked.
  for (const ChannelTraits& row : ChannelTraitsTable()) {
    // The reverse check: each row of the traits table must have a case above, matched by channel
    // number.
    const bool listed = std::any_of(std::begin(cases), std::end(cases), [&](const auto& c) {
      return c.expected.channel == row.channel;
    });
    EXPECT_TRUE(listed) << "channel " << row.channel << " has traits of its own but no case";
  }
}

}  // namespace zarvok
