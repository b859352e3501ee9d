// Conversions between browser addresses and the narrow text that the
// navigation rules match on.  On Linux the narrow text is UTF-8, so nothing
// is lost; the conversion points stay named so that a lossy code page can be
// put in their place (tests do, to check what survives a hand-off).
#pragma once
#include <functional>
#include <string>

namespace zarvok {

// The page every browser starts from and is sent back to when it must show
// nothing.
constexpr const char* kBlankPage = "about:blank";

// Whether the narrow text holds the pattern anywhere; the navigation rules
// and the game page's window options match this way.
inline bool TextContains(const std::string& text, const char* pattern) {
  return text.find(pattern) != std::string::npos;
}

std::string ToNarrowText(const std::string& wide);
std::string FromNarrowText(const std::string& narrow);

// Replaces the conversion pair for the life of the returned guard.
class ScopedCodePage {
 public:
  using Convert = std::function<std::string(const std::string&)>;
  ScopedCodePage(Convert to_narrow, Convert from_narrow);
  ~ScopedCodePage();
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;
};

// The text from its n-th character on (counting from 1), or "" when it is
// shorter.  Characters, not bytes: a multi-byte character before the cut
// must not leave half of itself behind.
std::string FromCharacter(const std::string& text, std::size_t n);

// Turns any byte sequence into valid UTF-8, replacing what is not with U+FFFD.
std::string ValidUtf8(const std::string& bytes);

// ValidUtf8 of bytes, cut after its first max_chars characters: a cut never
// falls inside a character.
std::string ValidUtf8Prefix(const std::string& bytes, std::size_t max_chars);

}  // namespace zarvok
