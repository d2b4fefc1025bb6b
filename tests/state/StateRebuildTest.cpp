#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "state/StateStore.h"
#include "support/ForkedChild.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using test::SqliteFile;
using test::TempDir;

const std::string kNewer = "state file is from a newer version (schema 3, this one knows 2)";
const std::string kFinished = "an interrupted rebuild of the state file was finished";

const std::vector<FolderInfo> kFolders{
    {"/a/waiting", false, std::nullopt, 900, 6'000'000'000},
    {"/b/approved", true, 1'700'000'000.5, std::nullopt, std::nullopt},
};

// A state from a newer version as a crash leaves it: the second folder and
// the version number still in the write-ahead log beside the file.
void writeUnusableState(const TempDir& dir, const std::string& path) {
  const std::string source = dir / "source.sqlite";
  {
    StateStore store(source);
    store.addFolder("/a/waiting", FolderCount{900, 6'000'000'000, std::nullopt, std::nullopt, 0, false});
  }
  SqliteFile writer(source);
  writer.exec("PRAGMA wal_autocheckpoint = 0");
  writer.exec("INSERT INTO folder (path, added_at, since, approved) VALUES ('/b/approved', 1, 1700000000.5, 1)");
  writer.exec("PRAGMA user_version = 3");
  for (const char* suffix : {"", "-wal"}) {
    std::filesystem::copy_file(source + suffix, path + suffix);
  }
}

std::vector<std::string> damagedCopies(const TempDir& dir) {
  std::vector<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm") &&
        !name.ends_with("-journal")) {
      copies.push_back(entry.path().string());
    }
  }
  return copies;
}

bool rebuildLeftovers(const TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().find(".rebuil") != std::string::npos) return true;
  }
  return false;
}

// Opens `path` in a child process that kills itself at `step` of the rebuild;
// its status. Another connection keeps the file open meanwhile, as a second
// program may: the log is then neither copied back nor removed when the
// opening fails, and must travel with the file.
int openKilledAt(const std::string& path, RebuildStep step) {
  return test::runInChild([&] {
    SqliteFile reader(path);
    reader.integer("SELECT count(*) FROM folder");
    StateStore::Options options;
    options.log = silentLog();
    options.rebuildStep = [step](RebuildStep reached) {
      if (reached == step) ::raise(SIGKILL);
    };
    StateStore::openOrRebuild(path, options);
  });
}

// What the start after the kill reports: the whole rebuild again (the
// unusable file still in place), the rest of it, or nothing (already done).
struct KillCase {
  RebuildStep step;
  std::optional<std::string> nextStartReason;
};

TEST(StateRebuild, AKillAtAnyStepKeepsTheFoldersForTheNextStart) {
  const KillCase cases[] = {
      {RebuildStep::foldersRead, kNewer},     {RebuildStep::buildUncommitted, kNewer},
      {RebuildStep::buildCommitted, kNewer},  {RebuildStep::buildSynced, kNewer},
      {RebuildStep::ready, kFinished},        {RebuildStep::oldMoved, kFinished},
      {RebuildStep::companionsMoved, kFinished}, {RebuildStep::installed, std::nullopt},
  };
  for (const auto& [step, nextStartReason] : cases) {
    SCOPED_TRACE(static_cast<int>(step));
    TempDir dir;
    const std::string path = dir / "mac-app.sqlite";
    writeUnusableState(dir, path);
    ASSERT_EQ(StateStore::savedFolders(path), kFolders) << "the log is part of the unusable state";

    ASSERT_EQ(openKilledAt(path, step), 128 + SIGKILL) << "the child never reached the step";

    auto opened = StateStore::openOrRebuild(path, {.busyTimeoutMs = 5000, .log = silentLog(), .rebuildStep = {}});
    EXPECT_EQ(opened.store->folderInfos(), kFolders);
    EXPECT_EQ(opened.recovery ? std::optional(opened.recovery->reason) : std::nullopt, nextStartReason);
    if (opened.recovery) {
      EXPECT_EQ(opened.recovery->foldersKept, 2);
    }
    opened.store.reset();

    EXPECT_FALSE(rebuildLeftovers(dir));
    const auto copies = damagedCopies(dir);
    ASSERT_EQ(copies.size(), 1u) << "the unusable file is set aside once";
    EXPECT_TRUE(test::fileExists(copies[0] + "-wal"));
    EXPECT_EQ(SqliteFile(copies[0]).integer("PRAGMA user_version"), 3) << "set aside with its log";
    EXPECT_FALSE(StateStore::openOrRebuild(path).recovery) << "the state file is sound";
  }
}

TEST(StateRebuild, AnUninterruptedRebuildLeavesOnlyTheFreshFileAndTheCopy) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  writeUnusableState(dir, path);
  std::vector<RebuildStep> steps;
  StateStore::Options options;
  options.rebuildStep = [&](RebuildStep step) { steps.push_back(step); };

  auto opened = StateStore::openOrRebuild(path, options);
  ASSERT_TRUE(opened.recovery);
  EXPECT_EQ(opened.recovery->reason, kNewer);
  EXPECT_EQ(opened.recovery->foldersKept, 2);
  EXPECT_EQ(opened.store->folderInfos(), kFolders);
  EXPECT_EQ(steps.size(), 8u) << "every step is reached once, so the kill test covers them all";
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_FALSE(rebuildLeftovers(dir));
  EXPECT_EQ(damagedCopies(dir), std::vector<std::string>{*opened.recovery->movedTo});
  EXPECT_EQ(SqliteFile(path).text("PRAGMA journal_mode"), "wal");
}

// A stale log or journal beside an unfinished build must not be played into
// the next file built under that name.
TEST(StateRebuild, LeftoversOfAnUnfinishedBuildAreRemovedAtTheNextStart) {
  TempDir dir;
  const std::string path = dir / "mac-app.sqlite";
  { StateStore(path).addFolder("/kept"); }
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    test::writeFile(path + ".rebuilding" + suffix, "half written");
  }
  auto opened = StateStore::openOrRebuild(path);
  EXPECT_FALSE(opened.recovery);
  EXPECT_EQ(opened.store->folders(), std::vector<std::string>{"/kept"});
  EXPECT_FALSE(rebuildLeftovers(dir));
}

}  // namespace
}  // namespace quorvel
