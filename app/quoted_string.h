// Text handed to a script or written into a JSON line as a string literal.
#pragma once
#include <string>

namespace zarvok {

// A double-quoted literal that a script and a JSON parser both read back as
// exactly `text`.  Bytes are passed through as they are: the text is UTF-8,
// and only quotes, backslashes and control characters are escaped.
std::string QuotedString(const std::string& text);

}  // namespace zarvok
