#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "state/StateStore.h"
#include "support/Clock.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using test::TempDir;

// Has the length of a SHA-256 in hex, so one letter names a content. Letters such as 's' are not
// hex digits: the tests rely on the store taking a digest as plain text.
std::string digest(char c) { return std::string(64, c); }

class StateOperations : public ::testing::Test {
 protected:
  // Must stay above the store: the store's path is built from it, and members are destroyed in
  // reverse order, so the database closes before its directory goes.
  TempDir dir;
  StateStore store{dir / "mac-app.sqlite"};

  // Takes the time as an argument, so a test can ask about a later moment without sleeping.
  std::vector<std::string> dueAt(double now) {
    std::vector<std::string> due;
    for (const auto& candidate : store.candidates(now)) due.push_back(candidate.sha256);
    return due;
  }
};

// The wait doubles from 60 seconds with each failure and stops at an hour: six failures give 60 *
// 32 = 1920, a seventh would give 3840 and is cut to 3600.
TEST_F(StateOperations, FailedContentsBackOffByAttempts) {
  const std::pair<int, double> cases[] = {{1, 60}, {2, 120}, {3, 240}, {6, 1920}, {7, 3600}, {9, 3600}};
  for (const auto& [failures, wait] : cases) {
    store.upsertFile("/p/a.jpg", "/p", 1, 1, digest('a'), 1);
    // The store stamps each failure itself, at a moment between before and after. "Not yet due" is
    // therefore measured from before and "due" from after, which holds however slowly the loop
    // runs.
    const double before = nowSeconds();
    for (int i = 0; i < failures; ++i) store.setContent(digest('a'), ContentState::failed, std::nullopt, "boom");
    const double after = nowSeconds();
    EXPECT_TRUE(dueAt(before + wait - 1).empty()) << failures << " failures";
    ASSERT_EQ(store.candidates(after + wait).size(), 1u) << failures << " failures";
    EXPECT_EQ(store.candidates(after + wait)[0].attempts, failures);
    store.setContent(digest('a'), ContentState::done);  // resets attempts for the next row of the table
  }
}

TEST_F(StateOperations, RefusedContentsWaitADayOrARetry) {
  store.upsertFile("/p/r.jpg", "/p", 1, 1, digest('r'), 1);
  const double before = nowSeconds();
  // A refusal waits a fixed 86400 seconds, whatever the number of attempts, unless retryRefused
  // lifts it.
  store.setContent(digest('r'), ContentState::refused, std::nullopt, "too large");
  const double after = nowSeconds();
  EXPECT_TRUE(dueAt(before + 86399).empty());
  EXPECT_EQ(dueAt(after + 86400), std::vector<std::string>{digest('r')});

  // The result is the number of contents moved out of the refused state, so a second call finds
  // none.
  EXPECT_EQ(store.retryRefused(), 1);
  EXPECT_EQ(store.retryRefused(), 0);
  // This time was taken before the retry, so being due at it means that the day's wait is gone,
  // not merely shortened.
  ASSERT_EQ(store.candidates(after).size(), 1u);
  EXPECT_EQ(store.candidates(after)[0].attempts, 0);
}

TEST_F(StateOperations, DoneAndForgottenAreNeverDue) {
  store.upsertFile("/p/d.jpg", "/p", 1, 1, digest('d'), 1);
  store.upsertFile("/p/f.jpg", "/p", 1, 1, digest('f'), 1);
  store.setContent(digest('d'), ContentState::done, "m1");
  store.setContent(digest('f'), ContentState::deletedThere);
  // A billion seconds is over thirty years, longer than the waits tested above, so it is the state
  // that keeps these two out and not a time still to pass.
  EXPECT_TRUE(dueAt(nowSeconds() + 1e9).empty());
}

