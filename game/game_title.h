// The page title as the title bar may show it.  The title is the page's:
// any length, any bytes, any control characters.  What comes out is short,
// valid UTF-8, on one line, and cannot reorder the text around it.
#pragma once
#include <string>

namespace zarvok {

// At most this many characters reach the toolkit; the bar shows far fewer.
inline constexpr std::size_t kTitleBarMaxChars = 256;

// Valid UTF-8 of at most kTitleBarMaxChars characters (from the first 4 KiB
// of caption), control characters and line breaks turned into spaces, the
// explicit bidi embeddings, overrides and isolates removed, and the rest
// wrapped in FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE.
std::string TitleBarText(const std::string& caption);

}  // namespace zarvok
