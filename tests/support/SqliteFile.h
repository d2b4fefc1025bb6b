#pragma once
// Direct access to an SQLite file from a test, beside the store under test.

#include <sqlite3.h>

#include <string>

namespace quorvel::test {

class SqliteFile {
 public:
  explicit SqliteFile(const std::string& path);
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Runs `sql`; fails the test (throws) when the engine refuses it.
  void exec(const std::string& sql);
  // Column 0 of the first row as an integer, or as text.
  long long integer(const std::string& sql);
  std::string text(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

// Overwrites the first page of `index` in the file at `path` (closed by
// everyone else) with bytes that are no page at all: the header and the
// tables read as before, and only SQLite's integrity check, or a statement
// that uses the index, finds the damage.
void damageIndex(const std::string& path, const std::string& index);

}  // namespace quorvel::test
