// The patterns of .quorvelignore, read as gitignore reads its own: the
// documentation's examples, nested files, taking back, folders only.
#include "folders/IgnoreRules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace quorvel {
namespace {

// `part` `count` times over, with `between` between them.
std::string repeated(const std::string& part, int count, const std::string& between = {}) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? between : "") + part;
  return text;
}

TEST(IgnoreRules, GlobsAsGitignoreMatchesThem) {
  // Patterns that make a matcher that goes back to every star take for ever.
  const std::string manyStars = repeated("*a", 16) + "*b";
  const std::string manyFolders = repeated("**/a", 16, "/") + "/b";
  const struct {
    std::string pattern;
    std::string path;
    bool matches;
  } cases[] = {
      {"*.tmp", "a.tmp", true},
      {"*.tmp", "a.tmp.jpg", false},
      {"*", "a/b", false},  // one star stays within a name
      {"a*b", "a/b", false},
      {"IMG_????.jpg", "IMG_0001.jpg", true},
      {"IMG_????.jpg", "IMG_01.jpg", false},
      {"?", "/", false},
      {"[abc].jpg", "b.jpg", true},
      {"[abc].jpg", "d.jpg", false},
      {"[!abc].jpg", "d.jpg", true},
      {"[^abc].jpg", "a.jpg", false},
      {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},
      {"[]a]", "]", true},
      {"[a-]", "-", true},
      {"[/]", "/", false},
      {"[abc", "[abc", true},  // no closing bracket: the characters themselves
      {"\\*.jpg", "*.jpg", true},
      {"\\*.jpg", "a.jpg", false},
      {"**/foo", "foo", true},
      {"**/foo", "a/b/foo", true},
      {"**/foo/bar", "x/foo/bar", true},
      {"abc/**", "abc/d/e.jpg", true},
      {"abc/**", "abc", false},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "a/xb", false},
      {"a**b", "a/b", false},  // not a whole name: two stars are one
      {"a**b", "axxb", true},
      // A star takes up as much as it must, the last one first.
      {"*.jpg", "a.jpg.jpg", true},
      {"a*b*c", "abXbYc", true},
      {"a*b*c", "abcb", false},
      {"*[0-9]", "IMG_2024", true},
      {"*[!0-9]", "IMG_2024", false},
      {"*\\*", "a*", true},
      {"a\\", "a\\", true},  // a "\" at the end stands for itself
      {manyStars, std::string(120, 'a'), false},
      {manyStars, std::string(119, 'a') + "b", true},
      {manyStars, repeated("a", 60) + "/" + repeated("a", 59) + "b", false},
      // "**/" takes up whole names, the last one first.
      {"**/a*b", "x/ab", true},
      {"**/a*b", "a/b", false},
      {"a/**/b*c", "a/x/bc/bzc", true},
      {"**/x/**/y", "a/x/b/y", true},
      {"**/x/**/y", "a/x/b/x/c/z", false},
      {manyFolders, repeated("a", 60, "/"), false},
      {manyFolders, repeated("a", 59, "/") + "/b", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IgnoreRules::globMatches(c.pattern, c.path, true), c.matches) << c.pattern << " ~ " << c.path;
  }
}

// The examples of gitignore's documentation, and what a user writes.
TEST(IgnoreRules, WhatOneFileLeavesOut) {
  const struct {
    const char* file;
    const char* path;
    bool isFolder;
    bool leftOut;
  } cases[] = {
      {"hello.*", "hello.jpg", false, true},
      {"hello.*", "deep/er/hello.mov", false, true},
      // A trailing "/" is for folders only.
      {"foo/", "foo", true, true},
      {"foo/", "foo", false, false},
      {"foo/", "a/foo", true, true},
      // A "/" at the start or in the middle anchors to the file's folder.
      {"doc/frotz", "doc/frotz", true, true},
      {"doc/frotz", "a/doc/frotz", true, false},
      {"/doc/frotz", "doc/frotz", false, true},
      {"/exports", "exports", true, true},
      {"/exports", "trip/exports", true, false},
      {"frotz/", "a/frotz", true, true},
      {"foo/*", "foo/test.jpg", false, true},
      {"foo/*", "foo/bar", true, true},
      {"foo/*", "foo/bar/hello.jpg", false, false},  // by itself: the walk never enters foo/bar
      // The last pattern that matches decides.
      {"*.jpg\n!keep.jpg", "keep.jpg", false, false},
      {"*.jpg\n!keep.jpg", "other.jpg", false, true},
      {"!keep.jpg\n*.jpg", "keep.jpg", false, true},
      // Comments, blanks and escapes.
      {"# a.jpg\n\n", "# a.jpg", false, false},
      {"\\#a.jpg", "#a.jpg", false, true},
      {"\\!a.jpg", "!a.jpg", false, true},
      {"a.jpg   ", "a.jpg", false, true},
      {"a.jpg\\ ", "a.jpg ", false, true},
      {"a.jpg\r\n", "a.jpg", false, true},
      {"/", "anything", false, false},
  };
  for (const auto& c : cases) {
    const auto verdict = IgnoreRules::parse(c.file).verdict(c.path, c.isFolder);
    EXPECT_EQ(verdict.value_or(false), c.leftOut) << "\"" << c.file << "\" on " << c.path;
  }
}

