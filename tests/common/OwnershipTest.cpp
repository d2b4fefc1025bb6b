// Whether a file or folder is the user's own to trust: its owner and who may write it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/Ownership.h"
#include "support/TempDir.h"

namespace quorvel::test {
namespace {

using Problem = Ownership::Problem;
constexpr uid_t kNobody = 65534;

TEST(Ownership, TheOwnerAndWhoMayWriteDecide) {
  if (::geteuid() != 0 || ::getegid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  // Root's primary group is "root", with no other member: its private group.
  const struct {
    std::string name;
    bool folder;
    mode_t mode;
    uid_t owner;
    gid_t group;
    std::optional<Problem> problem;
  } cases[] = {
      {"a private file", false, 0600, 0, 0, std::nullopt},
      {"a file others may read", false, 0644, 0, 0, std::nullopt},
      {"group write for the user's private group (umask 002)", false, 0664, 0, 0, std::nullopt},
      {"group write for another group", false, 0664, 0, kNobody, Problem::writableByOthers},
      {"writable by others", false, 0602, 0, 0, Problem::writableByOthers},
      {"a private folder", true, 0700, 0, 0, std::nullopt},
      {"a folder open to everyone, like /tmp", true, 01777, 0, 0, Problem::writableByOthers},
      {"another user's private file", false, 0600, kNobody, kNobody, Problem::ownedByAnother},
      {"another user's file in the user's group", false, 0644, kNobody, 0, Problem::ownedByAnother},
      {"another user's folder open to everyone", true, 01777, kNobody, kNobody, Problem::ownedByAnother},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir / "it";
    if (c.folder) ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    else writeFile(path, "x");
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0) << c.name;
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0) << c.name;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(Ownership::problem(info), c.problem) << c.name;
    EXPECT_EQ(Ownership::refusal(path, "fix it").has_value(), c.problem.has_value()) << c.name;
  }
}

TEST(Ownership, TheLineNamesThePathAndTheFix) {
  EXPECT_EQ(Ownership::refusal(Problem::ownedByAnother, "/srv/x", "use a folder of your own"),
            "/srv/x is owned by another user; use a folder of your own");
  EXPECT_EQ(Ownership::refusal(Problem::writableByOthers, "/srv/x", "unused"),
            "/srv/x is writable by others; chmod go-w /srv/x");
}

TEST(Ownership, ALinkIsJudgedByWhatItLeadsToAndNothingThereIsNoRefusal) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  TempDir dir;
  writeFile(dir / "theirs", "x");
  ASSERT_EQ(::chown((dir / "theirs").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::symlink((dir / "theirs").c_str(), (dir / "link").c_str()), 0);
  EXPECT_EQ(Ownership::refusal(dir / "link", "fix"), dir / "link" + " is owned by another user; fix");
  EXPECT_EQ(Ownership::refusal(dir / "missing", "fix"), std::nullopt);
}

}  // namespace
}  // namespace quorvel::test