// A content the library lost is due again; one the user deleted there, or
// the library refused, keeps its state, as does one not recorded as sent.
TEST_F(StateOperations, OnlyContentsRecordedAsSentAreSentAgain) {
  for (const char c : {'d', 'f', 'r', 'p'}) store.upsertFile(std::string("/p/") + c + ".jpg", "/p", 1, 1, digest(c), 1);
  store.setContent(digest('d'), ContentState::done, "m1");
  store.setContent(digest('f'), ContentState::deletedThere);
  store.setContent(digest('r'), ContentState::refused, std::nullopt, "too large");
  EXPECT_EQ(store.sendAgain({digest('d'), digest('f'), digest('r'), digest('p'), digest('x')}), 1);
  EXPECT_EQ(store.contentState(digest('d')), ContentState::pending);
  EXPECT_EQ(store.contentState(digest('f')), ContentState::deletedThere);
  EXPECT_EQ(store.contentState(digest('r')), ContentState::refused);
  EXPECT_EQ(dueAt(nowSeconds()), (std::vector<std::string>{digest('d'), digest('p')}));

  // A file read again keeps its stamps and loses its digest: the next pass hashes it.
  store.readAgain("/p/d.jpg");
  EXPECT_EQ(store.file("/p/d.jpg"), (FileRow{"/p/d.jpg", 1, 1, std::nullopt}));
}

TEST_F(StateOperations, SameBytesUnderTwoPathsGiveOneCandidateWithTheSmallerPath) {
  store.upsertFile("/p/z.jpg", "/p", 5, 30, digest('s'), 1);
  store.upsertFile("/p/b.jpg", "/p", 5, 20, digest('s'), 1);
  store.upsertFile("/p/old.jpg", "/p", 7, 10, digest('o'), 1);
  // The candidate takes its path and both numbers from one row: /p/b.jpg comes with its own 20,
  // not with the 30 of /p/z.jpg. The list is not in path order, or /p/b.jpg would stand first.
  EXPECT_EQ(store.candidates(nowSeconds()), (std::vector<Candidate>{
                                                {digest('o'), "/p/old.jpg", 7, 10, 0},
                                                {digest('s'), "/p/b.jpg", 5, 20, 0},
                                            }));
}

TEST_F(StateOperations, DroppedFilesLeaveTheirContentsRowButNoCandidateOrCount) {
  store.upsertFile("/p/gone.jpg", "/p", 1, 1, digest('g'), 10);
  store.upsertFile("/p/kept.jpg", "/p", 1, 1, digest('k'), 30);
  store.upsertFile("/q/other.jpg", "/q", 1, 1, std::nullopt, 5);
  // The last argument of upsertFile is when the file was seen. Of the rows in /p, 10 lies before
  // the limit of 20 and goes, 30 stays; /q/other.jpg is older still but belongs to another folder.
  EXPECT_EQ(store.dropUnseen("/p", 20), 1);
  EXPECT_FALSE(store.file("/p/gone.jpg"));
  EXPECT_EQ(store.contentState(digest('g')), ContentState::pending);
  EXPECT_EQ(dueAt(nowSeconds()), std::vector<std::string>{digest('k')});
  const StateCounts counts = store.counts();
  EXPECT_EQ(counts.files, 2);
  EXPECT_EQ(counts.unhashed, 1);
  // The content of the dropped file is still pending in its table, yet only one is counted: a
  // content counts here only while a file has its digest.
  EXPECT_EQ(counts.byState, (std::unordered_map<ContentState, int64_t>{{ContentState::pending, 1}}));
}

TEST_F(StateOperations, UpsertKeepsKnownStatesAndClearsDigestsOfChangedFiles) {
  store.upsertFile("/p/a.jpg", "/p", 1, 1, digest('a'), 1);
  store.setContent(digest('a'), ContentState::done);
  store.upsertFile("/p/copy.jpg", "/p", 1, 1, digest('a'), 2);
  EXPECT_EQ(store.contentState(digest('a')), ContentState::done) << "a known digest keeps its state";
  // New numbers arrive without a digest, so the old digest must leave the row. Otherwise the
  // changed bytes would pass for the content that is already done.
  store.upsertFile("/p/a.jpg", "/p", 2, 3, std::nullopt, 4);
  EXPECT_EQ(store.file("/p/a.jpg"), (FileRow{"/p/a.jpg", 2, 3, std::nullopt}));
  // Moves the time seen from 4 to 100, past the limit of 50 below; the copy, seen at 2, falls
  // under it.
  store.touchFile("/p/a.jpg", 100);
  EXPECT_EQ(store.dropUnseen("/p", 50), 1) << "only the untouched copy is forgotten";
  store.upsertFile("/p/old.jpg", "/p", 1, 1, digest('o'), 10);
  // The recorded walk decides the next two drops. A limit of 60 lies before 60.25 and removes
  // nothing, though old.jpg was seen at 10; a limit of 70 lies after it and removes old.jpg, while
  // a.jpg stays with its 100.
  store.setFolderWalked("/p", 60.25);
  EXPECT_EQ(store.folderWalkedAt("/p"), 60.25);
  EXPECT_EQ(store.dropUnseen("/p", 60), 0) << "a complete walk since saw every row of the folder";
  EXPECT_EQ(store.dropUnseen("/p", 70), 1);
  store.removeFolder("/p");
  EXPECT_EQ(store.folderWalkedAt("/p"), std::nullopt);
}

