/*
 * Keeps a replaceable pair of narrow-text converters in function-local statics, which are identity
 * while none is installed, and walks UTF-8 by whole sequences so that cutting text by characters
 * or cleaning invalid bytes never splits a character.
 */
#include "app/url_text.h"

#include <cstdint>

namespace zarvok {
namespace {

// Held in function-local statics so they exist before first use; an empty function means no
// converter is installed.
ScopedCodePage::Convert& ToNarrow() {
  static ScopedCodePage::Convert f;
  return f;
}
ScopedCodePage::Convert& FromNarrow() {
  static ScopedCodePage::Convert f;
  return f;
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 if there is none.
std::size_t Utf8SequenceLength(const std::string& s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n;
  std::uint32_t cp;
  if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; }
  else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; }
  else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; }
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not text.
  static const std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // For example C0 80 decodes to 0, below the two-byte minimum 0x80, and so returns 0.
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string ToNarrowText(const std::string& wide) {
  return ToNarrow() ? ToNarrow()(wide) : wide;
}

std::string FromNarrowText(const std::string& narrow) {
  return FromNarrow() ? FromNarrow()(narrow) : narrow;
}

ScopedCodePage::ScopedCodePage(Convert to_narrow, Convert from_narrow) {
  ToNarrow() = std::move(to_narrow);
  FromNarrow() = std::move(from_narrow);
}

ScopedCodePage::~ScopedCodePage() {
  // Both are emptied, not restored to an earlier pair, so text passes through unchanged again.
  ToNarrow() = nullptr;
  FromNarrow() = nullptr;
}

std::string FromCharacter(const std::string& text, std::size_t n) {
  std::size_t i = 0;
  // For example "éa" with n = 2 skips one two-byte character, leaving i = 2 and returning "a"; an
  // n of 0 or 1 returns the whole text.
  for (std::size_t skipped = 1; skipped < n; ++skipped) {
    if (i >= text.size()) return "";
    const std::size_t len = Utf8SequenceLength(text, i);
    i += len ? len : 1;  // a stray byte counts as one character
  }
  return i >= text.size() ? "" : text.substr(i);
}

std::string ValidUtf8(const std::string& bytes) {
  return ValidUtf8Prefix(bytes, bytes.size());
}

std::string ValidUtf8Prefix(const std::string& bytes, std::size_t max_chars) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t chars = 0;
  for (std::size_t i = 0; i < bytes.size() && chars < max_chars; ++chars) {
    const std::size_t n = Utf8SequenceLength(bytes, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace zarvok
