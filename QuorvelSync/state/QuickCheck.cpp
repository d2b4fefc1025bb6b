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
  result_ = StoppableTask<std::optional<std::string>>([this](std::stop_token stop) { return runBeside(stop); });
}

QuickCheck::~QuickCheck() {
  // Its thread reads through the connection until it ends.
  result_.stop();
  sqlite3_close(db_);
}

std::optional<std::string> QuickCheck::failure() {
  if (!result_.pending()) return std::nullopt;
  return result_.get();
}

std::optional<std::string> QuickCheck::runBeside(const std::stop_token& stop) {
  // The check is one statement: a stop reaches it as SQLite's interrupt,
  // which it heeds between pages. An interrupt before the statement begins
  // is forgotten when it begins, so a stop asked by then is looked at first;
  // one asked in the instant between the two lets the check run to its end.
  const std::stop_callback interrupt(stop, [this] { sqlite3_interrupt(db_); });
  if (stop.stop_requested()) return std::nullopt;  // no one asks a stopped check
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
