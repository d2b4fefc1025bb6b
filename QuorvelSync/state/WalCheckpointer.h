#pragma once
// WalCheckpointer: copies the state's write-ahead log back into the file on a
// thread and a connection of its own, so that a commit never waits for those
// writes and their sync. A first scan of a large archive commits every few
// milliseconds; copying the log back inside those commits was the part of its
// cost that grew faster than the number of files.
//
// The writer's commits announce the log's length (SQLite's write-ahead log
// hook). From `backgroundBytes` on, the thread copies back what it can without
// waiting for anyone, and again while more than `catchUpBytes` were committed
// during its last copy; the first commit after it is done copies back the few
// pages committed meanwhile, so that the log starts over. Should the log still
// reach `writerBytes` (a reader kept the copy from finishing), the committing
// writer copies it back itself, as SQLite would by default, so the log stays
// bounded.
//
// The log's file keeps its length while a pass commits: growing it again
// after every copy made the system zero fresh pages for it, and a first sync
// of a million small files took 46-49 s instead of 40-42 s. Once the pass is over (cutBack), a log longer
// than `keptBytes` is copied back and cut to nothing on the thread, so that a
// daemon does not keep a large first sync's log on a small disk.

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <stop_token>
#include <string>
#include <thread>

#include "support/LogFunction.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class WalCheckpointer {
 public:
  // Lengths of the log, in bytes (the checkpointer counts them in the file's
  // own pages). Each copy ends with syncs on the committing threads (the
  // pages committed meanwhile, the log's new start): a longer log makes them
  // rarer, and a page written many times in it is copied back once. A late
  // commit of a first sync of a million files rewrites most of the two
  // indexes of random digests (over 100 MB): with pages of 4 KiB, a log of
  // 64 MiB copied back every such page once per commit, and a first sync
  // wrote 10.2 KiB per file; with 256 MiB, 7.2 KiB. With pages of 16 KiB a
  // commit rewrites more of those bytes (8.2 KiB per file at 256 MiB), and
  // 512 MiB brings it back to 6.6-6.8 KiB.
  struct Limits {
    int64_t backgroundBytes = int64_t{512} << 20;
    int64_t writerBytes = int64_t{1} << 30;
    // What the writer may be left to copy: a first sync commits tens of MB
    // while the thread copies the log, and the writer's copy waits for its syncs.
    int64_t catchUpBytes = int64_t{4} << 20;
    // A log's file no longer than this is kept when a pass ends, for the
    // next pass's commits to reuse; a longer one is cut back.
    int64_t keptBytes = int64_t{64} << 20;
    // A log no longer than this is left at closing for the next opening (or
    // the next copy) to take in: copying it back would make the close wait
    // for two syncs, a tenth of a second, and a rescan commits a few pages.
    // Sending 200 photos commits about 450 pages of 16 KiB (7.4 MB); their
    // copy at closing took a twentieth of that sending's time on loopback.
    int64_t leftBytes = int64_t{16} << 20;
  };

  // Whether the log of the file `db` is open on is short enough to be left
  // at closing (leftBytes): then closing does not copy it back.
  static bool leaveAtClose(sqlite3* db, const Limits& limits);

  // Watches `writer`'s commits and copies back through a second connection to
  // `path`. Raises SyncError::state when that connection cannot be opened.
  WalCheckpointer(const std::string& path, sqlite3* writer, LogFunction log, Limits limits);
  // Stops the thread and closes its connection; the writer's own hook is removed.
  ~WalCheckpointer();

  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // The pass is over: a log longer than keptBytes is copied back and cut to
  // nothing, on the thread, without waiting for the other connections. When
  // one still reads from the log (or writes), it stays for the next call.
  void cutBack() EXCLUDES(mutex_);

  // How many copies the thread has made, and how many cuts; for tests.
  int copies() const EXCLUDES(mutex_);
  int cuts() const EXCLUDES(mutex_);

 private:
  // idle -> copying (a commit found the log long) -> copied (the thread is
  // done) -> idle (the next commit copied the rest back itself).
  enum class Stage { idle, copying, copied };

  static int afterCommit(void* self, sqlite3* db, const char* schema, int pages);
  void committed(sqlite3* db, int pages) EXCLUDES(mutex_);
  void run(const std::stop_token& stop) EXCLUDES(mutex_);
  // Returns the pages the log still holds beyond those copied, or -1 when
  // nothing was copied (another copy under way, or a failure, logged).
  int copyBack(sqlite3* db) EXCLUDES(mutex_);
  // A length of the log in the file's own pages.
  int pagesOf(int64_t bytes) const;
  void copyInRounds(const std::stop_token& stop) EXCLUDES(mutex_);
  void cutIfLong() EXCLUDES(mutex_);

  sqlite3* writer_;
  sqlite3* own_ = nullptr;
  LogFunction log_;
  Limits limits_;
  int64_t pageBytes_;
  mutable Mutex mutex_;
  std::condition_variable_any wake_;
  Stage stage_ GUARDED_BY(mutex_) = Stage::idle;
  bool cutDue_ GUARDED_BY(mutex_) = false;
  int copies_ GUARDED_BY(mutex_) = 0;
  int cuts_ GUARDED_BY(mutex_) = 0;
  int logPages_ GUARDED_BY(mutex_) = 0;  // the log's length at the last commit
  std::jthread thread_;
};

}  // namespace quorvel