TEST_F(StateOperations, MissingContentsAreLookedForOncePerStateFile) {
  store.upsertFile("/p/a.jpg", "/p", 1, 1, digest('a'), 1);
  test::SqliteFile raw(dir / "mac-app.sqlite");
  // Leaves a file row whose digest has no content row. The repair finds such digests through the
  // file rows and adds them again as pending.
  raw.exec("DELETE FROM content");
  EXPECT_EQ(store.repairMissingContents(5), 1);
  EXPECT_EQ(store.contentState(digest('a')), ContentState::pending);
  raw.exec("DELETE FROM content");
  EXPECT_EQ(store.repairMissingContents(6), 0) << "not a look at every file row at every command";
}

TEST_F(StateOperations, SetContentCountsFailuresAndKeepsTheMediaId) {
  test::SqliteFile raw(dir / "mac-app.sqlite");
  // Read from the table because candidates lists only contents that have a file, and this test
  // adds none.
  auto attempts = [&] { return raw.integer("SELECT attempts FROM content WHERE sha256 = '" + digest('c') + "'"); };
  store.setContent(digest('c'), ContentState::failed, std::nullopt, "e1");
  EXPECT_EQ(attempts(), 1) << "a new failed row starts at 1";
  store.setContent(digest('c'), ContentState::failed, std::nullopt, "e2");
  EXPECT_EQ(attempts(), 2);
  store.setContent(digest('c'), ContentState::done, "media-1");
  EXPECT_EQ(attempts(), 0);
  store.setContent(digest('c'), ContentState::failed);
  EXPECT_EQ(attempts(), 1);
  store.setContent(digest('c'), ContentState::done);
  // The later done came without an id, so a missing id means "leave it as it is" and not "clear
  // it".
  EXPECT_EQ(raw.text("SELECT media_id FROM content"), "media-1") << "a known media id stays";
  // The text "e2" of an earlier failure must not outlive the success.
  EXPECT_EQ(raw.integer("SELECT last_error IS NULL FROM content"), 1);
}

// Finding what is due after each group of hashed files reads the due rows,
// not the whole state: its work is the same with 1,000 and 10,000 done contents.
TEST_F(StateOperations, DueCandidatesDoNotGrowWithTheDoneContents) {
  // Pads the number with zeros to 64 hex digits, and the 65th char holds the terminator: 1000
  // becomes 61 zeros and "3e8". These digests never equal the three made of one repeated letter.
  const auto numbered = [](int i) {
    char text[65];
    std::snprintf(text, sizeof text, "%064x", i);
    return std::string(text);
  };
  const auto addDone = [&](int from, int to) {
    // One transaction around the loop gives one commit for thousands of rows instead of one for
    // each call.
    store.transaction([&] {
      for (int i = from; i < to; ++i) {
        store.upsertFile("/p/" + std::to_string(i) + ".jpg", "/p", 1, 1, numbered(i), 1);
        store.setContent(numbered(i), ContentState::done, "m" + std::to_string(i));
      }
    });
  };
  for (char c : {'a', 'b', 'c'}) store.upsertFile(std::string("/q/") + c + ".jpg", "/q", 1, 1, digest(c), 1);
  addDone(0, 1000);
  std::vector<Candidate> due;
  // Counts the engine's work instead of measuring time, so the two runs can be compared for
  // equality with no margin for a slow machine.
  const int64_t withThousand = store.stepsOf([&] { due = store.candidates(nowSeconds()); });
  EXPECT_EQ(due.size(), 3u);
  addDone(1000, 10000);
  const int64_t withTenThousand = store.stepsOf([&] { due = store.candidates(nowSeconds()); });
  EXPECT_EQ(due.size(), 3u);
  // Two zeros would also be equal, so this shows that something was counted at all.
  EXPECT_GT(withThousand, 0);
  EXPECT_EQ(withTenThousand, withThousand);
}

