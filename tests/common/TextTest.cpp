// Text written into logs and terminals from outside (file names, answers).
#include <gtest/gtest.h>

#include "support/Text.h"

namespace quorvel::test {
namespace {

// Escaping works byte by byte, but the decision is made per character: the right-to-left override
// is well-formed UTF-8, yet its three bytes become \xE2\x80\xAE, while the four bytes of the emoji
// pass through unchanged. Bytes that form no valid character are escaped one at a time.
TEST(Printable, EscapesWhatCouldForgeOrHideAndKeepsTheRest) {
  const struct {
    std::string name;
    std::string text;
    // A doubled backslash in this column is a literal one in the output.
    std::string shown;
  } cases[] = {
      {"plain", "IMG_0001.jpg", "IMG_0001.jpg"},
      {"accents and other scripts", "Été à Zürich 東京.jpg", "Été à Zürich 東京.jpg"},
      {"a line feed", "a\nb", "a\\x0Ab"},
      {"an escape and DEL", "\x1b[31m\x7f", "\\x1B[31m\\x7F"},
      {"a C1 control (CSI)", "a\xc2\x9b" "31m", "a\\xC2\\x9B31m"},
      {"right-to-left override", "photo\xe2\x80\xaegpj.exe", "photo\\xE2\\x80\\xAEgpj.exe"},
      {"isolates and marks", "\xe2\x81\xa6x\xe2\x81\xa9\xe2\x80\x8f", "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9\\xE2\\x80\\x8F"},
      {"a stray byte", "caf\xe9.jpg", "caf\\xE9.jpg"},
      {"a cut sequence at the end", "ab\xe6\x9d", "ab\\xE6\\x9D"},
      {"an overlong slash", "a\xc0\xaf" "b", "a\\xC0\\xAFb"},
      {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"an emoji", "\xf0\x9f\x93\xb7", "\xf0\x9f\x93\xb7"},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.name;
}

// Whole lines for a terminal: each line made printable, its own line feeds kept.
TEST(PrintableLines, KeepsTheLineFeedsAndEscapesTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"one\n", "one\n"},
      {"one\ntwo", "one\ntwo"},
      {"\n\n", "\n\n"},
      {"open \x1b]52;c;aGk=\x07 now\n", "open \\x1B]52;c;aGk=\\x07 now\n"},
      {"a\rb\tc\xc2\x9b\n", "a\\x0Db\\x09c\\xC2\\x9B\n"},
      {"already \\x1B shown\n", "already \\x1B shown\n"},  // escaping twice changes nothing
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(printableLines(text), shown) << printable(text);
}

// JSON stays JSON: what a terminal would obey inside its strings becomes a \u escape.
TEST(PrintableJson, EscapesWhatATerminalObeysAndKeepsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\n  \"a\": \"b\"\n}", "{\n  \"a\": \"b\"\n}"},
      {"\"caf\xc3\xa9 \xe6\x9d\xb1\"", "\"caf\xc3\xa9 \xe6\x9d\xb1\""},
      {"\"\\u001b[2J\"", "\"\\u001b[2J\""},  // C0 controls arrive escaped already
      {"\"a\xc2\x9b" "31m\"", "\"a\\u009b31m\""},
      {"\"\x7f\xc2\x85\"", "\"\\u007f\\u0085\""},
      {"\"photo\xe2\x80\xaegpj.exe\"", "\"photo\\u202egpj.exe\""},
  };
  for (const auto& [json, shown] : cases) EXPECT_EQ(printableJson(json), shown) << printable(json);
}

}  // namespace
}  // namespace quorvel::test
