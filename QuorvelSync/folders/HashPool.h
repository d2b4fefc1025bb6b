#pragma once
// HashPool: reads a list of files on every core at once and hands their
// outcomes back in list order, so that whoever records them sees the same
// sequence as a single reader would. Each file is one stream read by one
// thread; the pool only decides which thread reads which file. Each file is
// opened below its watched folder's root (FolderRoot: no link followed) and
// only when it is still the file the walk saw there.
//
// The caller takes outcomes with `next()` from one thread; the readers run
// ahead of it by at most `window` files, so a list of any length costs a
// window of outcomes. Destroying the pool (or `stop`) stops the readers
// between chunks of a file and joins them.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "folders/FileList.h"
#include "support/FolderRoot.h"
#include "support/StopLink.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class HashPool {
 public:
  using File = FileList::File;

  struct Outcome {
    enum class Kind : uint8_t { hashed, changed, unreadable };
    Kind kind = Kind::hashed;
    // hashed: the SHA-256 in hex, held in place: a group holds tens of
    // thousands of outcomes, and a string each was a block on the heap of the
    // reader that made it, freed by the thread that recorded it.
    std::array<char, 64> hex{};
    std::string error;          // unreadable: why
    std::exception_ptr raised;  // a SyncError or Cancelled, raised again by next()

    std::string_view digest() const { return {hex.data(), hex.size()}; }
  };

  // How far the readers may run ahead of `next()`, in files: far enough to
  // go on hashing on every core while the caller records a group (with 256,
  // fifteen readers of photos waited for each commit).
  static constexpr size_t window = 4096;

  // Starts `threads` readers (0: one per core) over `files`, which lie below
  // `root`; both must outlive the pool. `stop` ends the reading early.
  HashPool(const FileList& files, const FolderRoot& root, unsigned threads, const std::stop_token& stop);
  ~HashPool();
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;

  // The outcome of the next file in list order, waiting for it if needed.
  // Raises what the reading of that file raised (SyncError, Cancelled).
  Outcome next() EXCLUDES(mutex_);

  // Reads one file the way each reader does: opened below `root` when it is
  // still the file the walk saw (changed otherwise: a link, no plain file,
  // another file), digest, then a look at whether it changed while it was read.
  static Outcome hashOne(const FolderRoot& root, const File& file, const std::stop_token& stop);

 private:
  void read(const std::stop_token& stop) EXCLUDES(mutex_);

  const FileList& files_;
  const FolderRoot& root_;
  StopLink stop_;
  Mutex mutex_;
  std::condition_variable changed_;  // an outcome arrived, or one was taken
  size_t claimed_ GUARDED_BY(mutex_) = 0;  // the next file a reader takes
  size_t taken_ GUARDED_BY(mutex_) = 0;    // the next outcome next() hands out
  std::vector<std::optional<Outcome>> outcomes_ GUARDED_BY(mutex_);  // file i in slot i % window
  std::vector<std::jthread> readers_;
};

}  // namespace quorvel