// A pattern file is read up to its limit in whole lines, and its lines up to
// theirs; what is not read is told, naming the file.
TEST(IgnoreRules, APatternFileIsReadInWholeLinesWithinItsLimits) {
  test::TempDir root;
  std::string text = "*.jpg\n";
  text += std::string(IgnoreRules::kLongestLine - 4, '*') + ".png\n";  // as long as a line may be
  text += std::string(IgnoreRules::kLongestLine - 3, '*') + ".mov\n";  // a byte longer: skipped
  while (text.size() + 1000 < IgnoreRules::kLargestFile - 1) text += "#" + std::string(998, '-') + "\n";
  text += std::string(IgnoreRules::kLargestFile - 2 - text.size(), '#') + "\n";
  // Cut at the limit, this line would be "*", which leaves out everything.
  text += "*.heic\n";
  ASSERT_EQ(text[IgnoreRules::kLargestFile - 1], '*');
  test::writeFile(root / ".quorvelignore", text);

  std::vector<std::string> told;
  const auto rules = IgnoreRules::load(root.path(), "", [&](const std::string& file, const std::string& why) {
    told.push_back(file + ": " + why);
  });
  const std::string file = root / ".quorvelignore";
  EXPECT_EQ(told, (std::vector<std::string>{file + ": larger than 64 KiB: only the lines in its first 64 KiB are read",
                                            file + ": line 3 is longer than 4096 bytes, skipped"}));
  const std::pair<const char*, bool> cases[] = {
      {"a.jpg", true}, {"b.png", true}, {"c.mov", false}, {"d.heic", false}};
  for (const auto& [path, leftOut] : cases) EXPECT_EQ(rules.verdict(path, false).value_or(false), leftOut) << path;
}

// Files in several folders: the deeper decides first; nothing below a folder
// that is left out comes back; patterns apply only below their own folder.
TEST(IgnoreRules, FilesInNestedFoldersOnTheDisk) {
  test::TempDir root;
  test::writeFile(root / ".quorvelignore", "*.tmp\nexports/\n/cache\n");
  test::writeFile(root / "trip/.quorvelignore", "!keep.tmp\nraw/**\n");
  test::writeFile(root / "trip/day/.quorvelignore", "*.jpg\n");
  test::writeFile(root / "other/.quorvelignore", "!exports/\n");
  // The pattern that leaves a path out, "FOLDER:LINE PATTERN at MATCHED"; empty for a path kept.
  const struct {
    const char* path;
    bool isFolder;
    const char* by;
  } cases[] = {
      {"a.tmp", false, ":1 *.tmp at a.tmp"},
      {"trip/keep.tmp", false, ""},  // taken back by the deeper file
      {"trip/other.tmp", false, ":1 *.tmp at trip/other.tmp"},
      {"keep.tmp", false, ":1 *.tmp at keep.tmp"},  // the taking back is only below trip/
      {"exports/a.jpg", false, ":2 exports/ at exports"},  // inside a folder left out
      {"trip/exports/a.jpg", false, ":2 exports/ at trip/exports"},
      {"other/exports/a.jpg", false, ""},
      {"cache/a.jpg", false, ":3 /cache at cache"},
      {"trip/cache/a.jpg", false, ""},  // /cache is the top folder's only
      {"trip/raw/x/a.jpg", false, "trip:2 raw/** at trip/raw/x"},
      {"trip/day/a.jpg", false, "trip/day:1 *.jpg at trip/day/a.jpg"},
      {"trip/a.jpg", false, ""},
      {"trip/day/a.mov", false, ""},
  };
  for (const auto& c : cases) {
    const auto by = IgnoreChain::leftOutBy(root.path(), c.path, c.isFolder);
    const std::string said =
        by ? by->folder + ":" + std::to_string(by->line) + " " + by->pattern + " at " + by->path : "";
    EXPECT_EQ(said, c.by) << c.path;
    EXPECT_EQ(IgnoreChain::leftOut(root.path(), c.path, c.isFolder), !said.empty()) << c.path;
  }
}

}  // namespace
}  // namespace quorvel
