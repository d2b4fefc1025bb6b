#include "folders/HashPool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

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
  list.add(path, *values->size, *values->modified, values->id);
}

// Puts what `make` creates in the place of `path`, by a rename, as another
// user of a shared folder can.
void renameOver(const std::string& path, const std::function<void(const std::string&)>& make) {
  make(path + ".new");
  fs::rename(path + ".new", path);
}

// What happens to a file between the walk and its reading decides whether its digest counts.
TEST(HashPool, AFileThatChangedAfterTheWalkGetsNoDigest) {
  test::TempDir dir;
  const std::string folder = dir / "photos";
  // Outside the folder and given the size and time of the file the walk saw:
  // what a link swapped in leads to, never to be read.
  const std::string outside = dir / "private/a.jpg";
  const auto outsideLike = [&](const std::string& path) {
    test::writeSized(outside, 100, 9);
    fs::last_write_time(outside, fs::last_write_time(path));
  };
  using Kind = HashPool::Outcome::Kind;
  const struct {
    std::string name;
    std::function<void(const std::string&)> meanwhile;
    Kind expected;
  } cases[] = {
      {"same.jpg", [](const std::string&) {}, Kind::hashed},
      {"grown.jpg", [](const std::string& path) { test::writeSized(path, 300, 2); }, Kind::changed},
      {"touched.jpg", [](const std::string& path) { test::setAge(path, 10); }, Kind::changed},
      {"gone.jpg", [](const std::string& path) { fs::remove(path); }, Kind::unreadable},
      {"linked.jpg",
       [&](const std::string& path) {
         outsideLike(path);
         renameOver(path, [&](const std::string& made) { fs::create_symlink(outside, made); });
       },
       Kind::changed},
      {"linked-folder/a.jpg",
       [&](const std::string& path) {
         outsideLike(path);
         fs::rename(folder + "/linked-folder", dir / "away");
         fs::create_directory_symlink(dir / "private", folder + "/linked-folder");
       },
       Kind::changed},
      {"copied-over.jpg",
       [&](const std::string& path) {
         outsideLike(path);
         renameOver(path, [&](const std::string& made) {
           fs::copy_file(outside, made);
           fs::last_write_time(made, fs::last_write_time(path));
         });
       },
       Kind::changed},
      {"fifo.jpg",
       [](const std::string& path) {
         renameOver(path, [](const std::string& made) { ASSERT_EQ(::mkfifo(made.c_str(), 0600), 0); });
       },
       Kind::changed},
  };
  fs::create_directories(folder);
  const FolderRoot root(folder);
  for (const auto& c : cases) {
    const std::string path = folder + "/" + c.name;
    test::writeSized(path, 100, 1);
    test::setAge(path, 60);
    FileList list(folder);
    walked(list, path);
    const HashPool::File file = list.at(0);
    c.meanwhile(path);
    const HashPool::Outcome outcome = HashPool::hashOne(root, file, {});
    EXPECT_EQ(outcome.kind, c.expected) << c.name;
    if (c.expected == Kind::hashed) {
      EXPECT_EQ(outcome.digest(), MediaFiles::sha256(path));
    }
    if (c.expected == Kind::unreadable) {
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
  const FolderRoot root(dir.path());
  HashPool pool(files, root, 3, {});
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
  const FolderRoot root(dir.path());
  HashPool pool(files, root, 2, stop.get_token());
  EXPECT_THROW(pool.next(), Cancelled);
}

// Paths come back whole, also below the root folder itself; a path outside the root is refused.
TEST(FileList, KeepsPathsBelowItsRoot) {
  FileList photos("/home/u/Photos");
  photos.add("/home/u/Photos/a.jpg", 1, 2.5, {7, 8});
  photos.add("/home/u/Photos/2024/b c.jpg", 3, 4, {7, 9});
  EXPECT_EQ(photos.at(0).path, "/home/u/Photos/a.jpg");
  EXPECT_EQ(photos.at(1).path, "/home/u/Photos/2024/b c.jpg");
  EXPECT_EQ(photos.at(1).size, 3);
  EXPECT_EQ(photos.at(0).mtime, 2.5);
  EXPECT_EQ(photos.at(1).id, (FileId{7, 9}));
  EXPECT_THROW(photos.add("/home/u/PhotosOld/x.jpg", 1, 1, {}), std::logic_error);
  EXPECT_THROW(photos.add("/home/u/Photos", 1, 1, {}), std::logic_error);
  FileList everything("/");
  everything.add("/x.jpg", 1, 1, {});
  EXPECT_EQ(everything.at(0).path, "/x.jpg");
}

}  // namespace
}  // namespace quorvel