TEST_F(StateOperations, UnsentListsTheNewestFirstWithReasonsAndNextTries) {
  store.upsertFile("/p/1.jpg", "/p", 1, 1, digest('1'), 1);
  store.upsertFile("/p/2.jpg", "/p", 1, 1, digest('2'), 1);
  store.upsertFile("/p/3.jpg", "/p", 1, 1, digest('3'), 1);
  store.setContent(digest('1'), ContentState::failed, std::nullopt, "network");
  store.setContent(digest('2'), ContentState::refused);
  store.setContent(digest('3'), ContentState::done);
  test::SqliteFile raw(dir / "mac-app.sqlite");
  // The time comes back as decimal text, which can lose its last digits; the comparisons below
  // therefore allow 0.01 seconds.
  const auto updatedAt = [&](const char* state) {
    return std::stod(raw.text(std::string("SELECT updated_at FROM content WHERE state = '") + state + "'"));
  };
  const auto unsent = store.unsent(10);
  ASSERT_EQ(unsent.size(), 2u);
  EXPECT_EQ(unsent[0].path, "/p/2.jpg");
  EXPECT_EQ(unsent[0].state, ContentState::refused);
  // A refusal stored without a message is listed with an empty text.
  EXPECT_EQ(unsent[0].error, "");
  // The state column holds the word "rejected" for ContentState::refused, so a raw query has to
  // use that word.
  EXPECT_NEAR(unsent[0].nextTry - StateStore::refusedRetryAfter, updatedAt("rejected"), 0.01);
  EXPECT_EQ(unsent[1].path, "/p/1.jpg");
  EXPECT_EQ(unsent[1].error, "network");
  EXPECT_NEAR(unsent[1].nextTry - 60, updatedAt("failed"), 0.01)
      << "a first failure is tried again after a minute";
  EXPECT_EQ(store.unsent(1).size(), 1u);

  // The first next try still to come, whatever the order of the failures; none once all are due.
  const double failedAt = updatedAt("failed");
  EXPECT_NEAR(store.earliestRetry(failedAt).value_or(0), failedAt + 60, 0.01);
  // At 61 seconds the failed content's try is past, and the refused one, a day after its refusal,
  // is the next to come.
  EXPECT_NEAR(store.earliestRetry(failedAt + 61).value_or(0), unsent[0].nextTry, 0.01);
  EXPECT_FALSE(store.earliestRetry(unsent[0].nextTry + 1).has_value());
  store.forgetFile("/p/1.jpg");
  EXPECT_NEAR(store.earliestRetry(failedAt).value_or(0), unsent[0].nextTry, 0.01) << "a content without a file waits for nothing";
}

TEST_F(StateOperations, BindResetsContentsOnlyForAnotherAccount) {
  store.upsertFile("/p/a.jpg", "/p", 1, 1, digest('a'), 1);
  store.upsertFile("/p/b.jpg", "/p", 1, 1, std::nullopt, 1);
  // The result tells whether the account changed; the first binding of a fresh file counts as a
  // change.
  EXPECT_TRUE(store.bind("https://api.example|u1"));
  store.setContent(digest('a'), ContentState::failed, std::nullopt, "x");
  store.savePart("up-1", 1, "\"etag-1\"");

  EXPECT_FALSE(store.bind("https://api.example|u1"));
  EXPECT_EQ(store.contentState(digest('a')), ContentState::failed);
  EXPECT_EQ(store.parts("up-1").size(), 1u);

  // Another user on the same server is another account. What was done or tried for the first says
  // nothing about the second, so states, attempts and saved parts all start again.
  EXPECT_TRUE(store.bind("https://api.example|u2"));
  EXPECT_EQ(store.contentState(digest('a')), ContentState::pending);
  // The failure is only moments old and would still be waiting its minute, so being due now shows
  // that the wait was reset too. The second file has no digest and gives no candidate.
  ASSERT_EQ(store.candidates(nowSeconds()).size(), 1u);
  EXPECT_EQ(store.candidates(nowSeconds())[0].attempts, 0);
  EXPECT_TRUE(store.parts("up-1").empty());
  EXPECT_EQ(store.meta("account"), "https://api.example|u2");
}

