// Leaving the program from the game window: the question, by channel, and
// the exit sequence.
#include "app/channel_traits.h"
#include "app/url_text.h"
#include "game/game_form.h"

namespace zarvok {
namespace {

// The captions of the window's hidden holders Label2 and Label3.
constexpr const char* kLabel2 = "提示";
constexpr const char* kLabel3 = "正在遊戲中，確定退出遊戲？";
// Kept as narrow text, as the message box takes it: the comma is the
// full-width one and the blanks are as they stand.
constexpr const char* kEnglishQuestion = "Game is running ，do you want to exit ?";
constexpr const char* kEnglishTitle = "Tips";

// Through the system's code page and back, as the narrow message box has it.
std::string AsNarrow(const char* wide) { return FromNarrowText(ToNarrowText(wide)); }

}  // namespace

void TForm2::GraphicControl11Click() { ConfirmExit(); }

void TForm2::ConfirmExit() {
  const ExitQuestion question = TraitsOf(FChannel).exit_question;
  if (question == ExitQuestion::NoQuestion) {
    ExitSequence();
    return;
  }
  std::string message, title;
  if (question == ExitQuestion::ChineseTexts) {
    message = AsNarrow(kLabel3);
    title = AsNarrow(kLabel2);
  } else {
    message = FromNarrowText(kEnglishQuestion);
    title = FromNarrowText(kEnglishTitle);
  }
  if (view_->AskYesNo(message, title)) ExitSequence();
}

// The program ends by leaving its message loop, so that every window is
// released by its owner and the exit handlers run; the exit code is 0.
void TForm2::ExitSequence() {
  WebBrowser1().Stop();
  view_->Hide();
  desktop_.Destroying();
  desktop_.Terminate();
}

}  // namespace zarvok
