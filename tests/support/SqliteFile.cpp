#include "support/SqliteFile.h"

#include <fstream>
#include <stdexcept>

namespace quorvel::test {

SqliteFile::SqliteFile(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
}

SqliteFile::~SqliteFile() { sqlite3_close(db_); }

void SqliteFile::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The message is SQLite's own allocation, so it is copied before being freed.
    std::string message = error ? error : "unknown";
    sqlite3_free(error);
    throw std::runtime_error(sql + ": " + message);
  }
}

long long SqliteFile::integer(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
  }
  // Only the first row is read. No row gives -1, while an SQL NULL reads as 0: max(x) over an
  // empty table gives 0.
  long long value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  return value;
}

std::string SqliteFile::text(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
  }
  std::string value;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    // An SQL NULL comes back as a null pointer and leaves the string empty, as no row does.
    if (const auto* bytes = sqlite3_column_text(stmt, 0)) value = reinterpret_cast<const char*>(bytes);
  }
  sqlite3_finalize(stmt);
  return value;
}

void damageIndex(const std::string& path, const std::string& index) {
  long long page = 0;
  long long pageSize = 0;
  {
    SqliteFile file(path);
    // Everything in the file itself, none of it left in the write-ahead log.
    file.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    page = file.integer("SELECT rootpage FROM sqlite_master WHERE name = '" + index + "'");
    pageSize = file.integer("PRAGMA page_size");
  }
  if (page <= 1) throw std::runtime_error("no index " + index + " in " + path);
  std::fstream bytes(path, std::ios::in | std::ios::out | std::ios::binary);
  bytes.seekp((page - 1) * pageSize);
  const std::string garbage(static_cast<size_t>(pageSize), '\xff');
  bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  if (!bytes) throw std::runtime_error("cannot write into " + path);
}

}  // namespace quorvel::test
