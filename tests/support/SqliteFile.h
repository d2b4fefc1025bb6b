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

}  // namespace quorvel::test
