// TForm1: the skinned launcher window with the portal's login page.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/desktop.h"
#include "app/forms.h"

namespace zarvok {

class TForm1 {
 public:
  // Builds the window, assigns the program-wide values and runs FormCreate.
  TForm1(Desktop& desktop, Forms& forms, std::int32_t build_channel);

  void FormCreate();
  void AEMessage(const Message& msg, bool& handled);
  void GraphicControl11Click();  // close button
  void Button1Click();           // test-mode Go
  void FormCloseRequest();       // any other close of the window

  void WebBrowser1BeforeNavigate2(NavigationRequest& req, bool& cancel);
  void WebBrowser1NavigateComplete2(const std::string& url);
  void WebBrowser1DocumentComplete(const std::string& url);
  void WebBrowser1DownloadComplete();

  LauncherView& View() { return *view_; }
  WebBrowser& WebBrowser1() { return view_->Browser(); }

 private:
  Desktop& desktop_;
  Forms& forms_;
  std::unique_ptr<LauncherView> view_;
};

}  // namespace zarvok
