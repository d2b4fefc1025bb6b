// UTF-8 of outside text: answer bodies, and file names, which on Linux are bytes.
#include <gtest/gtest.h>

#include "support/Utf8.h"

namespace quorvel::test {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

// `count` replacement characters: one for each byte that is not part of a character.
std::string replaced(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += kReplacement;
  return text;
}

TEST(Utf8, TellsWellFormedTextFromEverythingElseAndReplacesTheRest) {
  const struct {
    std::string name;
    std::string text;
    bool valid;
    std::string madeValid;
  } cases[] = {
      {"empty", "", true, ""},
      {"ASCII", "IMG_0001.jpg", true, "IMG_0001.jpg"},
      {"two, three and four bytes", "é東📷", true, "é東📷"},
      {"the largest scalar", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
      {"a Latin-1 name", "caf\xE9.jpg", false, "caf" + replaced(1) + ".jpg"},
      {"a lone continuation byte", "a\x80" "b", false, "a" + replaced(1) + "b"},
      {"a sequence cut at the end", "ab\xE6\x9D", false, "ab" + replaced(2)},
      {"a sequence cut by ASCII", "\xE6\x9D" "a", false, replaced(2) + "a"},
      {"an overlong slash", "\xC0\xAF", false, replaced(2)},
      {"an overlong three-byte form", "\xE0\x80\xAF", false, replaced(3)},
      {"a surrogate", "\xED\xA0\x80", false, replaced(3)},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, replaced(4)},
      {"a five-byte lead", "\xF8\x88\x80\x80\x80", false, replaced(5)},
      {"a NUL is a character", std::string("a\0b", 3), true, std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8::isValid(c.text), c.valid) << c.name;
    const std::string made = Utf8::makeValid(c.text);
    EXPECT_EQ(made, c.madeValid) << c.name;
    EXPECT_TRUE(Utf8::isValid(made)) << c.name;
  }
}

TEST(Utf8, APrefixCountsCharactersAndNeverCutsOne) {
  const struct {
    std::string text;
    size_t count;
    std::string prefix;
  } cases[] = {
      {"abc", 0, ""},
      {"abc", 2, "ab"},
      {"abc", 10, "abc"},
      {"é東📷x", 1, "é"},
      {"é東📷x", 3, "é東📷"},
      // An invalid byte counts as one character, so a prefix of any text ends.
      {"caf\xE9!", 4, "caf\xE9"},
      {"ab\xE6\x9D", 4, "ab\xE6\x9D"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8::prefix(c.text, c.count), c.prefix) << c.text << " " << c.count;
}

}  // namespace
}  // namespace quorvel::test
