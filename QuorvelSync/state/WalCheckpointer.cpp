#include "state/WalCheckpointer.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include "state/Statement.h"
#include "state/SyncError.h"

namespace quorvel {

namespace {

// The page size the file was made with: states made before pages of 16 KiB
// keep their 4 KiB ones.
int64_t pageBytesOf(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int64_t bytes = 4096;
  if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    bytes = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return bytes > 0 ? bytes : 4096;
}

// The length of the log's file beside the file `db` is open on; none when
// there is no log (not in write-ahead mode) or it cannot be read.
std::optional<std::uintmax_t> logFileBytes(sqlite3* db) {
  const char* file = sqlite3_db_filename(db, "main");
  if (!file || !*file) return std::nullopt;
  std::error_code error;
  const auto bytes = std::filesystem::file_size(sqlite3_filename_wal(file), error);
  if (error) return std::nullopt;
  return bytes;
}

}  // namespace

WalCheckpointer::WalCheckpointer(const std::string& path, sqlite3* writer, LogFunction log, Limits limits)
    : writer_(writer), log_(std::move(log)), limits_(limits), pageBytes_(pageBytesOf(writer)) {
  const int rc = sqlite3_open_v2(path.c_str(), &own_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = own_ ? sqlite3_errmsg(own_) : sqlite3_errstr(rc);
    const SyncError failure =
        engineError(own_, rc, "cannot open " + path + " to copy its write-ahead log back: " + message);
    sqlite3_close(own_);
    throw failure;
  }
  try {
    distrustSchema(own_);
  } catch (const SyncError&) {
    sqlite3_close(own_);
    throw;
  }
  // The copy syncs the log before and the file after, as the writer's would.
  if (sqlite3_exec(own_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    log_(std::string("! state: the write-ahead log is copied back with full syncs (") + sqlite3_errmsg(own_) + ")");
  }
  thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
  sqlite3_wal_hook(writer_, &WalCheckpointer::afterCommit, this);
}

bool WalCheckpointer::leaveAtClose(sqlite3* db, const Limits& limits) {
  const auto bytes = logFileBytes(db);
  // No log (not in write-ahead mode) or none readable: SQLite's own close.
  if (!bytes) return false;
  constexpr std::uintmax_t kHeader = 32, kFrameHeader = 24;
  const auto page = static_cast<std::uintmax_t>(pageBytesOf(db));
  return *bytes <= kHeader + std::uintmax_t(limits.leftBytes) / page * (kFrameHeader + page);
}

WalCheckpointer::~WalCheckpointer() {
  sqlite3_wal_hook(writer_, nullptr, nullptr);
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  sqlite3_close(own_);
}

void WalCheckpointer::cutBack() {
  {
    Lock hold(mutex_);
    cutDue_ = true;
  }
  wake_.notify_one();
}

int WalCheckpointer::copies() const {
  Lock hold(mutex_);
  return copies_;
}

int WalCheckpointer::cuts() const {
  Lock hold(mutex_);
  return cuts_;
}

int WalCheckpointer::afterCommit(void* self, sqlite3* db, const char* /*schema*/, int pages) {
  static_cast<WalCheckpointer*>(self)->committed(db, pages);
  return SQLITE_OK;
}

void WalCheckpointer::committed(sqlite3* db, int pages) {
  Stage stage;
  {
    Lock hold(mutex_);
    logPages_ = pages;
    stage = stage_;
    if (stage == Stage::copied) stage_ = Stage::idle;
    if (stage == Stage::idle && pages >= pagesOf(limits_.backgroundBytes)) stage_ = Stage::copying;
  }
  if (stage == Stage::idle && pages >= pagesOf(limits_.backgroundBytes)) {
    wake_.notify_one();
  } else if (stage == Stage::copied || pages >= pagesOf(limits_.writerBytes)) {
    // The thread copied back all but what was committed meanwhile: copying
    // that little here, between transactions, lets the next commit start the
    // log afresh (a transaction that began while the log was still being
    // copied keeps it from starting over).
    copyBack(db);
  }
}

void WalCheckpointer::run(const std::stop_token& stop) {
  while (true) {
    bool copy = false, cut = false;
    {
      Lock hold(mutex_);
      const auto due = [this]() REQUIRES(mutex_) { return stage_ == Stage::copying || cutDue_; };
      if (!wake_.wait(hold.forWait(), stop, due)) return;
      copy = stage_ == Stage::copying;
      cut = std::exchange(cutDue_, false);
    }
    if (copy) {
      copyInRounds(stop);
      Lock hold(mutex_);
      stage_ = Stage::copied;
      ++copies_;
    }
    if (cut) cutIfLong();
  }
}

// A copy that waits for no one (no busy handler on this connection): a
// reader still on the log, or a writer's transaction, leaves it as it is.
void WalCheckpointer::cutIfLong() {
  const auto bytes = logFileBytes(own_);
  if (!bytes || *bytes <= static_cast<std::uintmax_t>(limits_.keptBytes)) return;
  const int rc = sqlite3_wal_checkpoint_v2(own_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    Lock hold(mutex_);
    ++cuts_;
    return;
  }
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
    log_("state: the write-ahead log (" + std::to_string(*bytes >> 20) +
         " MiB) is still in use; cut back after the next pass");
    return;
  }
  log_(std::string("! state: cutting the write-ahead log back failed (") + sqlite3_errmsg(own_) +
       "); tried again after the next pass");
}

// Each round copies what the commits added during the one before, a shorter
// time each round; a few rounds leave the writer a few pages, and the bound
// keeps a writer that commits faster than the copy goes from holding the
// thread forever (the writer then copies more itself, as before).
void WalCheckpointer::copyInRounds(const std::stop_token& stop) {
  constexpr int kMaxRounds = 4;
  for (int round = 0; round < kMaxRounds && !stop.stop_requested(); ++round) {
    if (copyBack(own_) <= pagesOf(limits_.catchUpBytes)) return;
  }
}

int WalCheckpointer::pagesOf(int64_t bytes) const {
  return static_cast<int>(std::min<int64_t>(bytes / pageBytes_, std::numeric_limits<int>::max()));
}

// Copies back what no reader still needs, without waiting. Another copy
// already under way (the writer's or the thread's) is not an error.
int WalCheckpointer::copyBack(sqlite3* db) {
  int copiedPages = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, &copiedPages);
  if (rc == SQLITE_OK) {
    // The log's length as the last commit announced it: the copy itself only
    // knows the length it started from.
    Lock hold(mutex_);
    return logPages_ - copiedPages;
  }
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return -1;
  log_(std::string("! state: copying the write-ahead log back failed (") + sqlite3_errmsg(db) +
       "); tried again after the next commits");
  return -1;
}

}  // namespace quorvel
