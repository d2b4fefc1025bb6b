/*
 * Checks how a folder enters the watch list and how its contents are counted beforehand.
 * FolderIntake::add either refuses a path, or writes a row to the StateStore that is approved at
 * once or waits for confirmation, depending on the count and a FirstRunGuard.
 * FolderIntake::confirm later approves a waiting row and can set a start date that the Scanner
 * then respects. The intake tests use in-memory stores, and some replace the count with a lambda,
 * so large folders needn't exist on disk. The census tests count real files in temporary folders.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "folders/FolderCensus.h"
#include "folders/FolderIntake.h"
#include "folders/Scanner.h"
#include "support/AccessGuard.h"
#include "support/Clock.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

FolderCount counted(int64_t files, int64_t bytes) { return FolderCount{files, bytes, std::nullopt, std::nullopt, 0, false}; }

TEST(FolderIntake, FirstRunThresholdsAtAndAboveEachLimit) {
  // Each limit is crossed on its own: 501 files with only 501 MB, then 10 files with one byte over
  // 5,000,000,000. A count exactly at a limit still starts.
  const struct {
    FolderCount count;
    FolderIntake::Outcome::Kind kind;
  } cases[] = {
      {counted(500, 500'000'000), FolderIntake::Outcome::Kind::started},
      {counted(501, 501'000'000), FolderIntake::Outcome::Kind::needsConfirmation},
      {counted(10, 5'000'000'000), FolderIntake::Outcome::Kind::started},
      {counted(10, 5'000'000'001), FolderIntake::Outcome::Kind::needsConfirmation},
  };
  test::TempDir dir;
  const std::string photos = dir / "photos";
  fs::create_directories(photos);
  for (const auto& c : cases) {
    // Every case adds the same folder, so each needs a new store; in a shared one the second add
    // would find it already watched.
    StateStore store(":memory:");
    const auto outcome = FolderIntake::add(photos, store, FirstRunGuard::standard(),
                                           [&](const std::string&) { return c.count; });
    EXPECT_EQ(outcome, (FolderIntake::Outcome{c.kind, c.count, {}})) << c.count.files << " " << c.count.bytes;
    const auto info = store.folderInfo(photos);
    ASSERT_TRUE(info);
    const bool waits = c.kind == FolderIntake::Outcome::Kind::needsConfirmation;
    // The row keeps the file and byte counts only while the folder waits. One that started has
    // both empty, whatever was counted.
    EXPECT_EQ(*info, (FolderInfo{photos, !waits, std::nullopt, waits ? std::optional<int64_t>(c.count.files) : std::nullopt,
                                 waits ? std::optional<int64_t>(c.count.bytes) : std::nullopt}));
  }
}

TEST(FolderIntake, AFolderThatCannotBeReadIsAddedApproved) {
  test::TempDir dir;
  fs::create_directories(dir / "closed");
  test::denyAccess((dir / "closed").c_str());
  test::AccessGuard guard;
  StateStore store(":memory:");
  EXPECT_EQ(FolderIntake::add(dir / "closed", store, FirstRunGuard::standard()), FolderIntake::Outcome::accessDenied());
  // Being syncable without a confirmation is what shows the approval: the failed read must not
  // leave the folder waiting.
  EXPECT_EQ(store.syncableFolders(), (std::vector<std::string>{dir / "closed"}));
}

// The app and the tool give these answers alike: nothing is counted and no row changes.
TEST(FolderIntake, RefusedFoldersAreNeitherCountedNorWritten) {
  test::TempDir dir;
  const std::string watched = dir / "watched";
  fs::create_directories(watched + "/inner");
  fs::create_directories(dir / "around");
  test::writeSized(dir / "plain.jpg", 10);
  StateStore store(":memory:");
  // This row is stored unapproved, so the last check can tell whether a refused add of the same
  // path approved it by mistake.
  store.addFolder(watched, counted(900, 9));
  // The parent of the watched folder. Overlap is refused in both directions, inside and around,
  // and either way the outcome names the folder already watched.
  const std::string around = dir.path();
  const struct {
    std::string path;
    FolderIntake::Outcome expected;
  } cases[] = {
      {dir / "missing", FolderIntake::Outcome::refused(FolderIntake::Outcome::Kind::missing)},
      {dir / "plain.jpg", FolderIntake::Outcome::refused(FolderIntake::Outcome::Kind::notAFolder)},
      {watched, FolderIntake::Outcome::refused(FolderIntake::Outcome::Kind::alreadyWatched)},
      {watched + "/inner", FolderIntake::Outcome::refused(FolderIntake::Outcome::Kind::overlapping, watched)},
      {around, FolderIntake::Outcome::refused(FolderIntake::Outcome::Kind::overlapping, watched)},
  };
  for (const auto& c : cases) {
    // Set only if add calls the counting function, which proves that the refusal comes before any
    // count.
    bool counted = false;
    const auto outcome = FolderIntake::add(c.path, store, FirstRunGuard::standard(), [&](const std::string&) {
      counted = true;
      return FolderCount{};
    });
    EXPECT_EQ(outcome, c.expected) << c.path;
    EXPECT_FALSE(outcome.added()) << c.path;
    EXPECT_FALSE(counted) << c.path;
  }
  EXPECT_EQ(store.folders(), std::vector<std::string>{watched});
  EXPECT_FALSE(store.folderInfo(watched)->approved) << "the watched folder keeps its row";
}

TEST(FolderIntake, ConfirmWithAStartDateLimitsTheNextScan) {
  test::TempDir dir;
  const std::string folder = dir / "card";
  test::writeSized(folder + "/old.jpg", 10);
  StateStore store(":memory:");
  // With both limits at 0, a single file of 10 bytes is already too much, so the folder has to
  // wait and there is something to confirm.
  FolderIntake::add(folder, store, FirstRunGuard{0, 0});
  ASSERT_EQ(store.waitingFolders(), std::vector<std::string>{folder});
  // Slightly ahead of now, so that old.jpg, written a moment ago, is clearly older than the start
  // date and the scan finds 0 files.
  const double since = nowSeconds() + 0.05;
  FolderIntake::confirm(folder, store, since);
  EXPECT_EQ(store.folderInfo(folder)->since, since);
  EXPECT_TRUE(store.folderInfo(folder)->approved);
  EXPECT_EQ(Scanner(store).scan(folder, 100, [] {}).files, 0);
}

TEST(FolderCensus, CountsWhatTheScannerWouldConsider) {
  test::TempDir dir;
  const std::string folder = dir / "card";
  test::writeSized(folder + "/a.jpg", 100);
  test::writeSized(folder + "/sub/b.mov", 250);
  // From here on nothing may count: a hidden folder, an @eaDir folder, a text file and an empty
  // image. The sizes of 1000 would stand out in the expected total of 100 + 250 = 350 bytes.
  test::writeSized(folder + "/.hidden/c.jpg", 1000);
  test::writeSized(folder + "/@eaDir/d.jpg", 1000);
  test::writeSized(folder + "/notes.txt", 1000);
  test::writeFile(folder + "/empty.jpg", "");
  // Fixed times make the oldest and newest dates in the result predictable; files just written
  // would carry the current time.
  test::setModified(folder + "/a.jpg", 1'500'000'000);
  test::setModified(folder + "/sub/b.mov", 1'600'000'000);

  EXPECT_EQ(FolderCensus::count(folder), (FolderCount{2, 350, 1'500'000'000, 1'600'000'000, 0, false}));
  // A folder that doesn't exist gives the same empty count as an empty one, so the count alone
  // can't tell them apart.
  EXPECT_EQ(FolderCensus::count(dir / "nothing-here"), FolderCount());
  fs::create_directories(dir / "empty");
  EXPECT_EQ(FolderCensus::count(dir / "empty"), FolderCount()) << "no dates without counted files";
}

TEST(FolderCensus, CancelledCensusReturnsPromptly) {
  test::TempDir dir;
  for (int i = 0; i < 50; ++i) test::writeSized(dir / ("card/" + std::to_string(i) + ".jpg"), 10);
  std::stop_source stop;
  // The stop is requested before the count begins, so the result doesn't depend on timing: 0 of
  // the 50 files.
  stop.request_stop();
  EXPECT_EQ(FolderCensus::count(dir / "card", stop.get_token()).files, 0);
}

}  // namespace
}  // namespace quorvel
