// TForm2: the borderless game window that hosts the game page.
#pragma once
#include <cstdint>
#include <memory>

#include "app/desktop.h"
#include "app/forms.h"

namespace zarvok {

class TForm2 {
 public:
  TForm2(Desktop& desktop, Forms& forms);

  void FormCreate();

  GameView& View() { return *view_; }
  WebBrowser& WebBrowser1() { return view_->Browser(); }

  bool FMaximized = false;
  std::int32_t FWorkAreaWidth = 0;
  std::int32_t FWorkAreaHeight = 0;
  float FSizeFactor = 0.8f;
  bool FGameStarted = false;
  std::int32_t FChannel = 0;
  std::int32_t FLastTitlePaint = 0;

 private:
  Desktop& desktop_;
  Forms& forms_;
  std::unique_ptr<GameView> view_;
};

}  // namespace zarvok
