#include "state/QuickCheck.h"

#include "state/Statement.h"
#include "state/SyncError.h"

namespace quorvel {

std::optional<std::string> QuickCheck::run(sqlite3* db) {
  Statement statement = prepareStatement(db, "PRAGMA quick_check(1)");
  if (!statement.step()) return std::nullopt;
  std::string first = statement.text(0);
  if (first == "ok") return std::nullopt;
  return first;
}

QuickCheck::QuickCheck(const std::string& path, LogFunction log) : log_(std::move(log)) {
  db_ = openStateFile(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, "cannot open " + path + " to check it");
  // Another connection may be reading the write-ahead log back after a crash.
  sqlite3_busy_timeout(db_, 5000);
  result_ = std::async(std::launch::async, [this] { return runBeside(); });
}

QuickCheck::~QuickCheck() {
  if (result_.valid()) {
    if (result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) sqlite3_interrupt(db_);
    result_.wait();
  }
  sqlite3_close(db_);
}

std::optional<std::string> QuickCheck::failure() {
  if (!result_.valid()) return std::nullopt;
  return result_.get();
}

std::optional<std::string> QuickCheck::runBeside() {
  try {
    if (auto problem = run(db_)) return "integrity check failed: " + *problem;
    return std::nullopt;
  } catch (const SyncError& error) {
    // Pages the check could not even read.
    if (error.stateFailure() == SyncError::StateFailure::damaged) return error.text();
    log_("! state: the integrity check could not run (" + error.description() + "); the file is used unchecked");
    return std::nullopt;
  }
}

}  // namespace quorvel
