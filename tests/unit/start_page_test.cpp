// The launcher's start page and desktop shortcut, by channel.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/channel_table.h"
#include "platform/sim/sim_platform.h"

namespace zarvok {
namespace {

using sim::SimDesktop;

std::string Login(std::int32_t channel) {
  // Dereferences the lookup result unchecked, so callers pass only channels the table has.
  return std::string(FindChannelProfile(channel)->LoginPage);
}

// Every address the launcher's browser was sent to, in order.
std::vector<std::string> Navigations(const SimDesktop& d) {
  std::vector<std::string> out;
  // Addresses in the order the launcher's browser was sent to them.
  for (const auto& n : d.launcher->browser.navigations) out.push_back(n.url);
  return out;
}

TEST(StartPage, OpensTheChannelsLoginPageAfterTheBlankPage) {
  struct Case {
    const char* why;
    std::int32_t channel;
    std::function<void(SimDesktop&)> machine;
    std::vector<std::string> expected;
  } cases[] = {
      {"test mode: a second blank page and no portal", 0, nullptr, {"about:blank", "about:blank"}},
      {"an ordinary row", 75, nullptr, {"about:blank", Login(75)}},
      {"74 is not in the table: the blank page stays", 74, nullptr, {"about:blank"}},
      {"a negative channel is outside the table", -1, nullptr, {"about:blank"}},
      {"17 without adapters sends ten zeros", 17, nullptr, {"about:blank", Login(17) + "0000000000"}},
      {"17 sends its first adapter's address with the line feed", 17,
       [](SimDesktop& d) {
         d.netbios.lanas = {3, 1};
         d.netbios.addresses[3] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
         d.netbios.addresses[1] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
       },
       {"about:blank", Login(17) + "001A2B3C4D5E\n"}},
      {"17 whose status query fails sends nothing after the key", 17,
       [](SimDesktop& d) {
         d.netbios.lanas = {0};
         d.netbios.addresses[0] = {1, 2, 3, 4, 5, 6};
         // Makes the status query fail for this machine, so only the login address is sent.
         d.netbios.fail[0x33] = 0x23;
       },
       {"about:blank", Login(17)}},
  };
  for (const auto& c : cases) {
    SimDesktop d;
    if (c.machine) c.machine(d);
    Application app(d, c.channel);
    app.Run();
    EXPECT_EQ(Navigations(d), c.expected) << c.why;
  }
  // The appended text lands as the value of the parameter the login address ends with.
  EXPECT_TRUE(Login(17).ends_with("&mac="));
}

TEST(StartPage, Channel974SetsTheGameTitleAsCaption) {
  SimDesktop d;
  // Checked during Run, while the launcher is up, not after it returns.
  d.during_run = [&] { EXPECT_EQ(d.launcher->caption, "Zarvok"); };
  Application app(d, 974);
  app.Run();
}

TEST(StartPage, PlacesTheDesktopShortcutForEveryChannelButForty) {
  struct Case {
    std::int32_t channel;
    int writes;
  } cases[] = {{0, 1}, {989, 1}, {74, 1}, {40, 0}};
  for (const auto& c : cases) {
    SimDesktop d;
    Application app(d, c.channel);
    app.Run();
    EXPECT_EQ(d.shell.writes, c.writes) << c.channel;
    if (c.writes) {
      EXPECT_TRUE(d.shell.files.count("/home/player/Desktop/zarvok-launcher.desktop"));
    }
  }
}

}  // namespace
}  // namespace zarvok
