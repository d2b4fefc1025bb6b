// The path helpers under the state, the folders and the token stores, on a real file system.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/Paths.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// Follows links, as stat does. A path that cannot be examined gives 0, so a folder that was never
// made fails a comparison with 0700. The mask drops the file type and keeps the permission,
// setuid, setgid and sticky bits.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// The root is its own parent, with one slash or two, while a bare relative name has an empty
// parent rather than ".".
TEST(ParentPath, IsLexicalAndIgnoresTrailingSlashes) {
  const struct {
    std::string path;
    std::string parent;
  } cases[] = {
      {"/home/ana/Pictures", "/home/ana"},
      {"/home/ana/Pictures/", "/home/ana"},
      {"/home/ana/Pictures//", "/home/ana"},
      {"/home", "/"},
      {"/", "/"},
      {"//", "/"},
      {"Pictures/2024", "Pictures"},
      {"Pictures", ""},
      {"", ""},
      {"/a/b/..", "/a/b"},  // lexical: ".." is a name like any other here
  };
  for (const auto& c : cases) EXPECT_EQ(parentPath(c.path), c.parent) << c.path;
}

TEST(ShortPath, WritesTheHomeFolderAsATildeOnlyAtAComponentBoundary) {
  ScopedEnvironment home("HOME", "/home/ana");
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"/home/ana", "~"},
      {"/home/ana/Pictures", "~/Pictures"},
      {"/home/anabel/Pictures", "/home/anabel/Pictures"},  // another user whose name starts the same
      {"/srv/home/ana", "/srv/home/ana"},
      {"/home", "/home"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortPath(c.path), c.shown) << c.path;
}

// With this HOME every absolute path starts with the home folder, so a bare prefix replacement
// would turn /srv/photos into ~srv/photos.
TEST(ShortPath, AHomeAtTheRootShortensNothing) {
  ScopedEnvironment home("HOME", "/");
  EXPECT_EQ(shortPath("/srv/photos"), "/srv/photos");
}

TEST(HomeDirectory, IsHomeElseThePasswordDatabasesEntry) {
  // The expected folder belongs to whichever account runs the test, so its entry must exist before
  // pw_dir is read.
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  {
    ScopedEnvironment home("HOME", "/somewhere/else");
    EXPECT_EQ(homeDirectory(), "/somewhere/else");
  }
  // The optional without a value stands for HOME not being set at all; it and the empty string
  // must both fall back to pw_dir.
  for (const std::optional<std::string>& unusable : {std::optional<std::string>(""), std::optional<std::string>()}) {
    ScopedEnvironment home("HOME", unusable);
    EXPECT_EQ(homeDirectory(), entry->pw_dir) << (unusable ? "empty HOME" : "no HOME");
  }
}

TEST(MakeDirectories, MakesEveryMissingFolderWithTheModeAndLeavesExistingOnesAlone) {
  TempDir dir;
  // 0755 differs from the mode asked for below, so the later check can tell whether the existing
  // folder was changed.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  makeDirectories(dir / "a/b/c/", 0700);
  for (const char* made : {"a", "a/b", "a/b/c"}) EXPECT_EQ(modeOf(dir / made), 0700u) << made;
  EXPECT_EQ(modeOf(dir.path()), 0755u) << "an existing parent is not made private behind the user's back";

  makeDirectories(dir / "a/b/c", 0700);  // already there: nothing to do
  makeDirectories(dir / "a/missing/../d", 0700);
  EXPECT_TRUE(fs::is_directory(dir / "a/d"));
  // An empty path names no folder to make: the call must return without throwing.
  makeDirectories("", 0700);
}

TEST(MakeDirectories, FollowsALinkToAFolder) {
  TempDir dir;
  fs::create_directory(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "link");
  makeDirectories(dir / "link/state", 0700);
  EXPECT_TRUE(fs::is_directory(dir / "elsewhere/state"));
}

TEST(MakeDirectories, RefusesWhatIsNotAFolder) {
  TempDir dir;
  writeFile(dir / "file", "x");
  // The link exists although its target does not, so mkdir on it fails with EEXIST, which alone
  // does not prove that a folder is there.
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  const struct {
    std::string name;
    std::string path;
  } cases[] = {
      {"a file in the way", dir / "file"},
      {"a file in the way of a parent", dir / "file/state"},
      {"a link to nothing", dir / "dangling"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(makeDirectories(c.path, 0700), fs::filesystem_error) << c.name;
  }
  // A refusal must also leave no trace: the file keeps its content and the link's target is not
  // created.
  EXPECT_EQ(readFile(dir / "file"), "x");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

}  // namespace
}  // namespace quorvel::test
