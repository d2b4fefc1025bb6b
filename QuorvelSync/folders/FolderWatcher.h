#pragma once
// FolderWatcher: tells the sync loop which watched folders changed, so that a
// pass reads only those. It watches every folder of each tree with inotify
// (folders that the walk skips are not watched), picks up new sub-folders as
// they appear, coalesces the events of `latency` seconds into one batch, maps
// each changed path back to the watched folder it lies in, and calls
// `onChange` once per batch with those roots, exactly as they were passed in —
// also when a root was reached through a symbolic link. A change to a root
// itself (moved, deleted) is reported for that root; a queue overflow is
// reported as a change of every root, so that nothing is missed.
//
// Thread safety: `onChange` is called on the watcher's own thread
// ("app.quorvel.sync.fsevents"), never concurrently with itself. `start` and
// `stop` are called by the owner and must not race with each other.

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/LogFunction.h"

namespace quorvel {

class FolderWatcher {
 public:
  using OnChange = std::function<void(const std::set<std::string>& roots)>;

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
  void stop();

  // The number of folders being watched.
  size_t watchCount() const;

 private:
  void watchTree(const std::string& directory);
  void unwatchTree(const std::string& directory);
  void forgetWatch(int wd);
  void readEvents(std::set<std::string>& changedPaths, bool& overflowed);
  std::set<std::string> rootsOf(const std::set<std::string>& paths) const;
  void run(std::stop_token stop);
  void reportWatchLimit();

  // Constant after construction.
  const std::vector<std::string> roots_;
  std::vector<std::pair<std::string, std::string>> realRoots_;  // (resolved path, root as passed in)
  const OnChange onChange_;
  const double latency_;
  const LogFunction log_;

  int inotify_ = -1;  // set by start, cleared by stop (owner's thread)
  int wake_ = -1;     // eventfd that ends the watcher thread's wait
  std::jthread thread_;

  mutable std::mutex mutex_;
  std::map<int, std::string> pathOfWatch_;  // guarded by mutex_
  std::map<std::string, int> watchOfPath_;  // guarded by mutex_
  bool limitReported_ = false;              // guarded by mutex_
};

}  // namespace quorvel
