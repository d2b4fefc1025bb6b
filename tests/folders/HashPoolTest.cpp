#include "folders/HashPool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "state/SyncError.h"
#include "support/Cancelled.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A file as the walk saw it, added to `list`.
void walked(FileList& list, const std::string& path) {
  const auto values = FolderWalk::valuesOf(path);
  list.add(path, *values->size, *values->modified);
}

// What happens to a file between the walk and its reading decides whether its digest counts.
TEST(HashPool, AFileThatChangedAfterTheWalkGetsNoDigest) {
  test::TempDir dir;
  const struct {
    std::string name;
    std::function<void(const std::string&)> meanwhile;
    HashPool::Outcome::Kind expected;
  } cases[] = {
      {"same.jpg", [](const std::string&) {}, HashPool::Outcome::Kind::hashed},
      {"grown.jpg", [](const std::string& path) { test::writeSized(path, 300, 2); }, HashPool::Outcome::Kind::changed},
      {"touched.jpg", [](const std::string& path) { test::setAge(path, 10); }, HashPool::Outcome::Kind::changed},
      {"gone.jpg", [](const std::string& path) { fs::remove(path); }, HashPool::Outcome::Kind::unreadable},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    test::writeSized(path, 100, 1);
    test::setAge(path, 60);
    FileList list(dir.path());
    walked(list, path);
    const HashPool::File file = list.at(0);
    c.meanwhile(path);
    const HashPool::Outcome outcome = HashPool::hashOne(file, {});
    EXPECT_EQ(outcome.kind, c.expected) << c.name;
    if (c.expected == HashPool::Outcome::Kind::hashed) {
      EXPECT_EQ(outcome.digest(), MediaFiles::sha256(path));
    }
    if (c.expected == HashPool::Outcome::Kind::unreadable) {
      EXPECT_FALSE(outcome.error.empty());
    }
  }
}

// Several readers at once, outcomes in list order, sizes mixed so that they
// finish out of order; the list is longer than the readers' window.
TEST(HashPool, OutcomesComeInListOrder) {
  test::TempDir dir;
  FileList files(dir.path());
  for (int i = 0; i < static_cast<int>(HashPool::window) + 40; ++i) {
    const std::string path = dir / ("IMG_" + std::to_string(i) + ".jpg");
    test::writeSized(path, i % 50 == 0 ? 3'000'000 : 1'000 + i, static_cast<unsigned>(i + 1));
    walked(files, path);
  }
  HashPool pool(files, 3, {});
  for (size_t i = 0; i < files.size(); ++i) {
    const auto outcome = pool.next();
    EXPECT_EQ(outcome.kind, HashPool::Outcome::Kind::hashed);
    EXPECT_EQ(outcome.digest(), MediaFiles::sha256(files.at(i).path)) << files.at(i).path;
  }
}

TEST(HashPool, StoppingRaisesCancelledAndEndsTheReaders) {
  test::TempDir dir;
  FileList files(dir.path());
  for (int i = 0; i < 8; ++i) {
    const std::string path = dir / ("IMG_" + std::to_string(i) + ".jpg");
    test::writeSized(path, 1'000, static_cast<unsigned>(i + 1));
    walked(files, path);
  }
  std::stop_source stop;
  stop.request_stop();
  HashPool pool(files, 2, stop.get_token());
  EXPECT_THROW(pool.next(), Cancelled);
}

// Paths come back whole, also below the root folder itself; a path outside the root is refused.
TEST(FileList, KeepsPathsBelowItsRoot) {
  FileList photos("/home/u/Photos");
  photos.add("/home/u/Photos/a.jpg", 1, 2.5);
  photos.add("/home/u/Photos/2024/b c.jpg", 3, 4);
  EXPECT_EQ(photos.at(0).path, "/home/u/Photos/a.jpg");
  EXPECT_EQ(photos.at(1).path, "/home/u/Photos/2024/b c.jpg");
  EXPECT_EQ(photos.at(1).size, 3);
  EXPECT_EQ(photos.at(0).mtime, 2.5);
  EXPECT_THROW(photos.add("/home/u/PhotosOld/x.jpg", 1, 1), std::logic_error);
  EXPECT_THROW(photos.add("/home/u/Photos", 1, 1), std::logic_error);
  FileList everything("/");
  everything.add("/x.jpg", 1, 1);
  EXPECT_EQ(everything.at(0).path, "/x.jpg");
}

}  // namespace
}  // namespace quorvel
