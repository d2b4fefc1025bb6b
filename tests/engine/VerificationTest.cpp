#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/SyncEngine.h"
#include "engine/Verification.h"
#include "folders/MediaFiles.h"
#include "support/Clock.h"
#include "support/EmulatorProcess.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A folder sent to the emulator by a pass, then changed here and there — in
// the state, on disk, in the library — so that each file meets one fate.
class VerificationTest : public ::testing::Test {
 protected:
  test::EmulatorProcess emulator;
  test::TempDir dir;
  std::string folder = dir / "photos";
  std::shared_ptr<StateStore> store = std::make_shared<StateStore>(dir / "state/mac-app.sqlite");
  APIClient api{emulator.url(), emulator.signIn(), HttpSession::shared(), ClientVersion("1", "1")};
  std::string libraryId = api.me().libraryId;

  VerificationTest() {
    fs::create_directories(folder);
    store->addFolder(folder);
  }

  std::string photo(const std::string& name, unsigned seed) {
    const std::string path = folder + "/" + name;
    test::writeSized(path, 100 + seed, seed);
    test::setAge(path, 60);
    return path;
  }

  Verification::Report verify(bool dryRun) {
    return Verification(*store, api, {0.01}, {}).run({{}, false, dryRun}, libraryId, {});
  }
};

TEST_F(VerificationTest, EachFileMeetsItsFateAndOnlyARealRunSetsItRight) {
  unsigned seed = 0;
  const std::string kept = photo("kept.jpg", ++seed);
  const std::string lost = photo("lost.jpg", ++seed);
  const std::string deleted = photo("deleted.jpg", ++seed);
  const std::string refused = photo("refused.jpg", ++seed);
  const std::string failed = photo("failed.jpg", ++seed);
  const std::string touched = photo("sub/touched.jpg", ++seed);
  test::writeFile(folder + "/notes.txt", "not a photo");
  photo(".hidden.jpg", ++seed);
  photo("@eaDir/thumb.jpg", ++seed);
  photo("#recycle/old.jpg", ++seed);
  photo("skipped/a.jpg", ++seed);
  test::writeFile(folder + "/.quorvelignore", "skipped/\n");
  // A folder that waits for its confirmation, one confirmed for what arrives from later on, one not there.
  const std::string waiting = dir / "waiting";
  test::writeSized(waiting + "/w.jpg", 100, 50);
  store->addFolder(waiting, FolderCount{1, 100});
  const std::string later = dir / "later";
  test::writeSized(later + "/early.jpg", 100, 51);
  store->addFolder(later);
  store->approveFolder(later, nowSeconds() + 3600);
  const std::string gone = dir / "gone";
  store->addFolder(gone);

  SyncEngine engine(store, api, {.retryWaits = {0.01}}, nullptr, {}, {});
  ASSERT_EQ(engine.sync(std::nullopt).sent, 6);
  emulator.lose(MediaFiles::sha256(lost));
  emulator.forget(MediaFiles::sha256(deleted));
  store->setContent(MediaFiles::sha256(refused), ContentState::refused, std::nullopt, "unsupported image");
  store->setContent(MediaFiles::sha256(failed), ContentState::failed, std::nullopt, "503 from the library");
  test::setAge(touched, 30);
  const std::string fresh = photo("fresh.jpg", ++seed);

  const std::map<LibraryFate, int64_t> counts{
      {LibraryFate::inLibrary, 1},      {LibraryFate::waiting, 2},     {LibraryFate::refused, 1},
      {LibraryFate::deletedThere, 1},   {LibraryFate::leftOut, 1},     {LibraryFate::notMedia, 1},
      {LibraryFate::hiddenOrSystem, 3}, {LibraryFate::beforeStart, 1}, {LibraryFate::changedSinceRead, 1},
      {LibraryFate::notReadYet, 1},     {LibraryFate::folderWaits, 1},
  };
  const auto expectedFiles = [&](const std::string& lostDetail) {
    return std::vector<Verification::File>{
        {deleted, LibraryFate::deletedThere, ""},
        {failed, LibraryFate::waiting, "the last try failed: 503 from the library"},
        {fresh, LibraryFate::notReadYet, ""},
        {lost, LibraryFate::waiting, lostDetail},
        {refused, LibraryFate::refused, "unsupported image"},
        {touched, LibraryFate::changedSinceRead, ""},
        {waiting + "/w.jpg", LibraryFate::folderWaits, ""},
    };
  };
  const auto check = [&](const Verification::Report& report, const std::string& lostDetail, const char* run) {
    for (const LibraryFate fate : allLibraryFates) {
      const auto expected = counts.find(fate);
      EXPECT_EQ(report.count(fate), expected == counts.end() ? 0 : expected->second) << fateKey(fate) << ", " << run;
    }
    EXPECT_EQ(report.notInLibrary, expectedFiles(lostDetail)) << run;
    EXPECT_EQ(report.refusals, (std::map<std::string, int64_t>{{"unsupported image", 1}})) << run;
    EXPECT_EQ(report.unread, (std::vector<Verification::Folder>{{gone, Verification::Folder::Problem::missing, ""}}))
        << run;
    EXPECT_EQ(report.sentAgain, 1) << run;
    EXPECT_FALSE(report.complete()) << run;
  };

  check(verify(true), "no longer in the library", "dry run");
  EXPECT_EQ(store->contentState(MediaFiles::sha256(lost)), ContentState::done);
  EXPECT_EQ(store->contentState(MediaFiles::sha256(deleted)), ContentState::done);

  check(verify(false), "no longer in the library: sent again at the next pass", "real run");
  EXPECT_EQ(store->contentState(MediaFiles::sha256(lost)), ContentState::pending);
  EXPECT_EQ(store->contentState(MediaFiles::sha256(deleted)), ContentState::deletedThere);
  EXPECT_EQ(store->contentState(MediaFiles::sha256(kept)), ContentState::done);
}

// A folder whose photos are all in the library, beside what it leaves out on purpose, is complete.
TEST_F(VerificationTest, WhatIsLeftOutOnPurposeKeepsAFolderComplete) {
  photo("a.jpg", 1);
  photo(".hidden.jpg", 2);
  test::writeFile(folder + "/notes.txt", "x");
  SyncEngine engine(store, api, {.retryWaits = {0.01}}, nullptr, {}, {});
  ASSERT_EQ(engine.sync(std::nullopt).sent, 1);
  const auto report = verify(false);
  EXPECT_TRUE(report.complete());
  EXPECT_EQ(report.count(LibraryFate::inLibrary), 1);
  EXPECT_EQ(report.count(LibraryFate::hiddenOrSystem), 1);
  EXPECT_EQ(report.count(LibraryFate::notMedia), 1);
}

}  // namespace
}  // namespace quorvel
