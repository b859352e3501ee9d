// The text helpers that page titles, addresses and typed text pass through:
// whatever the bytes, what comes out is valid UTF-8 of the promised length.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/url_text.h"
#include "cache/clean_cache.h"
#include "game/game_form.h"
#include "game/game_title.h"

namespace {

// Aborting makes libFuzzer record the input as a crash.
void Require(bool ok) {
  if (!ok) std::abort();
}

bool IsValid(const std::string& s) { return zarvok::ValidUtf8(s) == s; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarvok;
  FuzzedDataProvider in(data, size);
  // n is taken from the front of the input, from 0 to 300; all remaining bytes are the text.
  const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 300);
  const std::string text = in.ConsumeRemainingBytesAsString();

  const std::string valid = ValidUtf8(text);
  Require(IsValid(valid));
  // ValidUtf8 must leave text unchanged exactly when text is already valid.
  Require(IsValid(text) == (valid == text));

  const std::string prefix = ValidUtf8Prefix(text, n);
  Require(IsValid(prefix));
  Require(CharacterCount(prefix) <= n);
  // The prefix must be a leading part of the repaired text.
  Require(valid.compare(0, prefix.size(), prefix) == 0);

  const std::string rest = FromCharacter(valid, n + 1);
  Require(IsValid(rest));
  // rest must be a tail of valid.
  Require(valid.size() >= rest.size() &&
          valid.compare(valid.size() - rest.size(), rest.size(), rest) == 0);

  const std::string bar = TitleBarText(text);
  Require(IsValid(bar));
  Require(CharacterCount(bar) <= kTitleBarMaxChars + 2);  // and the two isolates
  // No byte below 0x20 and no DEL may reach the title bar; bytes 0x80 and up pass.
  for (char c : bar) Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);

  const std::string lower = LowerCaseText(text);
  // Lowering keeps the byte count.
  Require(lower.size() == text.size());

  if (IsGameAddress(text)) {
    // Any game address is either about:blank or longer than 7 bytes.
    Require(text == "about:blank" || text.size() > 7);
  }
  return 0;
}
