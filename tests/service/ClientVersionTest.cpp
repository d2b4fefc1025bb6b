/*
 * Checks how a client's version and build are validated, read from bundle information, and written
 * to and parsed from a header of the form "version (build)". The same character rule applies to
 * the pair taken from the build itself.
 */
#include <gtest/gtest.h>

#include "service/ClientVersion.h"

namespace quorvel {
namespace {

TEST(ClientVersion, CleanAcceptsOnlyShortTextsOfTheAllowedCharacters) {
  // The longest text accepted is 32 characters; 33 are too many. Letters, digits, dot, hyphen and
  // plus pass, while a space, an underscore or a non-ASCII letter refuses the whole text.
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {"1.4.0-beta+Build7", true},      {std::string(32, '9'), true},
      {std::string(33, '9'), false},    {"1.4 beta", false},
      {"", false},                      {std::nullopt, false},
      {"1.4_0", false},                 {"1.4\xC3\xA9", false},
  };
  for (const auto& [text, accepted] : cases) {
    // An accepted text comes back unchanged: nothing is trimmed or repaired.
    EXPECT_EQ(ClientVersion::clean(text), accepted ? text : std::nullopt) << text.value_or("(none)");
  }
}

TEST(ClientVersion, FromInfoFallsBackPerField) {
  using Info = ClientVersion::Info;
  EXPECT_EQ(ClientVersion::fromInfo(Info{{"CFBundleShortVersionString", std::string("2.0.1")},
                                         {"CFBundleVersion", std::string("77")}},
                                    "0.2.1"),
            ClientVersion("2.0.1", "77"));
  // The version holds a space and the build is a number, not a string, so each gets its own
  // fallback: the given "0.2.1" and "0".
  EXPECT_EQ(ClientVersion::fromInfo(Info{{"CFBundleShortVersionString", std::string("2.0 beta")},
                                         {"CFBundleVersion", 77}},
                                    "0.2.1"),
            ClientVersion("0.2.1", "0"));
  EXPECT_EQ(ClientVersion::fromInfo(std::nullopt, "0.2.1"), ClientVersion("0.2.1", "0"));
}

TEST(ClientVersion, HeaderRoundTripsAndParsesStrictly) {
  const ClientVersion version("1.2.3", "45");
  EXPECT_EQ(version.header(), "1.2.3 (45)");
  EXPECT_EQ(version.description(), "1.2.3 (45)");
  EXPECT_EQ(ClientVersion::fromHeader(version.header()), version);

  // Blanks before the version and extra ones before the parenthesis are tolerated. A blank inside
  // the build, a missing version, an unclosed parenthesis or one within the version gives no
  // value, never a partial one.
  const std::pair<std::string, std::optional<ClientVersion>> cases[] = {
      {"1.2.3  (45)", ClientVersion("1.2.3", "45")},
      {"\t1.2.3 (45)", ClientVersion("1.2.3", "45")},
      {"1.2.3 (4 5)", std::nullopt},
      {"(45)", std::nullopt},
      {"1.2.3 (45", std::nullopt},
      {"1.2(x) (45)", std::nullopt},
      {"1.2.3 ()", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [header, expected] : cases) EXPECT_EQ(ClientVersion::fromHeader(header), expected) << header;
}

TEST(SyncVersion, CurrentComesFromTheBuild) {
  const ClientVersion& current = SyncVersion::current();
  EXPECT_TRUE(ClientVersion::clean(current.version));
  EXPECT_TRUE(ClientVersion::clean(current.build));
  // Equal addresses mean that each call returns the same object, so callers can hold on to the
  // reference.
  EXPECT_EQ(&current, &SyncVersion::current());
}

}  // namespace
}  // namespace quorvel
