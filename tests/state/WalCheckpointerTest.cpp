#include "state/WalCheckpointer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/Eventually.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using test::SqliteFile;
using test::TempDir;
using test::eventually;

// A writer set up as the store sets up its own connection.
sqlite3* openWriter(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  // The busy timeout too: the copier's connection may briefly hold the log's
  // write lock while it reads the log's header as a commit rewrites it.
  for (const char* sql : {"PRAGMA busy_timeout = 5000", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL",
                          "CREATE TABLE photo (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"}) {
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  return db;
}

// Either copy alone keeps the log from only growing: the thread's (in rounds,
// then the few pages committed meanwhile, by the next commit), or the
// writer's own once the log is long.
TEST(WalCheckpointer, TheLogStartsOverWhileCommitsGoOn) {
  constexpr int64_t never = int64_t{1} << 40;
  constexpr int64_t pages = 4096;
  const struct {
    const char* name;
    WalCheckpointer::Limits limits;
    bool threadCopies;
  } cases[] = {
      {"the thread's copy", {.backgroundBytes = 8 * pages, .writerBytes = never}, true},
      // Copying again whatever was committed during its last round, as often as it may.
      {"the thread's copy in rounds", {.backgroundBytes = 8 * pages, .writerBytes = never, .catchUpBytes = 0}, true},
      {"the writer's own copy", {.backgroundBytes = never, .writerBytes = 64 * pages}, false},
  };
  for (const auto& c : cases) {
    // In memory: the copy's syncs then take no time, so how long the log
    // grows while the thread copies follows the copier, not the disk's speed.
    TempDir dir("/dev/shm");
    const std::string path = dir / "state.sqlite";
    sqlite3* writer = openWriter(path);
    constexpr int commits = 3000;
    std::string logged;
    {
      WalCheckpointer checkpointer(path, writer, [&](const std::string& line) { logged += line; }, c.limits);
      for (int i = 0; i < commits; ++i) {
        const std::string sql = "INSERT INTO photo (name) VALUES ('IMG_" + std::to_string(i) + ".jpg')";
        ASSERT_EQ(sqlite3_exec(writer, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << c.name;
      }
      EXPECT_EQ(checkpointer.copies() > 0, c.threadCopies) << c.name;
    }
    // Every commit adds at least one page to the log; had it never started
    // over, the log would hold all of them.
    const auto logBytes = std::filesystem::file_size(path + "-wal");
    EXPECT_LT(logBytes, static_cast<std::uintmax_t>(commits / 2) * 4096) << c.name << ": the log only grew";
    EXPECT_EQ(logged, "") << c.name;
    // With the copier's connection closed, the writer is the last one: closing
    // it copies the rest back and removes the log.
    sqlite3_close(writer);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << c.name;

    SqliteFile file(path);
    EXPECT_EQ(file.integer("SELECT count(*) FROM photo"), commits) << c.name;
    EXPECT_EQ(file.text("PRAGMA integrity_check"), "ok") << c.name;
  }
}

// One transaction of rows large enough to take the log past many pages.
void commitLargeRows(sqlite3* writer, int from) {
  std::string sql = "BEGIN;";
  for (int i = from; i < from + 100; ++i) {
    sql += "INSERT INTO photo (name) VALUES ('" + std::string(2000, 'x') + std::to_string(i) + "');";
  }
  sql += "COMMIT;";
  ASSERT_EQ(sqlite3_exec(writer, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
}

std::uintmax_t logBytes(const std::string& path) { return std::filesystem::file_size(path + "-wal"); }

// While a pass commits, the log's file keeps its length; once it is over, a
// long one is cut back (when no reader still needs it), a short one kept.
TEST(WalCheckpointer, ALongLogIsCutBackOnceThePassIsOver) {
  constexpr int64_t never = int64_t{1} << 40;
  constexpr int64_t pages = 4096;
  TempDir dir("/dev/shm");
  const std::string path = dir / "state.sqlite";
  sqlite3* writer = openWriter(path);
  std::string logged;
  std::uintmax_t shortLog = 0;
  const auto saw = [&](const std::string& line) { logged += line + "\n"; };
  {
    WalCheckpointer checkpointer(path, writer, saw,
                                 {.backgroundBytes = never, .writerBytes = never, .keptBytes = 16 * pages});
    commitLargeRows(writer, 0);
    const auto longLog = logBytes(path);
    ASSERT_GT(longLog, static_cast<std::uintmax_t>(16 * pages));

    // A reader on the log's last snapshot keeps it from starting over.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM photo;", nullptr, nullptr, nullptr), SQLITE_OK);
    checkpointer.cutBack();
    ASSERT_TRUE(eventually([&] { return logged.find("still in use") != std::string::npos; })) << logged;
    EXPECT_EQ(checkpointer.cuts(), 0);
    EXPECT_EQ(logBytes(path), longLog);
    ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(reader);

    // The next pass's end finds it free.
    commitLargeRows(writer, 100);
    checkpointer.cutBack();
    ASSERT_TRUE(eventually([&] { return checkpointer.cuts() == 1; }));
    EXPECT_EQ(logBytes(path), 0u);

    // A short log stays as it is.
    ASSERT_EQ(sqlite3_exec(writer, "INSERT INTO photo (name) VALUES ('IMG_1.jpg')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    shortLog = logBytes(path);
    EXPECT_GT(shortLog, 0u);
    checkpointer.cutBack();
  }
  // The thread takes up a cut asked for before it is stopped.
  EXPECT_EQ(logBytes(path), shortLog);
  sqlite3_close(writer);

  SqliteFile file(path);
  EXPECT_EQ(file.integer("SELECT count(*) FROM photo"), 201);
  EXPECT_EQ(file.text("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace quorvel
