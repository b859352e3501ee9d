#include "game/game_title.h"

#include <cstdint>

#include "app/url_text.h"

namespace zarvok {
namespace {

constexpr std::size_t kMaxBytes = 4096;
constexpr const char* kFirstStrongIsolate = "\u2068";
constexpr const char* kPopDirectionalIsolate = "\u2069";

// Decodes the sequence at s[i] of text already made valid; returns its length.
std::size_t Decode(const std::string& s, std::size_t i, std::uint32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) { cp = c; return 1; }
  std::size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
  cp = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
  return n;
}

bool IsLineBreakOrControl(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// LRE, RLE, PDF, LRO, RLO and LRI, RLI, FSI, PDI: the characters that change
// the direction of text beyond themselves.  The marks (LRM, RLM, ALM) only
// steer the characters next to them and stay.
bool IsBidiControl(std::uint32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string TitleBarText(const std::string& caption) {
  std::size_t cut = caption.size();
  if (cut > kMaxBytes) {
    cut = kMaxBytes;
    // Back to the start of the character the cut fell into.
    for (int k = 0; k < 3 && cut > 0 && (static_cast<unsigned char>(caption[cut]) & 0xC0) == 0x80;
         ++k)
      --cut;
  }
  const std::string text = ValidUtf8(caption.substr(0, cut));
  std::string out = kFirstStrongIsolate;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size() && chars < kTitleBarMaxChars;) {
    std::uint32_t cp = 0;
    const std::size_t n = Decode(text, i, cp);
    if (IsLineBreakOrControl(cp)) {
      out += ' ';
      ++chars;
    } else if (!IsBidiControl(cp)) {
      out.append(text, i, n);
      ++chars;
    }
    i += n;
  }
  return out + kPopDirectionalIsolate;
}

}  // namespace zarvok
