#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "folders/FolderWatcher.h"
#include "support/Eventually.h"
#include "support/Files.h"
#include "support/ForkedChild.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Roots = std::set<std::string>;

// The waits that expect silence, 300 ms and longer, have to outlast this. With a larger value they
// could pass merely because a batch was still on its way.
constexpr double kLatency = 0.1;

// Collects the batches a watcher delivers.
class Batches {
 public:
  FolderWatcher::OnChange receiver() {
    return [this](const ChangedFolders& changes) {
      char name[16] = {};
      pthread_getname_np(pthread_self(), name, sizeof name);
      std::lock_guard hold(mutex_);
      threadName_ = name;
      batches_.push_back(changes);
      arrived_.notify_all();
    };
  }

  // The next batch, or none within `timeout`.
  std::optional<ChangedFolders> nextChanges(std::chrono::milliseconds timeout = 3s) {
    std::unique_lock hold(mutex_);
    if (!arrived_.wait_for(hold, timeout, [&] { return !batches_.empty(); })) return std::nullopt;
    ChangedFolders changes = batches_.front();
    batches_.pop_front();
    return changes;
  }
  // The roots of the next batch, or none within `timeout`.
  std::optional<Roots> next(std::chrono::milliseconds timeout = 3s) {
    const auto changes = nextChanges(timeout);
    if (!changes) return std::nullopt;
    Roots roots;
    for (const auto& [root, under] : *changes) roots.insert(root);
    return roots;
  }

  // The thread of the latest delivery; empty before the first one.
  std::string threadName() {
    std::lock_guard hold(mutex_);
    return threadName_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<ChangedFolders> batches_;
  std::string threadName_;
};

// A watcher is a local of the test body and is destroyed before these members, so it can still
// deliver into `batches` while it shuts down.
class FolderWatcherTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  Batches batches;

  std::string folder(const std::string& name) {
    fs::create_directories(dir / name);
    return dir / name;
  }
};

TEST_F(FolderWatcherTest, WithoutRootsNothingStarts) {
  FolderWatcher watcher({}, batches.receiver(), kLatency);
  watcher.start();
  EXPECT_EQ(watcher.watchCount(), 0u);
  EXPECT_FALSE(batches.next(300ms));
}

TEST_F(FolderWatcherTest, ChangeBelowARootIsDeliveredAsThatRoot) {
  const std::string a = folder("a");
  const std::string b = folder("b");
  // These folders exist before start(), so the watcher has to find them itself; no event announces
  // them.
  fs::create_directories(a + "/2024/06");
  FolderWatcher watcher({a, b}, batches.receiver(), kLatency);
  watcher.start();
  test::writeFile(a + "/2024/06/IMG_1.jpg", "x");
  // The batch names the root and not the changed file, and b, where nothing happened, is absent.
  EXPECT_EQ(batches.next(), Roots{a});
  EXPECT_EQ(batches.threadName(), "q.sync.fsevents");
}

TEST_F(FolderWatcherTest, ABurstIsCoalescedIntoOneBatchForBothRoots) {
  const std::string a = folder("a");
  const std::string b = folder("b");
  // A longer latency than in the other tests gives all 21 writes time to fall into one batch. The
  // 700 ms wait at the end outlasts it and would show a second one.
  FolderWatcher watcher({a, b}, batches.receiver(), 0.5);
  watcher.start();
  for (int i = 0; i < 20; ++i) test::writeFile(a + "/" + std::to_string(i) + ".jpg", "x");
  test::writeFile(b + "/one.jpg", "x");
  EXPECT_EQ(batches.next(), (Roots{a, b}));
  EXPECT_FALSE(batches.next(700ms));
}

TEST_F(FolderWatcherTest, RootReachedThroughALinkIsDeliveredInItsOwnForm) {
  const std::string real = folder("volumes/card");
  const std::string link = dir / "card-link";
  fs::create_directory_symlink(real, link);
  FolderWatcher watcher({link}, batches.receiver(), kLatency);
  watcher.start();
  // Written through the real path, which does not contain the link's name; the batch must still
  // carry the root as it was given to the watcher.
  test::writeFile(real + "/a.jpg", "x");
  EXPECT_EQ(batches.next(), Roots{link});
}

// "card" is a prefix of "card-backup" as a string, so a root has to be matched by whole names.
TEST_F(FolderWatcherTest, SiblingWithALongerNameIsNotTheRoot) {
  const std::string card = folder("card");
  const std::string backup = folder("card-backup");
  FolderWatcher watcher({card, backup}, batches.receiver(), kLatency);
  watcher.start();
  test::writeFile(backup + "/a.jpg", "x");
  EXPECT_EQ(batches.next(), Roots{backup});
}

