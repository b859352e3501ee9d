// Leaving the program from the game window on the simulated desktop: the
// question by channel, the answers, and the exit sequence.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/application.h"
#include "app/url_text.h"
#include "game/game_form.h"
#include "platform/sim/sim_platform.h"
#include "tests/unit/channel_pick.h"

namespace zarvok {
namespace {

using sim::SimDesktop;

constexpr const char* kChinese = "正在遊戲中，確定退出遊戲？";
constexpr const char* kChineseTitle = "提示";
constexpr const char* kEnglish = "Game is running ，do you want to exit ?";

// Channels by the question they ask.
std::int32_t NoQuestionChannel() {
  return ChannelWhere(
      [](const ChannelTraits& t) { return t.exit_question == ExitQuestion::NoQuestion; });
}
std::int32_t ChineseQuestionChannel() {
  return ChannelWhere(
      [](const ChannelTraits& t) { return t.exit_question == ExitQuestion::ChineseTexts; });
}

// The three ways to ask: the close button, the menu's "退出" and a close
// request of the system.
enum class Ask { CloseButton, MenuN5, SystemClose };

void Request(sim::SimGameView& v, Ask how) {
  switch (how) {
    case Ask::CloseButton: v.events.OnCloseButton(); break;
    case Ask::MenuN5: v.ChooseMenuItem(GameMenuItem::N5); break;
    case Ask::SystemClose: v.events.OnCloseRequest(); break;
  }
}

// A whole program: started, the game handed over, then what the test does.
struct Program {
  Program(std::int32_t channel, std::function<void(Program&)> act) {
    d.during_run = [this, channel, act] {
      NavigationRequest r;
      r.url = "http://127.0.0.1/game?server=1";
      app->forms().Form2->LoadGameNavigation(channel, r);
      d.game->browser.CompletePending();
      d.game->Show();
      act(*this);
    };
    app = std::make_unique<Application>(d, channel);
    exit_code = app->Run();
  }
  TForm2& form() { return *app->forms().Form2; }

  SimDesktop d;
  std::unique_ptr<Application> app;
  int exit_code = -1;
};

// The first entry at or after from, or -1.
std::ptrdiff_t IndexOf(const std::vector<std::string>& j, const std::string& entry,
                       std::ptrdiff_t from = 0) {
  if (from < 0) return -1;
  auto it = std::find(j.begin() + from, j.end(), entry);
  return it == j.end() ? -1 : it - j.begin();
}

// Stop, hide, mark as going away, leave the loop; the program's result is 0.
void ExpectExitSequence(const Program& p, const std::string& why) {
  const auto& j = p.d.journal;
  const auto stop = IndexOf(j, "game.browser.stop");
  const auto hide = IndexOf(j, "game.hide", stop);
  const auto destroying = IndexOf(j, "app.destroying", hide);
  const auto terminate = IndexOf(j, "app.terminate", destroying);
  EXPECT_GE(stop, 0) << why;
  EXPECT_GE(terminate, 0) << why << ": each step after the one before";
  EXPECT_EQ(p.exit_code, 0) << why;
}

TEST(ConfirmExit, AsksInTheChannelsWordsAndEndsOnYes) {
  struct Case {
    std::int32_t channel;
    const char* message;  // null: no question at all
    const char* title;
  } cases[] = {
      {NoQuestionChannel(), nullptr, nullptr},
      {ChineseQuestionChannel(), kChinese, kChineseTitle},
      {CommonChannel(), kEnglish, "Tips"},
      {0, kEnglish, "Tips"},    // test mode
      {975, kEnglish, "Tips"},  // outside the table
  };
  for (const auto& c : cases) {
    for (Ask how : {Ask::CloseButton, Ask::MenuN5, Ask::SystemClose}) {
      const std::string why =
          std::to_string(c.channel) + " by way " + std::to_string(static_cast<int>(how));
      Program p(c.channel, [how](Program& run) {
        run.d.game->answer_yes = true;
        Request(*run.d.game, how);
      });
      const auto& asked = p.d.game->questions;
      if (!c.message) {
        EXPECT_TRUE(asked.empty()) << why;
      } else {
        ASSERT_EQ(asked.size(), 1u) << why;
        EXPECT_EQ(asked[0].message, c.message) << why;
        EXPECT_EQ(asked[0].title, c.title) << why;
      }
      ExpectExitSequence(p, why);
    }
  }
}

TEST(ConfirmExit, NoLeavesPageModeAndTrayAsTheyWere) {
  for (Ask how : {Ask::CloseButton, Ask::MenuN5, Ask::SystemClose}) {
    Program p(ChineseQuestionChannel(), [how](Program& run) {
      run.form().SetWindowMode(gwmMaximize);
      const auto navigations = run.d.game->browser.navigations.size();
      run.d.game->answer_yes = false;
      Request(*run.d.game, how);
      EXPECT_EQ(run.d.game->questions.size(), 1u);
      EXPECT_TRUE(run.d.game->visible);
      EXPECT_FALSE(run.d.game->tray_icon);
      EXPECT_TRUE(run.form().FMaximized);
      EXPECT_EQ(run.d.game->browser.navigations.size(), navigations);
      EXPECT_EQ(run.d.game->browser.stops, 0);
      EXPECT_FALSE(run.d.terminated);
      EXPECT_FALSE(run.d.destroying);
      // The filter is still the game's.
      Message f9;
      f9.kind = MessageKind::KeyDown;
      f9.key = vk::F9;
      EXPECT_TRUE(run.d.Dispatch(f9));
    });
  }
}

TEST(ConfirmExit, TheTrayMenusExitNeverAsks) {
  for (std::int32_t channel : {NoQuestionChannel(), ChineseQuestionChannel(), CommonChannel(), 0}) {
    Program p(channel, [](Program& run) {
      run.d.game->ChooseMenuItem(GameMenuItem::N2);  // to the tray, where N6 is
      run.d.game->answer_yes = false;
      run.d.game->ChooseMenuItem(GameMenuItem::N6);
    });
    EXPECT_TRUE(p.d.game->questions.empty()) << channel;
    ExpectExitSequence(p, std::to_string(channel));
    EXPECT_FALSE(p.d.hook) << "nothing reaches a window that is going away";
  }
}

// One '?' for every character outside ASCII, as a Western code page has it.
std::string Lossy(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += text[i];
    } else if ((c & 0xC0) != 0x80) {
      out += '?';
    }
  }
  return out;
}

TEST(ConfirmExit, ChineseTextsGoThroughTheSystemCodePage) {
  ScopedCodePage western(Lossy, [](const std::string& s) { return s; });
  Program p(ChineseQuestionChannel(), [](Program& run) { Request(*run.d.game, Ask::CloseButton); });
  ASSERT_EQ(p.d.game->questions.size(), 1u);
  EXPECT_EQ(p.d.game->questions[0].message, "?????????????");
  EXPECT_EQ(p.d.game->questions[0].title, "??");
}

}  // namespace
}  // namespace zarvok
