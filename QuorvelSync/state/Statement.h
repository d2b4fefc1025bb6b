#pragma once
// Statement: one prepared SQLite statement with its parameters bound, read row
// by row. Failures raise SyncError::state with the connection's message and
// its extended result code.
// Not thread-safe on its own: the StateStore's lock is held while one lives.

#include <sqlite3.h>

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "state/SyncError.h"

namespace quorvel {

// A parameter bound into a statement: text (copied at binding), 64-bit integer,
// double, or SQL NULL. Booleans are bound as 1 or 0.
using SqlValue = std::variant<std::string, int64_t, double, std::nullptr_t>;

SqlValue sqlText(std::optional<std::string> text);  // null when absent
SqlValue sqlInt(std::optional<int64_t> value);      // null when absent
SqlValue sqlReal(std::optional<double> value);      // null when absent

class Statement {
 public:
  // Takes over `stmt` and finalizes it at the end. With a `lease`, the
  // statement belongs to a cache instead: it is reset and its bindings cleared
  // at the end, and `*lease` is set back to false so the cache can hand it out again.
  Statement(sqlite3* db, sqlite3_stmt* stmt, bool* lease = nullptr);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds `values` by position, the first at index 1.
  void bind(const std::vector<SqlValue>& values);

  // Steps once: true when a row is ready, false when done; raises otherwise.
  bool step();

  bool isNull(int column) const;
  int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;  // a null column reads as empty text
  // The same without a copy, valid until the next step.
  std::string_view textView(int column) const;
  std::optional<std::string> optionalText(int column) const;
  std::optional<int64_t> optionalInteger(int column) const;
  std::optional<double> optionalReal(int column) const;

 private:
  [[noreturn]] void fail(int rc) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_;
  bool* lease_;
};

// The connection's current error message (empty when it has none:
// SyncError::state then reads "unknown").
std::string engineMessage(sqlite3* db);

// The state error for a call on `db` that returned `rc`: the connection's
// message and its extended result code. The call's own code wins when the
// connection no longer holds it (a later call may have replaced it).
SyncError engineError(sqlite3* db, int rc);
// The same with `message` in place of the connection's own (sqlite3_exec's).
SyncError engineError(sqlite3* db, int rc, std::string message);
// `sql` prepared on `db`, to be stepped and then finalized; raises that state error.
Statement prepareStatement(sqlite3* db, const std::string& sql);
// Runs `sql` (statements without results) on `db`; raises that state error.
void execute(sqlite3* db, const std::string& sql);

// Makes a connection to a state file run none of the SQL the file itself may
// hold, for a file anyone who can write it may have planted: views and
// triggers of the file are refused or never fired, functions and virtual
// tables reached from its schema are limited to harmless ones (trusted_schema
// off), and the schema cannot be written directly (defensive). Our schema has
// no view or trigger. Called first on every connection to a state file.
// Raises SyncError::state when SQLite refuses a setting.
void distrustSchema(sqlite3* db);
// A connection to the state file at `path`, opened with `flags` and its
// schema distrusted. On failure it is closed and SyncError::state raised with
// `failure` as its text (the engine's message when empty) and the engine's code.
sqlite3* openStateFile(const std::string& path, int flags, const std::string& failure = {});

}  // namespace quorvel
