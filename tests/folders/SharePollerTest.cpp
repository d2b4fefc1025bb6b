#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "folders/SharePoller.h"
#include "support/Eventually.h"
#include "support/Files.h"
#include "support/ForkedChild.h"
#include "support/FuseMount.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Looks until a look reports `expected` (the mount's attributes may be cached
// a moment), at most a few seconds.
bool looksShow(SharePoller& poller, const ChangedFolders& expected) {
  return test::eventually([&] { return poller.look() == expected; }, 5s);
}

// A folder shown through a FUSE mount: what is written on the other side
// reaches the poller through directory times, a new sub-folder and what is
// written in it included.
TEST(SharePoller, SeesWhatIsWrittenBehindAFuseMount) {
  test::TempDir dir;
  const std::string source = dir / "source";
  const std::string share = dir / "share";
  const std::string local = dir / "local";
  fs::create_directories(source + "/old/deep");
  fs::create_directories(local);
  const int failedStep = test::withShare(
      source, share, dir / "bindfs.log",
      [&] {
        std::vector<std::string> lines;
        SharePoller poller({share, local}, {}, 60, [&](const std::string& line) { lines.push_back(line); });
        const auto step = [](bool done, int number) {
          if (!done) ::_exit(number);
        };
        step(poller.look().empty(), 2);  // the first look learns the tree
        step(lines.size() == 1 && lines[0].find("looked at every 60 s") != std::string::npos, 3);
        test::writeSized(local + "/a.jpg", 10);
        step(poller.look().empty(), 4);  // a local folder is left to inotify
        // Only the folder written in is listed.
        test::writeSized(source + "/old/deep/b.jpg", 10);
        step(looksShow(poller, {{share, FolderChanges{false, {share + "/old/deep"}, {}}}}), 5);
        step(poller.look().empty(), 6);
        // A new folder is read with all below it.
        fs::create_directories(source + "/new/inner");
        step(looksShow(poller, {{share, FolderChanges{false, {share}, {share + "/new"}}}}), 7);
        test::writeSized(source + "/new/inner/c.jpg", 10);
        step(looksShow(poller, {{share, FolderChanges{false, {share + "/new/inner"}, {}}}}), 8);  // learned
        fs::remove_all(source + "/old");
        step(looksShow(poller, {{share, FolderChanges{false, {share}, {}}}}), 9);
        step(poller.look().empty(), 10);
      },
      60s);
  if (failedStep == test::kShareNotAllowed) GTEST_SKIP() << "no FUSE mount here (bindfs, /dev/fuse, or mounting not allowed)";
  EXPECT_EQ(failedStep, 0) << "the step that failed (see the test)";
}

}  // namespace
}  // namespace quorvel
