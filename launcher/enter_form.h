// TForm1: the skinned launcher window with the portal's login page.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/channel_table.h"
#include "app/desktop.h"
#include "app/forms.h"
#include "controls/my_image.h"
#include "launcher/launcher_hit_test.h"

namespace zarvok {

// A late-bound page object, read and written by property name.  Page
// objects live in the web process, so one is named by the script expression
// that reaches it from the page's window, e.g. "document.body.style".
struct PageObject {
  std::string expression;
};

// Writes the property name of object with text.  Scripts run asynchronously
// here: a write that fails raises its error later, from the script's
// completion, into the framework's exception box.
void SetPropertyText(WebBrowser& browser, const PageObject& object, const std::string& name,
                     const std::string& text);

class TForm1 {
 public:
  // Builds the window, assigns the program-wide values and runs FormCreate.
  TForm1(Desktop& desktop, Forms& forms, std::int32_t build_channel);

  void FormCreate();
  // WM_NCHITTEST for a point of the window's own surface (x, y on the screen).
  LauncherHit WndProc(std::int16_t x, std::int16_t y);
  void AEMessage(const Message& msg, bool& handled);
  void GraphicControl11Click(TGraphicControl1& Sender);  // close button
  void GraphicControl1Click(TGraphicControl1& Sender);   // official site
  void GraphicControl13Click(TGraphicControl1& Sender);  // recharge
  void GraphicControl14Click(TGraphicControl1& Sender);  // customer service
  void GraphicControl15Click(TGraphicControl1& Sender);  // forum
  void Button1Click();                                   // test-mode Go
  void FormCloseRequest();  // any other close of the window

  void WebBrowser1BeforeNavigate2(NavigationRequest& req, bool& cancel);
  void WebBrowser1NavigateComplete2(const std::string& url);
  void WebBrowser1DocumentComplete(const std::string& url);
  void WebBrowser1DownloadComplete();

  // Runs script in the page shown now, as it stands; nothing when there is
  // no document.  Errors and results of the script are not looked at.
  void RunPageScript(const std::string& script);

  LauncherView& View() { return *view_; }
  WebBrowser& WebBrowser1() { return view_->Browser(); }

 private:
  void PlaceSkinnedButtons();
  void OpenPortalLink(LinkKind kind);
  // The game window for a navigation to text: built at once if the loop has
  // not built it yet and the address may start a game; null otherwise.
  TForm2* GameWindowFor(const std::string& text);

  Desktop& desktop_;
  Forms& forms_;
  std::unique_ptr<LauncherView> view_;

 public:
  // The skinned buttons.  Declared after the view, so that they leave their
  // panels before the view's panels go.
  TGraphicControl1 GraphicControl11;  // on Panel_CloseBtn
  TGraphicControl1 GraphicControl12;  // on Btn_YXGW_Panel
  TGraphicControl1 GraphicControl13;  // on Btn_KSCZ_Panel
  TGraphicControl1 GraphicControl14;  // on Panel2
  TGraphicControl1 GraphicControl15;  // on Panel3
};

}  // namespace zarvok
