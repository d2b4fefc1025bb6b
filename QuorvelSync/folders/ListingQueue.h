#pragma once
// ListingQueue: what a walk lists, a folder at a time (a folder of many files
// in parts), handed from the walk's thread to the thread that compares it
// with the state. The walk lists the next folders while the last are
// compared, and what waits between them is bounded: a walk over a million
// files holds a few thousand entries at a time, not the million.
//
// Thread safety: parts are put on one thread and taken on another; either
// may close or abandon the queue.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "folders/FolderWalk.h"
#include "state/StateStore.h"
#include "support/ThreadSafety.h"

namespace quorvel {

// One file a walk found, kept until it is compared.
struct ListedFile {
  std::string path;
  size_t nameAt;  // where the name begins in `path`
  EntryValues values;

  std::string_view name() const { return std::string_view(path).substr(nameAt); }
};

// Files of one folder, in the order of their names, and the names they
// cover: a part covers every name after the part before it, up to its own
// last file; a folder's last part covers the rest.
struct FolderPart {
  std::string directory;  // as the paths of its files begin
  StateStore::NameRange names;
  std::vector<ListedFile> files;
};

class ListingQueue {
 public:
  // `mostWaiting`: the files that may wait before `put` waits too. A part
  // larger than that is taken on its own.
  explicit ListingQueue(size_t mostWaiting) : mostWaiting_(mostWaiting) {}

  // Waits while the files waiting would be more than `mostWaiting`; drops
  // the part and returns false once the queue is abandoned.
  bool put(FolderPart&& part) EXCLUDES(mutex_);
  // The next part; none once the queue is closed and every part was taken,
  // or abandoned.
  std::optional<FolderPart> take() EXCLUDES(mutex_);
  // No part follows: take gives what waits, then none.
  void close() EXCLUDES(mutex_);
  // The parts waiting are dropped, and every call returns at once.
  void abandon() EXCLUDES(mutex_);

 private:
  const size_t mostWaiting_;
  Mutex mutex_;
  std::condition_variable changed_;
  std::deque<FolderPart> parts_ GUARDED_BY(mutex_);
  size_t waiting_ GUARDED_BY(mutex_) = 0;  // files in parts_
  bool closed_ GUARDED_BY(mutex_) = false;
  bool abandoned_ GUARDED_BY(mutex_) = false;
};

}  // namespace quorvel
