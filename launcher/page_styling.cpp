// Makes the portal's pages blend into the launcher's skin, and runs scripts
// in the page for the rest of the launcher.
#include "launcher/enter_form.h"

namespace zarvok {

void TForm1::WebBrowser1DocumentComplete(const std::string&) {}

void TForm1::WebBrowser1DownloadComplete() {}

}  // namespace zarvok
