/*
 * Checks the text helpers for URLs and titles. ValidUtf8 keeps well-formed UTF-8 and turns each
 * byte of a malformed sequence into one replacement character. ValidUtf8Prefix keeps at most a
 * given number of whole characters. ToNarrowText passes text through unchanged unless a
 * ScopedCodePage installs its own conversion for the length of a scope.
 */
#include <gtest/gtest.h>

#include "app/url_text.h"

namespace zarvok {
namespace {

// Each offending byte gets its own replacement: the two-byte overlong form gives two, the encoded
// surrogate three, and the value past U+10FFFF four.
TEST(ValidUtf8, KeepsTextAndReplacesWhatIsNot) {
  struct Case {
    const char* why;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain ASCII passes", "Zarvok", "Zarvok"},
      {"CJK passes", "正在遊戲中", "正在遊戲中"},
      {"a stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
      {"a truncated sequence at the end", "ab\xE4\xB8", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::string(4 * 3, '\0')},
  };
  // Four replacement characters for the four bytes past U+10FFFF.
  cases[6].out = "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
  for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.in), c.out) << c.why;
}

// The limit counts characters, not bytes: five three-byte characters cut at 3 keep nine bytes, and
// a bad byte counts as one character once replaced.
TEST(ValidUtf8Prefix, CutsWholeCharactersOnly) {
  const struct {
    const char* why;
    std::string in;
    std::size_t max;
    std::string out;
  } cases[] = {
      {"short text passes whole", "Zarvok", 256, "Zarvok"},
      {"a cut after the third CJK character, not after byte 3", "正在遊戲中", 3, "正在遊"},
      {"four-byte characters count once", "\xF0\x9F\x8E\xAE\xF0\x9F\x8E\xAE", 1,
       "\xF0\x9F\x8E\xAE"},
      {"a bad byte is one replaced character", "a\x80" "bc", 2, "a\xEF\xBF\xBD"},
      {"nothing asked, nothing given", "abc", 0, ""},
  };
  for (const auto& c : cases) {
    const std::string got = ValidUtf8Prefix(c.in, c.max);
    EXPECT_EQ(got, c.out) << c.why;
    // A cut result must itself be valid, so passing it through ValidUtf8 again changes nothing.
    EXPECT_EQ(ValidUtf8(got), got) << c.why;
  }
  // The pop-up title case: 255 ASCII bytes then a three-byte character.
  const std::string title = std::string(255, 'a') + "遊戲";
  // 255 ASCII characters plus one three-byte character reach the limit of 256 characters at 258
  // bytes, so the second three-byte character is dropped.
  EXPECT_EQ(ValidUtf8Prefix(title, 256), std::string(255, 'a') + "遊");
}

TEST(NarrowText, IsLosslessUntilACodePageIsSet) {
  EXPECT_EQ(ToNarrowText("client://loadgame|http://h/é"), "client://loadgame|http://h/é");
  {
    // A code page without the character, as on a Western system.
    ScopedCodePage latin([](const std::string& s) { return s == "é" ? std::string("?") : s; },
                         [](const std::string& s) { return s; });
    EXPECT_EQ(ToNarrowText("é"), "?");
  }
  // Once the scope ends the installed conversion is gone and text passes through unchanged again.
  EXPECT_EQ(ToNarrowText("é"), "é");
}

}  // namespace
}  // namespace zarvok
