#include "launcher/enter_form.h"

#include "app/channel_table.h"
#include "app/program_values.h"

namespace zarvok {

TForm1::TForm1(Desktop& desktop, Forms& forms, std::int32_t build_channel)
    : desktop_(desktop), forms_(forms), view_(desktop.CreateLauncherView()) {
  ChannelId = build_channel;
  FirstBlankPending = true;
  GameHandedOff = false;

  auto& ev = view_->Browser().events;
  ev.OnBeforeNavigate2 = [this](NavigationRequest& r, bool& c) { WebBrowser1BeforeNavigate2(r, c); };
  ev.OnNavigateComplete2 = [this](const std::string& u) { WebBrowser1NavigateComplete2(u); };
  ev.OnDocumentComplete = [this](const std::string& u) { WebBrowser1DocumentComplete(u); };
  ev.OnDownloadComplete = [this] { WebBrowser1DownloadComplete(); };
  // The page title never changes the launcher's caption.
  ev.OnTitleChange = [](const std::string&) {};
  view_->events.OnCloseButton = [this] { GraphicControl11Click(); };
  view_->events.OnGoButton = [this] { Button1Click(); };
  view_->events.OnCloseRequest = [this] { FormCloseRequest(); };

  FormCreate();
}

void TForm1::FormCreate() {
  desktop_.SetMessageHook([this](const Message& m, bool& h) { AEMessage(m, h); });
  WebBrowser1().Navigate("about:blank");
  view_->SetTestControlsVisible(false);
  const ChannelProfile* profile = FindChannelProfile(ChannelId);
  if (ChannelId == 0) {
    WebBrowser1().Navigate("about:blank");
    view_->SetTestControlsVisible(true);
  } else if (ChannelId == 17 && profile) {
    WebBrowser1().Navigate(std::string(profile->LoginPage) +
                           StartPageIdentifier(desktop_.Netbios()));
  } else if (ChannelId == 974 && profile) {
    WebBrowser1().Navigate(std::string(profile->LoginPage));
    view_->SetCaption("Zarvok");
  } else if (profile) {
    WebBrowser1().Navigate(std::string(profile->LoginPage));
  }
  // A channel outside the table keeps its blank page.
  if (ChannelId != 40) EnsureDesktopShortcut(desktop_.Shell());
}

void TForm1::AEMessage(const Message& msg, bool& handled) {
  if (msg.kind == MessageKind::KeyDown && !msg.released && msg.ctrl_down && msg.key == vk::N) {
    handled = true;
    return;
  }
  switch (msg.kind) {
    case MessageKind::NcRButtonDblClk:
    case MessageKind::NcRButtonDown:
    case MessageKind::RButtonDown:
    case MessageKind::RButtonDblClk:
    case MessageKind::ContextMenu:
      if (WebBrowser1().Contains(msg.target)) handled = true;
      break;
    default:
      break;
  }
}

void TForm1::GraphicControl11Click() {
  WebBrowser1().Stop();
  view_->Close();
  desktop_.Terminate();
}

void TForm1::FormCloseRequest() { desktop_.Terminate(); }

void TForm1::Button1Click() { WebBrowser1().Navigate(view_->EditText()); }

}  // namespace zarvok
