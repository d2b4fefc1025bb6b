#pragma once
// FolderWatcher: tells the sync loop which folders changed, so that a pass
// reads only those. It watches every folder of each tree with inotify
// (folders that the walk skips are not watched, nor those the tree's
// .quorvelignore files leave out; what they leave out is no change, a change
// of the patterns is), picks up new sub-folders as they appear, coalesces the
// events of `latency` seconds into one batch, and calls `onChange` once per
// batch with what changed under each root (FolderChanges), keyed by the root
// exactly as it was passed in — also when a root was reached through a
// symbolic link, whose changed folders are then named below the root as
// passed in. A folder in which an entry was created, written, deleted, moved
// or had its attributes changed is reported to be listed; a folder created
// or moved in, or whose .quorvelignore changed, to be read whole. A folder deleted or moved out is its
// parent's change only. A change to a root itself (moved, deleted, another
// file system mounted on it) and a queue overflow are reported as the whole
// root (every root for an overflow), so that nothing is missed.
//
// A root that is not there (deleted, or on a disk that is not mounted) is
// said once in the log and watched for: its nearest existing parent, and the
// system's mount table. When it returns, or when another file system is
// mounted on it or taken off it, its tree is watched anew and reported as
// changed, so that a pass reads it within the quiet period.
//
// Thread safety: `onChange` is called on the watcher's own thread
// ("app.quorvel.sync.fsevents"), never concurrently with itself. `start` and
// `stop` are called by the owner and must not race with each other.

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "folders/FolderChanges.h"
#include "support/LogFunction.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class FolderWatcher {
 public:
  using OnChange = std::function<void(const ChangedFolders& changes)>;

  static constexpr const char* queueLabel = "app.quorvel.sync.fsevents";

  FolderWatcher(std::vector<std::string> roots, OnChange onChange, double latencySeconds = 2.0,
                LogFunction log = silentLog());
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Starts watching; does nothing when already started or without roots. When
  // the system refuses to watch, nothing is raised: periodic rescans still
  // cover the folders.
  void start();
  // Stops watching; does nothing when not started. A stopped watcher can start again.
  void stop() EXCLUDES(mutex_);

  // The number of folders being watched.
  size_t watchCount() const EXCLUDES(mutex_);

  // Acts as if the system's event queue overflowed, which a flood of changes
  // does: the next batch reports every root whole. For tests, which cannot
  // fill the queue without changing the system's settings. Any thread.
  void treatAsOverflow();

 private:
  // A watched folder, as passed in and as it stands on disk now.
  struct Root {
    std::string given;
    std::string real;  // resolved when it was last placed
    // The folder watched at `real` (device, inode); none while it is not there.
    std::optional<std::pair<dev_t, ino_t>> identity;
    int parentWatch = -1;  // while it is not there: the watch on its nearest existing parent
    std::string parent;
  };

  void watchTree(const std::string& directory) EXCLUDES(mutex_);
  void unwatchTree(const std::string& directory) EXCLUDES(mutex_);
  void forgetWatch(int wd) EXCLUDES(mutex_);
  // The changes gathered for the next batch, by real path.
  struct Batch {
    std::set<std::string> listed;
    std::set<std::string> trees;
    std::set<std::string> wholeRoots;
    bool overflowed = false;
    bool empty() const { return listed.empty() && trees.empty() && wholeRoots.empty() && !overflowed; }
  };
  void readEvents(Batch& batch) EXCLUDES(mutex_);
  // Looks again at every root: one that returned, or that is another folder
  // now (a file system mounted or taken off), is watched anew and its real
  // path added to the batch's whole roots; one that is gone is watched for.
  void recheckRoots(Batch& batch);
  void placeRoot(Root& root, Batch& batch);
  void awaitReturn(Root& root);
  void dropParentWatch(Root& root) EXCLUDES(mutex_);
  // The batch as changes under each root as passed in.
  ChangedFolders changesOf(const Batch& batch) const;
  // Whether the .quorvelignore files of the watched folder that holds `path` leave it out.
  bool leftOut(const std::string& path, bool isFolder) const;
  void run(std::stop_token stop);
  void reportWatchLimit() EXCLUDES(mutex_);

  // Constant after construction.
  const std::vector<std::string> roots_;
  const OnChange onChange_;
  const double latency_;
  const LogFunction log_;

  int inotify_ = -1;  // set by start, cleared by stop (owner's thread)
  int wake_ = -1;     // eventfd that ends the watcher thread's wait
  int mounts_ = -1;   // the mount table, which polls as changed when a file system comes or goes
  std::atomic<bool> overflowAsked_{false};  // by treatAsOverflow, taken by the watcher thread
  std::jthread thread_;
  // Set by start, then the watcher thread's own.
  std::vector<Root> rootStates_;
  std::map<int, std::string> parentOfWatch_;  // the watches that wait for a missing root

  mutable Mutex mutex_;
  std::map<int, std::string> pathOfWatch_ GUARDED_BY(mutex_);
  std::map<std::string, int> watchOfPath_ GUARDED_BY(mutex_);
  bool limitReported_ GUARDED_BY(mutex_) = false;
};

}  // namespace quorvel
