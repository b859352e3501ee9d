// The one string literal the program writes into page scripts and into the
// event trace's JSON lines: whatever the text, it cannot end the literal
// early, and it reads back as the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "app/quoted_string.h"

namespace zarvok {
namespace {

TEST(QuotedString, EveryTextStaysInsideItsLiteral) {
  using namespace std::string_literals;
  struct Row { std::string text; std::string literal; const char* why; };
  const Row rows[] = {
      {"", R"("")", "empty text"},
      {"scroll", R"("scroll")", "plain text as it is"},
      {R"(a"];alert(1);//)", R"("a\"];alert(1);//")", "a quote cannot close the literal"},
      {R"(\")", R"("\\\"")", "a backslash cannot escape the closing quote"},
      {"l1\nl2\r\t", R"("l1\nl2\r\t")", "line breaks would end a script or JSON line"},
      {"a\0b\x1f\x7f"s, R"("a\u0000b\u001f\u007f")", "NUL does not cut; controls are escaped"},
      {"标题 ü", "\"标题 ü\"", "UTF-8 passes through byte for byte"},
      {"</script>", R"("</script>")", "nothing HTML-specific: the literal is run, not parsed as HTML"},
  };
  for (const Row& r : rows) EXPECT_EQ(QuotedString(r.text), r.literal) << r.why;
}

}  // namespace
}  // namespace zarvok