// The account is one text, origin and user joined by a bar. Only the part before the bar is
// compared, as a whole, and replaced; the user after it stays.
TEST_F(StateOperations, RebindServerMovesOnlyTheMatchingOrigin) {
  EXPECT_FALSE(store.rebindServer("https://old", "https://new")) << "nothing bound yet";
  store.setMeta("account", "https://old|user-7");
  EXPECT_FALSE(store.rebindServer("https://other", "https://new"));
  EXPECT_FALSE(store.rebindServer("https://ol", "https://new")) << "a prefix of the origin is another origin";
  EXPECT_EQ(store.meta("account"), "https://old|user-7");
  EXPECT_TRUE(store.rebindServer("https://old", "https://new"));
  EXPECT_EQ(store.meta("account"), "https://new|user-7");
}

TEST_F(StateOperations, PartsAreSavedReplacedAndCleared) {
  store.savePart("u", 2, "\"b\"");
  store.savePart("u", 1, "\"a\"");
  store.savePart("u", 2, "\"b2\"");
  store.savePart("other", 1, "\"x\"");
  // A part is known by its upload and number together: saving number 2 again replaces its tag, and
  // the same number under another upload is a separate part.
  EXPECT_EQ(store.parts("u"), (std::map<int, std::string>{{1, "\"a\""}, {2, "\"b2\""}}));
  store.clearParts("u");
  EXPECT_TRUE(store.parts("u").empty());
  EXPECT_EQ(store.parts("other").size(), 1u);
}

TEST_F(StateOperations, FoldersKeepTheirApprovalAndListInOrder) {
  store.addFolder("/b", FolderCount{600, 10, std::nullopt, std::nullopt, 0, false});
  // Adding a known folder again, this time without a count, must neither approve it nor wipe the
  // 600 and 10 stored before.
  store.addFolder("/b");
  store.addFolder("/a", FolderCount{700, 20, std::nullopt, std::nullopt, 0, false});
  store.addFolder("/c");
  // Makes the three times equal, so only the path can decide the order; /b was added before /a and
  // would otherwise come first.
  test::SqliteFile(dir / "mac-app.sqlite").exec("UPDATE folder SET added_at = 1000");
  EXPECT_EQ(store.waitingFolders(), (std::vector<std::string>{"/a", "/b"})) << "ties in path order";
  EXPECT_EQ(store.syncableFolders(), std::vector<std::string>{"/c"});
  EXPECT_EQ(store.folderInfo("/b"), (FolderInfo{"/b", false, std::nullopt, 600, 10}));

  store.approveFolder("/b", 1234.5);
  // Approving a path that was never added must not create a folder, as the lookup below confirms.
  store.approveFolder("/missing", std::nullopt);
  EXPECT_EQ(store.since("/b"), 1234.5);
  EXPECT_FALSE(store.since("/c"));
  EXPECT_FALSE(store.folderInfo("/missing"));

  store.upsertFile("/b/x.jpg", "/b", 1, 1, digest('x'), 1);
  store.removeFolder("/b");
  EXPECT_EQ(store.folders(), (std::vector<std::string>{"/a", "/c"}));
  EXPECT_FALSE(store.file("/b/x.jpg"));
  EXPECT_EQ(store.contentState(digest('x')), ContentState::pending) << "contents outlive their files";
}

// An overlap runs both ways, to a folder above or below a known one, and goes by whole path
// components: "/photos/card-backup" only shares leading characters. The known folder itself is not
// an overlap.
TEST_F(StateOperations, OverlappingFolders) {
  store.addFolder("/photos/card");
  store.addFolder("/nas");
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"/photos/card/2024", "/photos/card"},
      {"/photos", "/photos/card"},
      {"/photos/card-backup", std::nullopt},
      {"/photos/car", std::nullopt},
      {"/photos/card", std::nullopt},
      {"/nas/share/x", "/nas"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(store.overlappingFolder(path), expected) << path;
}

