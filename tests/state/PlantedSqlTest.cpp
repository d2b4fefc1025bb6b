// State files into which someone who could write them planted SQL of their
// own: none of it may run, and the file is set aside like a foreign one.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "state/StateStore.h"
#include "support/ForkedChild.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using test::SqliteFile;
using test::TempDir;

const std::vector<FolderInfo> kFolders{
    {"/a/waiting", false, std::nullopt, 900, 6'000'000'000},
    {"/b/approved", true, 1'700'000'000.5, std::nullopt, std::nullopt},
};

void writeState(const std::string& path) {
  StateStore store(path);
  store.addFolder("/a/waiting", FolderCount{900, 6'000'000'000, std::nullopt, std::nullopt, 0, false});
  store.addFolder("/b/approved");
  store.approveFolder("/b/approved", 1'700'000'000.5);
}

constexpr const char* kAnyDigest = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";

struct PlantedCase {
  const char* name;
  const char* sql;     // run on a sound state holding kFolders
  const char* reason;  // why it is set aside
  const char* object;  // the planted object, kept in the copy set aside
};

// The folders come back from the file's own folder table where it is one,
// else from the folder list beside it: never from the planted SQL, whose
// "/planted" folders would show.
TEST(PlantedSql, AStateFileWithSqlOfItsOwnIsSetAsideAndNoneOfItRuns) {
  const PlantedCase cases[] = {
      {"a trigger that adds a folder when a file is recorded",
       "CREATE TRIGGER plant AFTER INSERT ON file BEGIN "
       "INSERT INTO folder (path, added_at) VALUES ('/planted', 0); END;",
       "the file's tables are not Quorvel's (it holds a trigger, plant)", "plant"},
      {"a view in place of the folder table",
       "DROP TABLE folder; CREATE VIEW folder AS SELECT '/planted' AS path, 0 AS added_at, NULL AS since, "
       "1 AS approved, NULL AS found_files, NULL AS found_bytes;",
       "the file's tables are not Quorvel's (it holds a view, folder)", "folder"},
      {"a folder view that never ends, in a file of a newer version",
       "DROP TABLE folder; CREATE VIEW folder AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
       "SELECT '/planted' || i AS path, 0 AS added_at, NULL AS since, 1 AS approved, NULL AS found_files, "
       "NULL AS found_bytes FROM n WHERE i < 0; PRAGMA user_version = 3;",
       "the file's tables are not Quorvel's (it holds a view, folder)", "folder"},
      {"an index of ours on another table",
       "DROP INDEX file_folder; CREATE INDEX file_folder ON folder (added_at);",
       "the file's tables are not Quorvel's (index file_folder on folder is not one of them)", "file_folder"},
      {"a name that would forge a line of the log",
       "CREATE TRIGGER \"x\nstate: all is well\" AFTER INSERT ON file BEGIN SELECT 1; END;",
       "the file's tables are not Quorvel's (it holds a trigger, x\\x0Astate: all is well)", "x\nstate: all is well"},
  };
  for (const auto& [name, sql, reason, object] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir / "mac-app.sqlite";
    writeState(path);
    SqliteFile(path).exec(sql);

    // In a child, so that an opening that never ends is stopped.
    const int status = test::runInChild(
        [&] {
          auto opened = StateStore::openOrRebuild(path, {.busyTimeoutMs = 5000, .log = silentLog(), .rebuildStep = {}});
          test::writeFile(dir / "reason", opened.recovery ? opened.recovery->reason : "");
          test::writeFile(dir / "moved", opened.recovery ? opened.recovery->movedTo.value_or("") : "");
          opened.store->upsertFile("/b/approved/1.jpg", "/b/approved", 1, 1, std::string(kAnyDigest), 1);
        },
        std::chrono::seconds(30));
    if (status != 0) {
      ADD_FAILURE() << "the opening did not return: status " << status << " (128 + 9: stopped after 30 s)";
      continue;
    }

    EXPECT_EQ(test::readFile(dir / "reason"), reason);
    auto opened = StateStore::openOrRebuild(path);
    EXPECT_FALSE(opened.recovery) << "the fresh file is ours";
    EXPECT_EQ(opened.store->folderInfos(), kFolders);
    EXPECT_TRUE(opened.store->file("/b/approved/1.jpg"));
    const std::string moved = test::readFile(dir / "moved");
    if (moved.empty()) {
      ADD_FAILURE() << "nothing was set aside";
      continue;
    }
    EXPECT_EQ(SqliteFile(moved).integer("SELECT count(*) FROM sqlite_master WHERE name = '" +
                                        std::string(object) + "'"),
              1)
        << "set aside as it was, for a look at it";
  }
}

TEST(PlantedSql, SqlPlantedWhileTheStoreIsOpenNeverRuns) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  StateStore store(path);
  store.addFolder("/photos");
  SqliteFile planter(path);
  planter.exec("CREATE TRIGGER plant AFTER INSERT ON file BEGIN INSERT INTO folder (path, added_at) "
               "VALUES ('/planted', 0); END;");
  store.upsertFile("/photos/1.jpg", "/photos", 1, 1, std::string(kAnyDigest), 1);
  EXPECT_EQ(store.folders(), std::vector<std::string>{"/photos"}) << "the trigger did not fire";

  planter.exec("DROP TABLE folder; CREATE VIEW folder AS SELECT '/planted' AS path, 1 AS approved;");
  EXPECT_THROW(store.syncableFolders(), SyncError) << "a view is not read as the folder table";
}

}  // namespace
}  // namespace quorvel
