// The patterns of .quorvelignore, read as gitignore reads its own: the
// documentation's examples, nested files, taking back, folders only.
#include "folders/IgnoreRules.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace quorvel {
namespace {

TEST(IgnoreRules, GlobsAsGitignoreMatchesThem) {
  const struct {
    const char* pattern;
    const char* path;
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

// Files in several folders: the deeper decides first; nothing below a folder
// that is left out comes back; patterns apply only below their own folder.
TEST(IgnoreRules, FilesInNestedFoldersOnTheDisk) {
  test::TempDir root;
  test::writeFile(root / ".quorvelignore", "*.tmp\nexports/\n/cache\n");
  test::writeFile(root / "trip/.quorvelignore", "!keep.tmp\nraw/**\n");
  test::writeFile(root / "trip/day/.quorvelignore", "*.jpg\n");
  test::writeFile(root / "other/.quorvelignore", "!exports/\n");
  const struct {
    const char* path;
    bool isFolder;
    bool leftOut;
  } cases[] = {
      {"a.tmp", false, true},
      {"trip/keep.tmp", false, false},  // taken back by the deeper file
      {"trip/other.tmp", false, true},
      {"keep.tmp", false, true},        // the taking back is only below trip/
      {"exports/a.jpg", false, true},   // inside a folder left out
      {"trip/exports/a.jpg", false, true},
      {"other/exports/a.jpg", false, false},
      {"cache/a.jpg", false, true},
      {"trip/cache/a.jpg", false, false},  // /cache is the top folder's only
      {"trip/raw/x/a.jpg", false, true},
      {"trip/day/a.jpg", false, true},
      {"trip/a.jpg", false, false},
      {"trip/day/a.mov", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IgnoreChain::leftOut(root.path(), c.path, c.isFolder), c.leftOut) << c.path;
  }
}

}  // namespace
}  // namespace quorvel
