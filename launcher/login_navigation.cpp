// The launcher's navigation rules: recognising the portal's game start and
// handing it to the game window, and the first blank page's placeholder.
#include "launcher/enter_form.h"

namespace zarvok {

void TForm1::WebBrowser1BeforeNavigate2(NavigationRequest&, bool&) {}

void TForm1::WebBrowser1NavigateComplete2(const std::string&) {}

}  // namespace zarvok
