#include "state/Statement.h"

#include <utility>

namespace quorvel {

SqlValue sqlText(std::optional<std::string> text) {
  if (!text) return nullptr;
  return std::move(*text);
}
SqlValue sqlInt(std::optional<int64_t> value) {
  if (!value) return nullptr;
  return *value;
}
SqlValue sqlReal(std::optional<double> value) {
  if (!value) return nullptr;
  return *value;
}

std::string engineMessage(sqlite3* db) {
  const char* message = db ? sqlite3_errmsg(db) : nullptr;
  return message ? std::string(message) : std::string();
}

SyncError engineError(sqlite3* db, int rc) { return engineError(db, rc, engineMessage(db)); }

SyncError engineError(sqlite3* db, int rc, std::string message) {
  const int extended = db ? sqlite3_extended_errcode(db) : rc;
  // The low byte of an extended code is its primary code: for rc 10 (SQLITE_IOERR) a connection
  // reporting 266 matches, since 266 & 0xff is 10, and 266 is kept. If the connection reports 0 by
  // then, rc itself is used.
  const bool sameFailure = (extended & 0xff) == (rc & 0xff);
  return SyncError::state(std::move(message), sameFailure ? extended : rc);
}

Statement prepareStatement(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    const SyncError failure = engineError(db, rc);
    sqlite3_finalize(stmt);
    throw failure;
  }
  return Statement(db, stmt);
}

void execute(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  if (rc == SQLITE_OK) return;
  // Copied before sqlite3_free releases the buffer; the connection's message stands in when SQLite
  // allocated none.
  std::string message = error ? error : engineMessage(db);
  sqlite3_free(error);
  throw engineError(db, rc, std::move(message));
}

void distrustSchema(sqlite3* db) {
  constexpr std::pair<int, int> kSettings[] = {
      {SQLITE_DBCONFIG_DEFENSIVE, 1}, {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0}, {SQLITE_DBCONFIG_ENABLE_VIEW, 0}};
  for (const auto& [option, value] : kSettings) {
    const int rc = sqlite3_db_config(db, option, value, nullptr);
    if (rc != SQLITE_OK) throw engineError(db, rc, "cannot restrict the state file's own SQL");
  }
  execute(db, "PRAGMA trusted_schema = OFF");
}

sqlite3* openStateFile(const std::string& path, int flags, const std::string& failure) {
  sqlite3* db = nullptr;
  try {
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) throw failure.empty() ? engineError(db, rc) : engineError(db, rc, failure);
    distrustSchema(db);
    return db;
  } catch (const SyncError&) {
    sqlite3_close(db);
    throw;
  }
}

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, bool* lease) : db_(db), stmt_(stmt), lease_(lease) {}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), lease_(other.lease_) {
  // With a null stmt_ the moved-from object's destructor returns at once, so the statement is
  // released, and its lease ended, by the new owner alone.
  other.stmt_ = nullptr;
  other.lease_ = nullptr;
}

Statement::~Statement() {
  if (!stmt_) return;
  // The lease is cleared last, once no row or bound value of this use remains in the statement.
  if (lease_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    *lease_ = false;
  } else {
    sqlite3_finalize(stmt_);
  }
}

void Statement::bind(const std::vector<SqlValue>& values) {
  int index = 1;
  for (const auto& value : values) {
    int rc = SQLITE_OK;
    if (const auto* text = std::get_if<std::string>(&value)) {
      rc = sqlite3_bind_text(stmt_, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else if (const auto* integer = std::get_if<int64_t>(&value)) {
      rc = sqlite3_bind_int64(stmt_, index, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
      rc = sqlite3_bind_double(stmt_, index, *real);
    } else {
      rc = sqlite3_bind_null(stmt_, index);
    }
    if (rc != SQLITE_OK) fail(rc);
    ++index;
  }
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(rc);
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::text(int column) const { return std::string(textView(column)); }

std::string_view Statement::textView(int column) const {
  // The text call comes first because it may convert the value to UTF-8, which changes the length
  // sqlite3_column_bytes reports.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!bytes) return {};
  return std::string_view(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<std::string> Statement::optionalText(int column) const {
  // Checked first because text() alone would read NULL as an empty string, losing the difference.
  if (isNull(column)) return std::nullopt;
  return text(column);
}

std::optional<int64_t> Statement::optionalInteger(int column) const {
  if (isNull(column)) return std::nullopt;
  return integer(column);
}

std::optional<double> Statement::optionalReal(int column) const {
  if (isNull(column)) return std::nullopt;
  return real(column);
}

void Statement::fail(int rc) const { throw engineError(db_, rc); }

}  // namespace quorvel
