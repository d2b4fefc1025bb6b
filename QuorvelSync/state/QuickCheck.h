#pragma once
// QuickCheck: SQLite's quick integrity check of a state file (every page read
// once), either on the caller's connection or on a connection and a thread of
// its own, so that a command reads its state, and walks its folders, while
// the check runs. At a million files it takes about a second, a fifth of a
// rescan; the store lets nothing be written before it has passed.

#include <sqlite3.h>

#include <optional>
#include <stop_token>
#include <string>

#include "support/LogFunction.h"
#include "support/StoppableTask.h"

namespace quorvel {

class QuickCheck {
 public:
  // Checks the file `db` is open on: none when it is sound, else the first
  // problem found. Raises SyncError::state when the check cannot run (also
  // when it cannot read pages: then of the kind damaged).
  static std::optional<std::string> run(sqlite3* db);

  // Starts the check of the file at `path` beside the caller. Raises
  // SyncError::state when its connection cannot be opened.
  QuickCheck(const std::string& path, LogFunction log);
  // Stops a check still running (SQLite's interrupt), waits for its thread
  // and closes its connection.
  ~QuickCheck();
  QuickCheck(const QuickCheck&) = delete;
  QuickCheck& operator=(const QuickCheck&) = delete;

  // Waits for the check (asked once): none when the file is sound (or the check could not
  // run for a reason that is not the file's, logged), else why the file
  // cannot be used.
  std::optional<std::string> failure();

 private:
  std::optional<std::string> runBeside(const std::stop_token& stop);

  sqlite3* db_ = nullptr;
  LogFunction log_;
  StoppableTask<std::optional<std::string>> result_;
};

}  // namespace quorvel
