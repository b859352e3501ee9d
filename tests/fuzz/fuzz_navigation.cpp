// The launcher's navigation rules and the game window's entries, fed the
// addresses, bodies and page answers a hostile portal controls.  Whatever
// comes in, the game window loads nothing but a game address, and what it
// shows in its title bar is text.  The browser's navigation bookkeeping
// meanwhile gets the engine's events in any order: it issues nothing but
// what it was asked, an aborted navigation once more at most, and reloads a
// crashed page once at most.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "app/application.h"
#include "app/program_values.h"
#include "app/url_text.h"
#include "browser/navigation_state.h"
#include "game/game_title.h"
#include "platform/sim/sim_platform.h"

namespace {

constexpr std::int32_t kChannels[] = {0, 1, 6, 10, 17, 887, 974, 989};

void Require(bool ok) {
  if (!ok) std::abort();
}

// Said again here rather than asked of the code under test.
bool WebPageOrBlank(const std::string& url) {
  std::string head = url.substr(0, 8);
  for (char& c : head)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return url == "about:blank" || head.rfind("http://", 0) == 0 || head == "https://";
}

// One engine event per byte; the addresses are the portal's address and its
// body as a second spelling.
void CheckNavigationState(const std::string& events, const std::string& url,
                          const std::string& other) {
  using namespace zarvok;
  NavigationState n;
  bool asked = false;   // a navigation was asked and not yet stopped
  int reissued = 0;     // times the navigation asked last was issued again
  std::map<std::string, int> reloads;  // crash reloads per address since a commit elsewhere
  for (const char byte : events) {
    const auto c = static_cast<unsigned char>(byte);
    const std::string& address = (c & 0x80) ? other : url;
    NavigationStep step;
    switch (c % 10) {
      case 0: {
        NavigationRequest req;
        req.url = address;
        step = n.Navigate(req);
        Require(step.load && step.load->url == address && !step.resumed);
        asked = true;
        reissued = 0;
        continue;
      }
      case 1:
        step = n.Stop();
        Require(!n.Outstanding());
        asked = false;
        break;
      case 2: step = n.PolicyDecided(address, (c & 0x40) != 0); break;
      case 3: step = n.LoadStarted(); break;
      case 4:
        step = n.Committed(address);
        if (!reloads.count(address)) reloads.clear();
        break;
      case 5: step = n.Finished(); break;
      case 6: step = n.Failed(); break;
      case 7:
      case 8: step = n.ScriptDone((c & 0x40) != 0); break;
      case 9:
        step = n.WebProcessCrashed(address);
        if (step.recovery == CrashRecovery::kReload) Require(++reloads[address] == 1);
        Require(step.recovery != CrashRecovery::kNone && step.settled);
        break;
    }
    Require(!n.Outstanding() || asked);
    if (step.load) {
      Require(step.resumed && asked && ++reissued == 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarvok;
  FuzzedDataProvider in(data, size);
  const std::int32_t channel = in.PickValueInArray(kChannels);
  const std::string page_answer = in.ConsumeRandomLengthString(256);
  const std::string title = in.ConsumeRandomLengthString(8192);
  const std::string body = in.ConsumeRandomLengthString(512);
  const std::string url = in.ConsumeRemainingBytesAsString();
  CheckNavigationState(page_answer, url, body);

  FirstBlankPending = true;
  GameHandedOff = false;
  sim::SimDesktop d;
  Application app(d, channel);
  d.during_run = [&] {
    // The pages answer the launcher's and the game window's scripts as the
    // input says.
    const auto answer = [&](const std::string&) { return ScriptResult{true, page_answer}; };
    d.launcher->browser.script_responder = answer;
    d.game->browser.script_responder = [&](const std::string&) {
      return ScriptResult{true, title};
    };
    d.launcher->browser.CompletePending();

    NavigationRequest req;
    req.url = url;
    if (!body.empty()) {
      req.method = "POST";
      req.post_data = body;
    }
    d.launcher->browser.RaiseBeforeNavigate(req);
    d.launcher->browser.pending = url;
    d.launcher->browser.CompletePending();

    auto& game = d.game->browser;
    for (const NavigationRequest& n : game.navigations) Require(WebPageOrBlank(n.url));
    if (!game.pending.empty()) game.CompletePending();
    // The view shows the title through TitleBarText, which owes the title
    // bar text; the page's own title may be any bytes on the way there.
    const std::string shown = TitleBarText(d.game->title_text);
    Require(ValidUtf8(shown) == shown);
  };
  app.Run();
  return 0;
}