TEST_F(FolderWatcherTest, RootRenamedOrDeletedIsReported) {
  const std::string moved = folder("moved");
  const std::string deleted = folder("deleted");
  FolderWatcher watcher({moved, deleted}, batches.receiver(), kLatency);
  watcher.start();
  fs::rename(moved, dir / "elsewhere");
  // Taken before the deletion below, so that the two roots do not end up in one batch.
  EXPECT_EQ(batches.next(), Roots{moved});
  fs::remove(deleted);
  EXPECT_EQ(batches.next(), Roots{deleted});
}

TEST_F(FolderWatcherTest, NewSubfoldersAreWatchedAndGoneOnesDropped) {
  const std::string root = folder("root");
  fs::create_directories(root + "/keep");
  fs::create_directories(root + "/.hidden");
  FolderWatcher watcher({root}, batches.receiver(), kLatency);
  watcher.start();
  EXPECT_EQ(watcher.watchCount(), 2u) << "root and keep; hidden folders are not watched";

  fs::create_directories(root + "/new/deeper");
  EXPECT_EQ(batches.next(), Roots{root});
  // root, keep, new and new/deeper. The count is read after the batch, when the watcher has dealt
  // with the new folders.
  EXPECT_EQ(watcher.watchCount(), 4u);
  // deeper was made right after new, possibly before new was watched, so a new folder has to be
  // searched for subfolders as well.
  test::writeFile(root + "/new/deeper/a.jpg", "x");
  EXPECT_EQ(batches.next(), Roots{root});

  fs::rename(root + "/new", root + "/renamed");
  EXPECT_EQ(batches.next(), Roots{root});
  // A rename within the tree changes no count, but the folder and what lies below it must be
  // followed under the new path.
  EXPECT_EQ(watcher.watchCount(), 4u);
  test::writeFile(root + "/renamed/deeper/b.jpg", "x");
  EXPECT_EQ(batches.next(), Roots{root});

  fs::rename(root + "/renamed", dir / "outside");
  EXPECT_EQ(batches.next(), Roots{root});
  // renamed and its deeper are both gone from the tree: 4 less 2 leaves root and keep.
  EXPECT_EQ(watcher.watchCount(), 2u);
  test::writeFile(dir / "outside/deeper/c.jpg", "x");
  EXPECT_FALSE(batches.next(400ms)) << "a folder moved out of the tree is no longer watched";

  fs::remove_all(root + "/keep");
  EXPECT_EQ(batches.next(), Roots{root});
  EXPECT_EQ(watcher.watchCount(), 1u);
}

// What the .quorvelignore files leave out is neither watched nor a change; a
// change of the patterns is, and the folders they no longer leave out are watched.
TEST_F(FolderWatcherTest, WhatTheIgnorePatternsLeaveOutIsNeitherWatchedNorAChange) {
  const std::string root = folder("root");
  fs::create_directories(root + "/cache/deep");
  fs::create_directories(root + "/photos");
  // "cache/" has no slash before its end, so it applies at any depth and also leaves out
  // photos/cache, created later.
  test::writeFile(root + "/.quorvelignore", "cache/\n*.tmp\n");
  FolderWatcher watcher({root}, batches.receiver(), kLatency);
  watcher.start();
  EXPECT_EQ(watcher.watchCount(), 2u) << "root and photos";

  test::writeFile(root + "/photos/edit.tmp", "x");
  fs::create_directories(root + "/photos/cache");
  EXPECT_FALSE(batches.next(400ms));
  EXPECT_EQ(watcher.watchCount(), 2u);

  // The pattern file has a hidden name itself, yet a change to it has to be noticed.
  test::writeFile(root + "/.quorvelignore", "*.tmp\n");
  EXPECT_EQ(batches.next(), Roots{root});
  EXPECT_EQ(watcher.watchCount(), 5u) << "cache, cache/deep and photos/cache too";
  test::writeFile(root + "/cache/deep/a.jpg", "x");
  EXPECT_EQ(batches.next(), Roots{root});
}

TEST_F(FolderWatcherTest, StopIsIdempotentAndRestartable) {
  const std::string root = folder("root");
  FolderWatcher watcher({root}, batches.receiver(), kLatency);
  // Stopping a watcher that was never started must do no harm.
  watcher.stop();
  watcher.start();
  watcher.stop();
  watcher.stop();
  test::writeFile(root + "/a.jpg", "x");
  EXPECT_FALSE(batches.next(300ms)) << "nothing is delivered after stop";
  watcher.start();
  test::writeFile(root + "/b.jpg", "x");
  EXPECT_EQ(batches.next(), Roots{root});
  { FolderWatcher neverStarted({root}, batches.receiver(), kLatency); }
}

