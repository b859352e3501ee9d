// The launcher's navigation rules and the game window's entries, fed the
// addresses, bodies and page answers a hostile portal controls.  Whatever
// comes in, the game window loads nothing but a game address, and what it
// shows in its title bar is text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "app/program_values.h"
#include "app/url_text.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarvok;
  FuzzedDataProvider in(data, size);
  const std::int32_t channel = in.PickValueInArray(kChannels);
  const std::string page_answer = in.ConsumeRandomLengthString(256);
  const std::string title = in.ConsumeRandomLengthString(8192);
  const std::string body = in.ConsumeRandomLengthString(512);
  const std::string url = in.ConsumeRemainingBytesAsString();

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
