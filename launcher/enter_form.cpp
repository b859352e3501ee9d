/*
 * Builds the launcher window around the view, sends the browser's and the view's events to
 * TForm1's handlers, and puts the skinned buttons on the view's panels. FormCreate then picks the
 * start page by the channel's traits and profile: test controls, the login page (with the adapter
 * identifier when the channel asks for it), or the blank page. A message hook swallows Ctrl+N and
 * right-clicks in the browser. The four link buttons run a portal script only for channels in the
 * table.
 */
#include "launcher/enter_form.h"

#include "app/channel_table.h"
#include "app/channel_traits.h"
#include "app/program_values.h"
#include "app/url_text.h"

namespace zarvok {

// The flags are set and every handler attached before FormCreate navigates, so the first blank
// page finds FirstBlankPending already true when it completes.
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
  view_->events.OnCloseButton = [this] { GraphicControl11Click(GraphicControl11); };
  view_->events.OnGoButton = [this] { Button1Click(); };
  view_->events.OnCloseRequest = [this] { FormCloseRequest(); };
  view_->events.OnNcHitTest = [this](std::int16_t x, std::int16_t y) { return WndProc(x, y); };
  PlaceSkinnedButtons();

  // Runs last, since its navigations and message hook need the handlers above in place.
  FormCreate();
}

// What the window definition gives each skinned button: it fills its panel
// exactly, and its pressed picture is the normal one again.
void TForm1::PlaceSkinnedButtons() {
  struct Row {
    TGraphicControl1 TForm1::*control;
    LauncherPanel panel;
    const char* artwork;  // picture files <artwork>_normal.bmp, _over, _down
    int width, height;
    void (TForm1::*click)(TGraphicControl1&);
    const char* accessible_name;  // the caption its picture shows, or its purpose
  };
  static constexpr Row kRows[] = {
      {&TForm1::GraphicControl11, LauncherPanel::Panel_CloseBtn, "launcher_close", 36, 36,
       &TForm1::GraphicControl11Click, "close"},
      {&TForm1::GraphicControl12, LauncherPanel::Btn_YXGW_Panel, "launcher_official", 130, 60,
       &TForm1::GraphicControl1Click, "官方网站"},
      {&TForm1::GraphicControl13, LauncherPanel::Btn_KSCZ_Panel, "launcher_recharge", 130, 60,
       &TForm1::GraphicControl13Click, "快速充值"},
      {&TForm1::GraphicControl14, LauncherPanel::Panel2, "launcher_service", 130, 60,
       &TForm1::GraphicControl14Click, "客服中心"},
      {&TForm1::GraphicControl15, LauncherPanel::Panel3, "launcher_forum", 130, 60,
       &TForm1::GraphicControl15Click, "游戏论坛"},
  };
  for (const Row& row : kRows) {
    // The row's member pointer picks the button, so one loop serves all five with their own panel,
    // size, pictures and handler.
    TGraphicControl1& c = this->*row.control;
    c.SetParent(&view_->Panel(row.panel));
    c.SetBounds(0, 0, row.width, row.height);
    const std::string base = row.artwork;
    const TBitmap normal = view_->Picture(base + "_normal.bmp");
    const TBitmap over = view_->Picture(base + "_over.bmp");
    const TBitmap down = view_->Picture(base + "_down.bmp");
    c.SetSkinNormal(&normal);
    c.SetSkinOver(&over);
    c.SetSkinDown(&down);
    // The handler pointer is captured by value, so each button calls its own member; the sender is
    // passed through unchanged.
    c.SetOnClick([this, click = row.click](TGraphicControl1& sender) { (this->*click)(sender); });
    c.SetAccessibleName(row.accessible_name);
  }
}

// The view's screen bounds are read at each call, so a moved or resized window answers from its
// new place.
LauncherHit TForm1::WndProc(std::int16_t x, std::int16_t y) {
  return LauncherHitTest(x, y, view_->Bounds());
}

void TForm1::FormCreate() {
  desktop_.SetMessageHook([this](const Message& m, bool& h) { AEMessage(m, h); });
  WebBrowser1().Navigate(kBlankPage);
  view_->SetTestControlsVisible(false);
  const ChannelTraits traits = TraitsOf(ChannelId);
  const ChannelProfile* profile = FindChannelProfile(ChannelId);
  // A test channel gets the blank page and the visible test controls; its profile, if any, is not
  // used.
  if (traits.start_page == StartPage::TestControls) {
    WebBrowser1().Navigate(kBlankPage);
    view_->SetTestControlsVisible(true);
  } else if (profile) {
    std::string start = std::string(profile->LoginPage);
    // The identifier is appended as it stands, e.g. the login page followed by "0000000000" when
    // no adapter is listed.
    if (traits.start_page == StartPage::LoginPageWithAdapter)
      start += StartPageIdentifier(desktop_.Netbios());
    WebBrowser1().Navigate(start);
    if (traits.sets_game_title_caption) view_->SetCaption("Zarvok");
  }
  // A channel outside the table keeps its blank page.  The shortcut is
  // nothing the player waits for: it is placed once the loop runs.
  if (traits.places_desktop_shortcut)
    desktop_.WhenIdle([this] { EnsureDesktopShortcut(desktop_.Shell()); });
}

void TForm1::AEMessage(const Message& msg, bool& handled) {
  // Only a press of Ctrl+N is swallowed; its release and other keys fall through to the switch,
  // which leaves them unhandled.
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
      // Right-clicks and context menus are swallowed only inside the browser; elsewhere handled
      // keeps the value it came in with.
      if (WebBrowser1().Contains(msg.target)) handled = true;
      break;
    default:
      break;
  }
}

// The browser is stopped before the view closes, and Terminate follows, since closing the main
// window only ends the loop.
void TForm1::GraphicControl11Click(TGraphicControl1&) {
  WebBrowser1().Stop();
  view_->Close();
  desktop_.Terminate();
}

void TForm1::FormCloseRequest() { desktop_.Terminate(); }

// The edit text is navigated to exactly as typed, with no checking.
void TForm1::Button1Click() { WebBrowser1().Navigate(view_->EditText()); }

void TForm1::OpenPortalLink(LinkKind kind) {
  // Test mode and channels outside the table have no links.
  const ChannelProfile* profile = FindChannelProfile(ChannelId);
  if (!profile) return;
  // The profile's address for this link kind becomes a script run in the page shown now; with no
  // document nothing happens.
  RunPageScript(PortalLinkScript(LinkOf(*profile, kind)));
}

void TForm1::GraphicControl1Click(TGraphicControl1&) { OpenPortalLink(LinkKind::OfficialSite); }
void TForm1::GraphicControl13Click(TGraphicControl1&) { OpenPortalLink(LinkKind::Recharge); }
void TForm1::GraphicControl14Click(TGraphicControl1&) { OpenPortalLink(LinkKind::Service); }
void TForm1::GraphicControl15Click(TGraphicControl1&) { OpenPortalLink(LinkKind::Forum); }

}  // namespace zarvok