// The watcher's log lines, written from its thread.
class Lines {
 public:
  // Like Batches::receiver, this keeps a pointer to the object, so the tests declare their Lines
  // before the watcher.
  LogFunction receiver() {
    return [this](const std::string& line) {
      std::lock_guard hold(mutex_);
      lines_.push_back(line);
    };
  }
  // Counts lines, not occurrences: a line that contains `part` twice counts once.
  int64_t countContaining(const std::string& part) {
    std::lock_guard hold(mutex_);
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST_F(FolderWatcherTest, ARootDeletedAndCreatedAgainIsWatchedAgain) {
  const std::string root = folder("volume/card");
  Lines lines;
  FolderWatcher watcher({root}, batches.receiver(), kLatency, lines.receiver());
  watcher.start();

  fs::remove_all(dir / "volume");
  EXPECT_EQ(batches.next(), Roots{root});
  EXPECT_EQ(lines.countContaining("card: not there"), 1);
  // Back in two steps: the parent first (then the parent is what is watched), then the folder.
  fs::create_directory(dir / "volume");
  EXPECT_FALSE(batches.next(400ms)) << "the parent's return alone is no change of the root";
  fs::create_directory(root);
  EXPECT_EQ(batches.nextChanges(), wholeFolders({root})) << "its return is a change: a pass reads it whole";
  EXPECT_EQ(lines.countContaining("card: back"), 1);

  test::writeFile(root + "/IMG_1.jpg", "x");
  EXPECT_EQ(batches.next(), Roots{root});
  fs::create_directories(root + "/2026/12");
  EXPECT_EQ(batches.next(), Roots{root});
  test::writeFile(root + "/2026/12/IMG_2.jpg", "x");
  EXPECT_EQ(batches.next(), Roots{root}) << "its new sub-folders are watched too";
  EXPECT_EQ(lines.countContaining("not there"), 1) << "said once";
}

TEST_F(FolderWatcherTest, ARootMissingAtTheStartIsWatchedWhenItComes) {
  const std::string root = dir / "later";
  Lines lines;
  FolderWatcher watcher({root}, batches.receiver(), kLatency, lines.receiver());
  watcher.start();
  // No wait here either: a missing root has to be logged by the time start() returns.
  EXPECT_EQ(lines.countContaining("later: not there"), 1);
  // Appears in the same parent and begins with the root's name, but is not the root.
  fs::create_directory(dir / "later-not");
  EXPECT_FALSE(batches.next(400ms));
  fs::create_directory(root);
  EXPECT_EQ(batches.next(), Roots{root});
  test::writeFile(root + "/a.jpg", "x");
  EXPECT_EQ(batches.next(), Roots{root});
}

// Runs `body` in a child with mounts of its own, so that nothing it mounts
// outlives it or shows outside it; false when the system does not allow it.
bool inPrivateMounts(const std::function<int()>& body, int& exitCode) {
  // `body` must not return this value, or its result would be taken for a refusal.
  constexpr int kNotAllowed = 77;
  // The child leaves through _exit, so it runs neither exit handlers nor the destructors of
  // objects that the fork copied from the parent.
  exitCode = test::runInChild(
      [&] {
        // A new mount namespace begins with copies of the parent's mounts, which may still be
        // shared with it. Making everything below "/" private keeps later mounts from spreading
        // back.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
          ::_exit(kNotAllowed);
        }
        ::_exit(body());
      },
      30s);
  return exitCode != kNotAllowed;
}

// A watched folder that a disk is mounted on and taken off again, like a NAS
// share or a card: each change is a change of the root, and what is written
// into the folder that is there at the time is seen.
TEST_F(FolderWatcherTest, AFileSystemMountedOnAWatchedFolderAndTakenOffIsFollowed) {
  const std::string root = folder("share");
  int failedStep = 0;
  const bool allowed = inPrivateMounts(
      [&] {
        Batches seen;
        FolderWatcher watcher({root}, seen.receiver(), kLatency);
        watcher.start();
        const std::vector<std::function<bool()>> steps = {
            [&] { return ::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=1m") == 0; },
            [&] { return seen.nextChanges() == wholeFolders({root}); },
            [&] { return test::writeFile(root + "/on-the-disk.jpg", "x"), seen.next() == Roots{root}; },
            [&] { return ::umount(root.c_str()) == 0; },
            [&] { return seen.next() == Roots{root}; },
            [&] { return ::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=1m") == 0; },
            [&] { return seen.next() == Roots{root}; },
            [&] { return test::writeFile(root + "/again.jpg", "x"), seen.next() == Roots{root}; },
        };
        for (size_t step = 0; step < steps.size(); ++step) {
          if (!steps[step]()) return static_cast<int>(step) + 1;
        }
        return 0;
      },
      failedStep);
  if (!allowed) GTEST_SKIP() << "mounting is not allowed here";
  EXPECT_EQ(failedStep, 0) << "the step that failed, from 1";
}

// Writes a kernel setting for the duration of a test, when the test may.
class KernelSetting {
 public:
  // Reads the old value before overwriting it. The flush sends the text to the kernel at once, so
  // that a refusal shows in the stream's state; without an old value to put back, the setting does
  // not count as written.
  KernelSetting(std::string path, const std::string& value) : path_(std::move(path)) {
    std::ifstream in(path_);
    in >> old_;
    std::ofstream out(path_);
    out << value;
    out.flush();
    written_ = static_cast<bool>(out) && !old_.empty();
  }
  ~KernelSetting() { restore(); }
  // May be called early; the destructor's second call then does nothing.
  void restore() {
    if (!written_) return;
    std::ofstream(path_) << old_;
    written_ = false;
  }
  bool written() const { return written_; }

 private:
  std::string path_;
  std::string old_;
  bool written_ = false;
};

TEST_F(FolderWatcherTest, QueueOverflowReportsEveryRoot) {
  const std::string a = folder("a");
  const std::string b = folder("b");
  std::mutex gate;
  std::unique_lock closed(gate);
  std::atomic<bool> first{true};
  std::atomic<bool> held{false};
  KernelSetting small("/proc/sys/fs/inotify/max_queued_events", "16");
  if (!small.written()) GTEST_SKIP() << "cannot lower the inotify queue here";
  FolderWatcher watcher(
      {a, b},
      [&](const ChangedFolders& changes) {
        if (first.exchange(false)) {
          held = true;
          std::lock_guard wait(gate);  // hold the watcher while the queue fills
        }
        batches.receiver()(changes);
      },
      kLatency);
  watcher.start();
  small.restore();  // the watcher's queue keeps the limit it was created with

  test::writeFile(a + "/first.jpg", "x");
  ASSERT_TRUE(test::eventually([&] { return held.load(); })) << "the watcher is held in its first delivery";
  for (int i = 0; i < 100; ++i) test::writeFile(a + "/" + std::to_string(i) + ".jpg", "x");
  closed.unlock();
  EXPECT_EQ(batches.next(), Roots{a});
  EXPECT_EQ(batches.nextChanges(), wholeFolders({a, b}));
}

TEST_F(FolderWatcherTest, ReportsTheFoldersThatChangedAndThoseMovedInWhole) {
  const std::string a = folder("a");
  fs::create_directories(a + "/2024/06");
  fs::create_directories(dir / "card/DCIM/100");
  const std::string linked = dir / "linked";
  fs::create_directory_symlink(a, linked);
  FolderWatcher watcher({linked}, batches.receiver(), kLatency);
  watcher.start();
  test::writeFile(a + "/2024/06/IMG_1.jpg", "x");
  FolderChanges photo;
  photo.addListed(linked + "/2024/06");
  EXPECT_EQ(batches.nextChanges(), (ChangedFolders{{linked, photo}})) << "named below the root as given";

  fs::rename(dir / "card", a + "/2024/card");
  FolderChanges moved;
  moved.addListed(linked + "/2024");
  moved.addTree(linked + "/2024/card");
  EXPECT_EQ(batches.nextChanges(), (ChangedFolders{{linked, moved}}));
}

TEST_F(FolderWatcherTest, AnOverflowReportsEveryRootWhole) {
  const std::string a = folder("a");
  const std::string b = folder("b");
  FolderWatcher watcher({a, b}, batches.receiver(), kLatency);
  watcher.treatAsOverflow();  // not started: nothing to report
  watcher.start();
  test::writeFile(a + "/1.jpg", "x");
  FolderChanges listed;
  listed.addListed(a);
  EXPECT_EQ(batches.nextChanges(), (ChangedFolders{{a, listed}}));
  watcher.treatAsOverflow();
  EXPECT_EQ(batches.nextChanges(), wholeFolders({a, b}));
}

TEST_F(FolderWatcherTest, WatchLimitIsLoggedOnceWithWhatItWouldNeed) {
  const std::string root = folder("root");
  fs::create_directories(root + "/x/y");
  fs::create_directories(root + "/z");
  std::vector<std::string> lines;
  KernelSetting tiny("/proc/sys/fs/inotify/max_user_watches", "1");
  if (!tiny.written()) GTEST_SKIP() << "cannot lower the watch limit here";
  FolderWatcher watcher({root}, batches.receiver(), kLatency, [&](const std::string& line) { lines.push_back(line); });
  watcher.start();
  tiny.restore();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "! folder watcher: the system's watch limit is reached (4 folders to watch, "
            "fs.inotify.max_user_watches is 1); changes are found by the periodic rescans");
}

}  // namespace
}  // namespace quorvel