TEST_F(StateOperations, FailedStatementRaisesTheEnginesMessage) {
  test::SqliteFile(dir / "mac-app.sqlite").exec("DROP TABLE part");
  try {
    store.savePart("u", 1, "e");
    FAIL() << "wrote into a missing table";
  } catch (const SyncError& error) {
    EXPECT_EQ(error, SyncError::state("no such table: part", SQLITE_ERROR)) << "the engine's code comes with it";
  }
  // One failed statement must leave the connection usable for the next write.
  store.addFolder("/still-works");
  EXPECT_EQ(store.folders(), std::vector<std::string>{"/still-works"});
}

TEST_F(StateOperations, TransactionRollsBackEverythingOnFailure) {
  EXPECT_THROW(store.transaction([&] {
    store.addFolder("/inside");
    throw SyncError::transient("stop here");
  }),
               SyncError);
  EXPECT_TRUE(store.folders().empty());
  store.transaction([&] {
    store.addFolder("/a");
    // SQLite refuses a BEGIN inside an open transaction, so the inner call has to join the outer
    // one instead of starting its own.
    store.removeFolder("/b");  // a transaction inside a transaction joins it
  });
  EXPECT_EQ(store.folders(), std::vector<std::string>{"/a"});
}

TEST(CanonicalFolder, ExpandsStandardizesAndResolves) {
  TempDir dir;
  std::filesystem::create_directories(dir / "real/inner");
  std::filesystem::create_symlink(dir / "real", dir / "link");
  // The expected paths are resolved as well, because the temporary directory or the home may
  // itself lie behind a link.
  const std::string real = std::filesystem::canonical(dir / "real").string();
  const std::string home = getenv("HOME") ? getenv("HOME") : "/";
  // Covers paths that exist and paths that don't: a missing tail is kept as written, and ".."
  // cancels a missing component, which the file system itself would refuse to walk through.
  const std::pair<std::string, std::string> cases[] = {
      {"~", std::filesystem::weakly_canonical(home).string()},
      {"~/Pictures-not-there", std::filesystem::weakly_canonical(home).string() + "/Pictures-not-there"},
      {dir / "real//inner/", real + "/inner"},
      {dir / "real/./inner/../inner", real + "/inner"},
      {dir / "link/inner", real + "/inner"},
      {dir / "link", real},
      {dir / "missing/../real", real},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(StateStore::canonicalFolder(input), expected) << input;

  // The working directory belongs to the whole process, so it is put back for the tests that run
  // later.
  const std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  EXPECT_EQ(StateStore::canonicalFolder("real"), real);
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST(StateParts, PartsOfSettledOrGoneContentsAreRemoved) {
  test::TempDir dir;
  StateStore store(dir / "state.sqlite");
  const std::string pending(64, 'a');
  const std::string done(64, 'b');
  store.setContent(pending, ContentState::pending);
  store.setContent(done, ContentState::pending);
  // Three owners with two parts each: one still pending, one about to be done, and one whose
  // digest has no content row.
  for (const auto& [upload, owner] : {std::pair{"up-pending", pending}, std::pair{"up-done", done},
                                      std::pair{"up-gone", std::string(64, 'c')}}) {
    store.saveUploadOwner(upload, owner);
    store.savePart(upload, 1, "\"e1\"");
    store.savePart(upload, 2, "\"e2\"");
  }
  store.savePart("up-older", 1, "\"e\"");  // saved by an older version: its owner is unknown, it stays
  store.setContent(done, ContentState::done, std::string("m-1"));

  // Two parts of up-done and two of up-gone.
  EXPECT_EQ(store.clearFinishedParts(), 4);
  EXPECT_EQ(store.parts("up-pending").size(), 2u);
  EXPECT_TRUE(store.parts("up-done").empty());
  EXPECT_TRUE(store.parts("up-gone").empty());
  EXPECT_EQ(store.parts("up-older").size(), 1u);
  // The owner is kept in meta under "upload:" and the upload's id. It goes together with the
  // parts, both in this sweep and in clearParts.
  EXPECT_FALSE(store.meta("upload:up-done").has_value());
  EXPECT_EQ(store.meta("upload:up-pending"), pending);
  store.clearParts("up-pending");
  EXPECT_FALSE(store.meta("upload:up-pending").has_value());
}

}  // namespace
}  // namespace quorvel
