// What a page's download becomes: a question to the player.  Left to
// itself the engine writes a response marked as an attachment into a folder
// of the player's without a word, under a name the page chose, so any frame
// of the portal or the game could drop files (a .desktop entry, say) there.
#pragma once
#include <webkit2/webkit2.h>

namespace zarvok::gtk {

// Every download of the context is offered in a save dialog that starts in
// the download folder and asks before it replaces a file; nothing is
// written unless the player saves it.  While one dialog is open, further
// downloads are refused, so a page cannot bury the player in dialogs.
void OfferDownloads(WebKitWebContext* context);

}  // namespace zarvok::gtk
