#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "state/FolderListFile.h"
#include "state/StateStore.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using test::SqliteFile;
using test::TempDir;

// The fixed seed gives the same bytes at each call, so a test can call it again for the expected
// content instead of keeping the first result.
std::string randomBytes(size_t count) {
  std::mt19937 generator(42);
  std::string bytes(count, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StateRecovery, RandomBytesAreSetAsideAndRebuilt) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  test::writeFile(path, randomBytes(8192));

  auto opened = StateStore::openOrRebuild(path);
  ASSERT_TRUE(opened.recovery);
  EXPECT_EQ(opened.recovery->reason, "file is not a database");
  ASSERT_TRUE(opened.recovery->movedTo);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test: the copy stays beside the original.
  EXPECT_EQ(opened.recovery->movedTo->rfind(path + ".damaged-", 0), 0u);
  EXPECT_EQ(opened.recovery->foldersKept, 0);
  EXPECT_EQ(test::readFile(*opened.recovery->movedTo), randomBytes(8192)) << "the damaged bytes are kept as they were";

  // The fresh store must also accept writes, not only open.
  opened.store->addFolder("/photos");
  EXPECT_EQ(opened.store->folders(), std::vector<std::string>{"/photos"});
}

TEST(StateRecovery, NewerFileIsSetAsideWithItsFoldersKept) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  {
    StateStore store(path);
    store.addFolder("/b/approved");
    store.addFolder("/a/waiting", FolderCount{900, 6'000'000'000, std::nullopt, std::nullopt, 0, false});
    store.approveFolder("/b/approved", 1'700'000'000.5);
  }
  // One above the schema this code knows. The tables are left as they were, so the version alone
  // causes the rebuild and the folders can still be read.
  SqliteFile(path).exec("PRAGMA user_version = 3");

  auto opened = StateStore::openOrRebuild(path);
  ASSERT_TRUE(opened.recovery);
  EXPECT_EQ(opened.recovery->reason, "state file is from a newer version (schema 3, this one knows 2)");
  EXPECT_EQ(opened.recovery->foldersKept, 2);
  // Approval, start time and counts come over unchanged, and in path order: /b/approved was added
  // first but stands second.
  EXPECT_EQ(opened.store->folderInfos(), (std::vector<FolderInfo>{
                                             {"/a/waiting", false, std::nullopt, 900, 6'000'000'000},
                                             {"/b/approved", true, 1'700'000'000.5, std::nullopt, std::nullopt},
                                         }));
}

TEST(StateRecovery, HealthyFileOpensWithoutRecovery) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  { StateStore(path).addFolder("/x"); }
  auto opened = StateStore::openOrRebuild(path);
  EXPECT_FALSE(opened.recovery);
  EXPECT_EQ(opened.store->folders(), std::vector<std::string>{"/x"});
}

TEST(StateRecovery, SavedFoldersReadsOldAndDamagedFiles) {
  TempDir dir;
  {
    SqliteFile old(dir / "old.sqlite");
    // This table has only two columns; a folder without the later ones reads as approved, with no
    // start time and no counts. SQLite lets a text primary key be NULL, so such a row can exist
    // and has to be skipped.
    old.exec("CREATE TABLE folder (path TEXT PRIMARY KEY, added_at REAL NOT NULL);"
             "INSERT INTO folder VALUES ('/z', 1), ('/y', 2), (NULL, 3);");
  }
  EXPECT_EQ(StateStore::savedFolders(dir / "old.sqlite"),
            (std::vector<FolderInfo>{{"/y", true, std::nullopt, std::nullopt, std::nullopt},
                                     {"/z", true, std::nullopt, std::nullopt, std::nullopt}}));
  test::writeFile(dir / "noise.sqlite", randomBytes(4096));
  // An unreadable file gives no value at all, which a caller can tell apart from a readable file
  // with an empty folder list.
  EXPECT_FALSE(StateStore::savedFolders(dir / "noise.sqlite"));
  EXPECT_FALSE(StateStore::savedFolders(dir / "missing.sqlite"));
}

TEST(StateRecovery, OnlyTheTwoNewestDamagedCopiesRemainWithTheirCompanions) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  std::vector<std::string> moved;
  // The rounds may follow each other within the same second, so the copies need distinct names for
  // the later ones to be kept beside each other.
  for (int round = 0; round < 4; ++round) {
    test::writeFile(path, randomBytes(1024));
    test::writeFile(path + "-wal", "wal");
    test::writeFile(path + "-shm", "shm");
    auto copy = StateStore::setAside(path);
    ASSERT_TRUE(copy);
    moved.push_back(*copy);
  }
  std::vector<std::string> expected;
  // Two copies with two companions each make six names. The comparison with the whole directory
  // also shows that nothing is left at the original path and no companion of an older copy
  // remains.
  for (const auto& copy : {moved[2], moved[3]}) {
    const std::string name = std::filesystem::path(copy).filename().string();
    expected.insert(expected.end(), {name, name + "-shm", name + "-wal"});
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(dir.path()), expected);
}

TEST(StateRecovery, SetAsideWithNothingToMoveGivesNoPath) {
  TempDir dir;
  // A missing file is no error here, only an absent path.
  EXPECT_FALSE(StateStore::setAside(dir / "absent.sqlite"));
}

// A failed migration sets the file aside only when the file is at fault, told
// by the engine's result code: the messages below would mislead a reading of the text.
TEST(StateRecovery, AFailedMigrationBlamesTheFileOnlyForItsOwnCodes) {
  // Damage, a file that is no database and a column missing from the tables speak against the
  // file. A lock, a full disk, a failed write or a read-only file are conditions around it, and
  // setting the file aside for those would give up a good state.
  const struct {
    SyncError error;
    bool fileAtFault;
  } cases[] = {
      {SyncError::state("database disk image is malformed", SQLITE_CORRUPT), true},
      {SyncError::state("file is not a database", SQLITE_NOTADB), true},
      {SyncError::state("no such column: approved (the file is not corrupt)", SQLITE_ERROR), true},
      {SyncError::state("database is locked", SQLITE_BUSY), false},
      {SyncError::state("database table is locked: integrity", SQLITE_LOCKED_SHAREDCACHE), false},
      {SyncError::state("database or disk is full", SQLITE_FULL), false},
      {SyncError::state("disk I/O error: malformed write", SQLITE_IOERR_WRITE), false},
      {SyncError::state("attempt to write a readonly database", SQLITE_READONLY), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StateStore::migrationRefusedByFile(c.error), c.fileAtFault) << c.error.description();
  }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Another program's database carrying a version number we know: set aside and
// rebuilt, the folders kept where its folder table can be read.
TEST(StateRecovery, AForeignDatabaseWithAKnownVersionIsSetAsideAndRebuilt) {
  test::TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  {
    test::SqliteFile foreign(path);
    // This folder table has the columns the store reads, so its row can be carried over even
    // though the file as a whole is refused.
    foreign.exec("CREATE TABLE folder (path TEXT PRIMARY KEY, added_at REAL NOT NULL, since REAL, "
                 "approved INTEGER NOT NULL DEFAULT 1, found_files INTEGER, found_bytes INTEGER)");
    foreign.exec("INSERT INTO folder (path, added_at) VALUES ('/photos', 1)");
    // Shares a table name with the store but not its columns. With the version set to 2 below, the
    // version check finds nothing wrong, and only a look at the tables can tell the file is
    // foreign.
    foreign.exec("CREATE TABLE file (id INTEGER PRIMARY KEY, name TEXT)");
    foreign.exec("PRAGMA user_version = 2");
  }
  const auto opened = StateStore::openOrRebuild(path);
  ASSERT_TRUE(opened.recovery.has_value());
  // Only the fixed beginning is compared, since the detail in the brackets depends on the table at
  // fault.
  EXPECT_NE(opened.recovery->reason.find("the file's tables are not Quorvel's ("), std::string::npos)
      << opened.recovery->reason;
  EXPECT_EQ(opened.recovery->foldersKept, 1);
  EXPECT_EQ(opened.store->folders(), std::vector<std::string>{"/photos"});
  // Counting needs the store's own file table, so it would fail if the foreign one with just id
  // and name were still in place.
  EXPECT_NO_THROW(opened.store->counts());
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Which files at the state file's path are a state to open in place, and
// which hold another program's tables and are set aside, whatever their version.
TEST(StateRecovery, AFileWithTablesNotOursIsSetAsideEvenAtVersionZero) {
  const std::string foreignReason = "the file's tables are not Quorvel's (photos is not one of them)";
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> write;
    std::optional<std::string> reason;  // absent: opened in place
    std::vector<std::string> folders;
  };
  // The first two cases differ on disk: one has no bytes at all, while creating and dropping a
  // table leaves a valid database without tables. Neither holds anything foreign, so both are
  // opened in place.
  const Case cases[] = {
      {"empty file", [](const std::string& path) { test::writeFile(path, ""); }, std::nullopt, {}},
      {"empty database at version 0",
       [](const std::string& path) { test::SqliteFile(path).exec("CREATE TABLE t (x); DROP TABLE t;"); },
       std::nullopt, {}},
      {"ours at version 0, being created",
       [](const std::string& path) {
         // Only some of the store's tables, as when creation stopped halfway. The missing ones are
         // added in place and the folder already there is kept.
         test::SqliteFile(path).exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                     "CREATE TABLE folder (path TEXT PRIMARY KEY, added_at REAL NOT NULL);"
                                     "INSERT INTO folder VALUES ('/kept', 1);");
       },
       std::nullopt, {"/kept"}},
      {"ours with SQLite's own statistics",
       [](const std::string& path) {
         { StateStore(path).addFolder("/kept"); }
         // ANALYZE adds a table of SQLite's own, named with the prefix "sqlite_", which must not
         // be taken for a foreign one.
         test::SqliteFile(path).exec("ANALYZE");
       },
       std::nullopt, {"/kept"}},
      {"a foreign table at version 0",
       [](const std::string& path) {
         test::SqliteFile(path).exec("CREATE TABLE photos (id INTEGER PRIMARY KEY, name TEXT);"
                                     "INSERT INTO photos (name) VALUES ('beach.jpg');");
       },
       foreignReason, {}},
      {"ours and a foreign table",
       [](const std::string& path) {
         { StateStore(path).addFolder("/kept"); }
         // One foreign table is enough to refuse the file, even among the store's own, but the
         // folders are still carried over.
         test::SqliteFile(path).exec("CREATE TABLE photos (id INTEGER PRIMARY KEY, name TEXT);"
                                     "INSERT INTO photos (name) VALUES ('beach.jpg');");
       },
       foreignReason, {"/kept"}},
  };
  for (const auto& [name, write, reason, folders] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir / "mac-app.sqlite";
    write(path);
    auto opened = StateStore::openOrRebuild(path);
    // Holds for both outcomes: the folders are the same whether the file was opened in place or
    // rebuilt.
    EXPECT_EQ(opened.store->folders(), folders);
    EXPECT_NO_THROW(opened.store->counts());
    if (!reason) {
      EXPECT_FALSE(opened.recovery);
      const auto names = namesIn(dir.path());
      EXPECT_TRUE(std::none_of(names.begin(), names.end(),
                               [](const std::string& file) { return file.find(".damaged-") != std::string::npos; }))
          << "opened in place, nothing set aside";
      continue;
    }
    ASSERT_TRUE(opened.recovery);
    EXPECT_EQ(opened.recovery->reason, *reason);
    EXPECT_EQ(opened.recovery->foldersKept, static_cast<int>(folders.size()));
    ASSERT_TRUE(opened.recovery->movedTo);
    SqliteFile copy(*opened.recovery->movedTo);
    EXPECT_EQ(copy.text("SELECT name FROM photos"), "beach.jpg") << "the other program's data is kept as it was";
    // The other program's table belongs in the copy only; the file now at the state path is built
    // fresh.
    EXPECT_EQ(SqliteFile(path).integer("SELECT count(*) FROM sqlite_master WHERE name = 'photos'"), 0);
  }
}

// A command that walks its folders first reads the state while the check runs
// beside it: nothing is written to a damaged file, and the next opening sets
// it aside.
TEST(StateRecovery, TheCheckBesideTheFirstReadsHoldsBackEveryWrite) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "sound");
    TempDir dir;
    const std::string path = dir / "mac-app.sqlite";
    {
      StateStore store(path);
      store.addFolder("/photos");
      store.transaction([&] {
        for (int i = 0; i < 500; ++i) {
          store.upsertFile("/photos/" + std::to_string(i) + ".jpg", "/photos", i, 1, std::string(64, 'a' + i % 6), 1);
        }
      });
    }
    if (damaged) test::damageIndex(path, "file_sha");
    // Written again only from a file the check found sound.
    const std::string folderList = FolderListFile(path).path();
    std::filesystem::remove(folderList);
    StateStoreOptions options;
    options.checkBesideReads = true;
    auto store = std::make_unique<StateStore>(path, StateStore::builtInMigrations(), options);
    EXPECT_EQ(store->folders(), std::vector<std::string>{"/photos"}) << "a read does not wait";
    // A write far from the damaged index, which would go through unchecked.
    const auto write = [&] { store->addFolder("/videos"); };
    if (!damaged) {
      EXPECT_NO_THROW(write());
      EXPECT_EQ(store->checkFailure(), std::nullopt);
      EXPECT_EQ(FolderListFile(path).read(silentLog())->size(), 2u);
      continue;
    }
    try {
      write();
      ADD_FAILURE() << "a write to a damaged file went through";
    } catch (const SyncError& error) {
      EXPECT_EQ(error.stateFailure(), SyncError::StateFailure::damaged);
    }
    ASSERT_TRUE(store->checkFailure());
    EXPECT_EQ(store->checkFailure()->rfind("integrity check failed", 0), 0u) << *store->checkFailure();
    EXPECT_THROW(store->folders(), SyncError) << "nothing is read from it either, once it is known damaged";
    EXPECT_FALSE(test::fileExists(folderList));
    store.reset();

    auto opened = StateStore::openOrRebuild(path);
    ASSERT_TRUE(opened.recovery);
    EXPECT_EQ(opened.recovery->reason.rfind("integrity check failed", 0), 0u) << opened.recovery->reason;
    EXPECT_EQ(opened.store->folders(), std::vector<std::string>{"/photos"});
  }
}

}  // namespace
}  // namespace quorvel
