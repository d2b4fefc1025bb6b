// The list of watched folders kept beside the state file: what keeps the
// folders when the state file itself can no longer be read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "state/FolderListFile.h"
#include "state/StateStore.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using test::SqliteFile;
using test::TempDir;

// Log lines a test looks at; the store may log from its background threads.
struct LogLines {
  std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  LogFunction function() const {
    return [lines = lines, mutex = mutex](const std::string& line) {
      std::lock_guard hold(*mutex);
      lines->push_back(line);
    };
  }
  std::vector<std::string> taken() const {
    std::lock_guard hold(*mutex);
    return *lines;
  }
};

StateStore::Options loggingTo(const LogLines& log) {
  StateStore::Options options;
  options.log = log.function();
  return options;
}

std::vector<FolderInfo> listed(const std::string& statePath) {
  return FolderListFile(statePath).read(silentLog()).value_or(std::vector<FolderInfo>{});
}

// A clean stop leaves everything in the file itself, no log beside it: then
// the first page is the only copy of the schema, and SQLite (even .recover)
// reads nothing of a file whose first page is gone.
TEST(FolderListFile, AStateFileWhoseFirstPageIsLostIsRebuiltWithEveryFolder) {
  const std::vector<FolderInfo> folders{
      {"/a/waiting", false, std::nullopt, 900, 6'000'000'000},
      {"/b/caf\xe9", true, 1'700'000'000.25, std::nullopt, std::nullopt},  // Latin-1, not UTF-8
      {"/c/Fotos \xc3\xbc", true, std::nullopt, std::nullopt, std::nullopt},
  };
  std::mt19937 random(7);
  std::string garbage(4096, '\0');
  for (auto& byte : garbage) byte = static_cast<char>(random());
  for (const std::string& overwrite : {std::string(4096, '\0'), garbage}) {
    SCOPED_TRACE(overwrite[0] == '\0' ? "zeros" : "garbage");
    TempDir dir;
    const std::string path = dir / "mac-app.sqlite";
    {
      StateStore store(path);
      store.addFolder(folders[0].path, FolderCount{900, 6'000'000'000, std::nullopt, std::nullopt, 0, false});
      store.addFolder(folders[1].path, FolderCount{12, 34, std::nullopt, std::nullopt, 0, false});
      store.approveFolder(folders[1].path, folders[1].since);
      store.addFolder(folders[2].path);
      ASSERT_EQ(store.folderInfos()[1].foundFiles, 12) << "census numbers stay after approval";
    }
    std::vector<FolderInfo> expected = folders;
    expected[1].foundFiles = 12;
    expected[1].foundBytes = 34;
    SqliteFile(path).exec("PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_FALSE(test::fileExists(path + "-wal"));
    {
      std::FILE* file = std::fopen(path.c_str(), "r+b");
      ASSERT_TRUE(file);
      ASSERT_EQ(std::fwrite(overwrite.data(), 1, overwrite.size(), file), overwrite.size());
      std::fclose(file);
    }
    ASSERT_FALSE(StateStore::savedFolders(path)) << "nothing of the state file can be read";

    LogLines log;
    auto opened = StateStore::openOrRebuild(path, loggingTo(log));
    ASSERT_TRUE(opened.recovery);
    EXPECT_EQ(opened.recovery->foldersKept, 3);
    EXPECT_EQ(opened.store->folderInfos(), expected);
    const auto lines = log.taken();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("are kept (3 folders)") != std::string::npos;
    })) << "the log says where the folders came from";
  }
}

TEST(FolderListFile, IsReadOnlyWhenTheStateFilesOwnFolderTableCannotBe) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  { StateStore(path).addFolder("/from-state"); }
  const FolderListFile list(path);
  ASSERT_TRUE(list.write(FolderListFile::encode({{"/from-list", true, std::nullopt, std::nullopt, std::nullopt}}),
                         silentLog()));
  SqliteFile(path).exec("PRAGMA user_version = 3");

  auto opened = StateStore::openOrRebuild(path);
  ASSERT_TRUE(opened.recovery);
  EXPECT_EQ(opened.store->folders(), std::vector<std::string>{"/from-state"});
  EXPECT_EQ(listed(path), opened.store->folderInfos()) << "and the list follows the fresh state";
}

TEST(FolderListFile, FollowsEveryCommittedChangeOfTheFolderTable) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  const auto approved = [](const std::string& folder) {
    return FolderInfo{folder, true, std::nullopt, std::nullopt, std::nullopt};
  };
  StateStore store(path);
  EXPECT_EQ(listed(path), std::vector<FolderInfo>{}) << "written at opening";
  store.addFolder("/a");
  store.addFolder("/b", FolderCount{3, 4096, std::nullopt, std::nullopt, 0, false});
  EXPECT_EQ(listed(path), (std::vector<FolderInfo>{approved("/a"), {"/b", false, std::nullopt, 3, 4096}}));
  store.approveFolder("/b", 1'700'000'000.5);
  EXPECT_EQ(listed(path), (std::vector<FolderInfo>{approved("/a"), {"/b", true, 1'700'000'000.5, 3, 4096}}));

  store.transaction([&] {
    store.removeFolder("/a");
    EXPECT_EQ(listed(path).size(), 2u) << "nothing is written before the commit";
  });
  EXPECT_EQ(listed(path), (std::vector<FolderInfo>{{"/b", true, 1'700'000'000.5, 3, 4096}}));
  EXPECT_THROW(store.transaction([&] {
    store.addFolder("/rolled-back");
    throw SyncError::state("a failure after the change");
  }),
               SyncError);
  EXPECT_EQ(listed(path).size(), 1u);

  // Another process's store on the same file: each writes the list with the other's changes.
  StateStore other(path);
  other.addFolder("/c");
  store.addFolder("/d");
  EXPECT_EQ(listed(path), (std::vector<FolderInfo>{
                              {"/b", true, 1'700'000'000.5, 3, 4096}, approved("/c"), approved("/d")}));

  struct stat info {};
  ASSERT_EQ(::stat(FolderListFile(path).path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(FolderListFile(path).path(), dir / "mac-app.folders.json");
}

TEST(FolderListFile, AListThatCannotBeWrittenIsLoggedAndTheChangeStands) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  std::filesystem::create_directory(FolderListFile(path).path());  // a folder where the file belongs
  LogLines log;
  StateStore store(path, StateStore::builtInMigrations(), loggingTo(log));
  EXPECT_NO_THROW(store.addFolder("/photos"));
  EXPECT_EQ(store.folders(), std::vector<std::string>{"/photos"});
  const auto lines = log.taken();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("the list of watched folders cannot be written to") != std::string::npos;
  }));
}

// The list is outside input: whatever it holds, only folders in the form the
// store keeps them come back, and each entry left out is named in the log.
TEST(FolderListFile, EntriesThatAreNoFoldersAreLeftOutEachWithALogLine) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  const FolderListFile list(path);
  test::writeFile(list.path(), R"({"version": 1, "later": "ignored", "folders": [
    {"path": "/good", "approved": false, "since": null, "foundFiles": 3, "foundBytes": 4096, "later": 1},
    {"path": {"base64": "L2NhZuk="}, "approved": true, "since": 12.5},
    {"path": "/", "approved": true},
    {"path": "relative/folder", "approved": true},
    {"path": "/up/../etc", "approved": true},
    {"path": "/trailing/", "approved": true},
    {"path": "/doubled//slash", "approved": true},
    {"path": "/with\u0000nul", "approved": true},
    {"path": {"base64": "not base64!"}, "approved": true},
    {"path": 42, "approved": true},
    {"path": "/no-approval"},
    {"path": "/approval-text", "approved": "yes"},
    {"path": "/since-text", "approved": true, "since": "yesterday"},
    {"path": "/negative", "approved": true, "foundFiles": -1},
    {"path": "/fraction", "approved": true, "foundBytes": 1.5},
    {"path": "/too-large", "approved": true, "foundBytes": 18446744073709551615},
    {"path": "/good", "approved": true},
    "not an object"
  ]})");
  LogLines log;
  const auto folders = list.read(log.function());
  ASSERT_TRUE(folders);
  EXPECT_EQ(*folders, (std::vector<FolderInfo>{{"/good", false, std::nullopt, 3, 4096},
                                               {"/caf\xe9", true, 12.5, std::nullopt, std::nullopt},
                                               {"/", true, std::nullopt, std::nullopt, std::nullopt}}));
  const auto lines = log.taken();
  EXPECT_EQ(lines.size(), 15u);
  for (const auto& line : lines) {
    EXPECT_NE(line.find("left out"), std::string::npos) << line;
    EXPECT_EQ(line.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << "printed safely: " << line;
  }
}

TEST(FolderListFile, AFileThatIsNoListAtAllGivesNothing) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not JSON", "{\"version\": 1, \"folders\": ["},
      {"not an object", "[]"},
      {"no version", R"({"folders": []})"},
      {"a version that is no number", R"({"version": "1", "folders": []})"},
      {"folders that are no list", R"({"version": 1, "folders": {}})"},
      {"nested deeper than a list goes",
       R"({"version": 1, "folders": [{"path": {"base64": ["L2E="]}, "approved": true}]})"},
      {"larger than any list", std::string(16 * 1024 * 1024 + 1, ' ')},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    const FolderListFile list(dir / "mac-app.sqlite");
    test::writeFile(list.path(), text);
    LogLines log;
    EXPECT_FALSE(list.read(log.function()));
    EXPECT_EQ(log.taken().size(), 1u);
  }
  TempDir dir;
  LogLines log;
  EXPECT_FALSE(FolderListFile(dir / "mac-app.sqlite").read(log.function()));
  EXPECT_TRUE(log.taken().empty()) << "no list is nothing to tell";
}

}  // namespace
}  // namespace quorvel
