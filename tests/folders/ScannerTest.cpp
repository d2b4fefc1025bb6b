#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "folders/MediaFiles.h"
#include "folders/Scanner.h"
#include "support/Eventually.h"
#include "support/AccessGuard.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/Files.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class ScannerTest : public ::testing::Test {
 protected:
  // The order of these members matters: the store needs the directory's path, and the scanner
  // needs the store and writes to lines through its callback.
  test::TempDir dir;
  std::string folder = dir / "photos";
  StateStore store{dir / "state/mac-app.sqlite"};
  std::vector<std::string> lines;
  Scanner scanner{store, 5, DownloadLimits::standard(), [this](const std::string& line) { lines.push_back(line); }};

  ScannerTest() { fs::create_directories(folder); }

  // A settled media file of `size` bytes.
  std::string photo(const std::string& name, size_t size = 100, unsigned seed = 1) {
    const std::string path = folder + "/" + name;
    test::writeSized(path, size, seed);
    // A minute is well past the scanner's settle time of 5 s, so the file is hashed at the first
    // scan.
    test::setAge(path, 60);
    return path;
  }

  ScanReport scan(int flushEvery = 100, std::function<void()> flush = [] {}) {
    // The log starts empty at each call, so logged() speaks of the latest scan alone.
    lines.clear();
    return scanner.scan(folder, flushEvery, flush);
  }

  bool logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

TEST_F(ScannerTest, MissingFolderIsSkippedAndKeepsItsRows) {
  store.upsertFile(dir / "gone/a.jpg", dir / "gone", 1, 1, std::string(64, 'a'), 1);
  lines.clear();
  ScanReport missing;
  missing.missing = true;
  EXPECT_EQ(scanner.scan(dir / "gone", 100, [] {}), missing);
  EXPECT_EQ(lines, std::vector<std::string>{"! " + dir / "gone: not reachable, skipped"});
  EXPECT_TRUE(store.file(dir / "gone/a.jpg"));
}

// What an unmounted share leaves behind is its mount point, empty: the folder
// is not there, and the files known in it are kept for its return. A folder
// with anything left in it is read as it stands.
TEST_F(ScannerTest, AnEmptyFolderKeepsTheRowsOfItsFiles) {
  const std::string share = dir / "share";
  fs::create_directories(share);
  store.upsertFile(share + "/a.jpg", share, 1, 1, std::string(64, 'a'), 1);
  lines.clear();
  const ScanReport empty = scanner.scan(share, 100, [] {});
  EXPECT_EQ(empty.gone, 0);
  EXPECT_TRUE(empty.missing);
  EXPECT_EQ(lines, std::vector<std::string>{
                       share + ": empty, while 1 file was known in it (is its disk mounted?); nothing forgotten"});
  EXPECT_TRUE(store.file(share + "/a.jpg"));

  test::writeFile(share + "/notes.txt", "x");
  EXPECT_EQ(scanner.scan(share, 100, [] {}).gone, 1);
  EXPECT_FALSE(store.file(share + "/a.jpg"));
}

TEST_F(ScannerTest, NewFilesAreHashedAndBecomePending) {
  const std::string a = photo("a.jpg", 10, 1);
  photo("sub/b.mov", 20, 2);
  photo("notes.txt");
  const ScanReport report = scan();
  // Three files were written, but notes.txt is not media and is left out of both counts.
  EXPECT_EQ(report.files, 2);
  EXPECT_EQ(report.hashed, 2);
  EXPECT_TRUE(logged(folder + ": hashing 2 new or changed files"));
  const auto row = store.file(a);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->sha256, MediaFiles::sha256(a));
  EXPECT_EQ(store.contentState(*row->sha256), ContentState::pending);
  EXPECT_EQ(store.candidates(nowSeconds()).size(), 2u);
}

// What a .quorvelignore leaves out is never hashed nor offered, and counted;
// a file sent before it was left out keeps its content's record (the library
// keeps it), and comes back known when it is taken back.
TEST_F(ScannerTest, WhatAnIgnoreFileLeavesOutIsNotReadAndIsCounted) {
  const std::string kept = photo("a.jpg", 10, 1);
  // This file is scanned and marked as sent before any ignore file exists, so its row and its
  // content's record can be followed separately.
  const std::string sentBefore = photo("trip/exports/b.jpg", 10, 2);
  scan();
  store.setContent(*store.file(sentBefore)->sha256, ContentState::done, "m1");
  // exports/ has no leading slash and so matches at a deeper level too, and !keep.mov takes back
  // one name that *.mov left out. The second file adds rules for trip alone.
  test::writeFile(folder + "/.quorvelignore", "exports/\n*.mov\n!keep.mov\n");
  test::writeFile(folder + "/trip/.quorvelignore", "/cache\n");
  photo("clip.mov", 30, 3);
  photo("trip/keep.mov", 40, 4);
  photo("trip/cache/c.jpg", 50, 5);
  photo("trip/exports/d.jpg", 60, 6);
  const ScanReport report = scan();
  // A folder left out counts once, however many files it holds: trip/exports has b.jpg and d.jpg
  // but adds 1.
  EXPECT_EQ(report.leftOut, 3) << "clip.mov, trip/exports/ and trip/cache/";
  EXPECT_EQ(report.hashed, 1) << "trip/keep.mov only";
  EXPECT_EQ(report.gone, 1) << "the row of the file sent before";
  EXPECT_TRUE(store.file(kept));
  EXPECT_TRUE(store.file(folder + "/trip/keep.mov"));
  for (const auto& out : {"clip.mov", "trip/cache/c.jpg", "trip/exports/d.jpg", "trip/exports/b.jpg"}) {
    EXPECT_FALSE(store.file(folder + "/" + out)) << out;
  }
  EXPECT_EQ(store.candidates(nowSeconds()).size(), 2u) << "a.jpg and trip/keep.mov wait to be sent, nothing left out";

  std::filesystem::remove(folder + "/.quorvelignore");
  scan();
  // Its row was dropped, so the file is hashed afresh; the digest is the same, and leads back to
  // the record marked done.
  EXPECT_EQ(store.contentState(MediaFiles::sha256(sentBefore)), ContentState::done) << "taken back: known, not sent again";
}

TEST_F(ScannerTest, RecentFilesSettleBeforeTheyAreHashed) {
  const struct {
    double age;
    // The settle time is 5 s, so 4.5 waits and 6 is read. An age of -1 is a modification time in
    // the future, which counts as still settling.
    bool hashed;
  } cases[] = {{2, false}, {4.5, false}, {6, true}, {-1, false}};
  for (const auto& c : cases) {
    const std::string path = folder + "/settle.jpg";
    // The seed follows the age (2 gives 120, 4.5 gives 145), so each case puts new content under
    // the same path and no digest carries over from the case before.
    test::writeSized(path, 50, static_cast<unsigned>(c.age * 10 + 100));
    test::setAge(path, c.age);
    const ScanReport report = scan();
    EXPECT_EQ(report.hashed, c.hashed ? 1 : 0) << "age " << c.age;
    EXPECT_EQ(report.settling, c.hashed ? 0 : 1) << "age " << c.age;
    ASSERT_TRUE(store.file(path));
    EXPECT_EQ(store.file(path)->sha256.has_value(), c.hashed) << "age " << c.age;
  }
}

// A walk over unchanged files writes no file row: the folder's complete walk
// is noted once, and counts as every row's last sight where it is later.
TEST_F(ScannerTest, AWalkOverUnchangedFilesWritesNoFileRow) {
  photo("a.jpg", 10, 1);
  photo("b.jpg", 10, 2);
  scan();
  test::SqliteFile raw(dir / "state/mac-app.sqlite");
  const auto rows = [&] {
    // In SQL a null digest would make the whole joined text of its row null, and group_concat
    // would skip it; both files are hashed by now, so both rows appear. The inner ordering keeps
    // the two texts comparable.
    return raw.text("SELECT group_concat(path || ' ' || size || ' ' || mtime || ' ' || sha256 || ' ' || seen_at, '|') "
                    "FROM (SELECT * FROM file ORDER BY path)");
  };
  const std::string before = rows();
  const double secondStart = nowSeconds();
  const ScanReport second = scan();
  EXPECT_EQ(second.files, 2);
  EXPECT_EQ(second.hashed, 0);
  EXPECT_EQ(second.gone, 0);
  for (const auto& line : lines) EXPECT_EQ(line.find("hashing"), std::string::npos) << line;
  EXPECT_EQ(rows(), before);
  ASSERT_TRUE(store.folderWalkedAt(folder));
  EXPECT_GE(*store.folderWalkedAt(folder), secondStart);
  // The rows still carry the first scan's time, which is before secondStart. They stay because the
  // later time noted for the folder stands in for it.
  EXPECT_EQ(store.dropUnseen(folder, secondStart), 0) << "seen by the last complete walk";
}

TEST_F(ScannerTest, DeletedFileIsForgottenAndItsContentKept) {
  const std::string a = photo("a.jpg", 10, 1);
  photo("b.jpg", 10, 2);
  scan();
  const std::string digest = *store.file(a)->sha256;
  store.setContent(digest, ContentState::done, "m1");
  fs::remove(a);
  EXPECT_EQ(scan().gone, 1);
  EXPECT_FALSE(store.file(a));
  EXPECT_EQ(store.contentState(digest), ContentState::done);
}

TEST_F(ScannerTest, AFolderOfManyFilesIsComparedInPartsAndForgetsWhatWentFromEach) {
  scanner.setComparedAtOnce(2);
  // Parts of the root: a b | c d | e f | g; the folder "c0" sorts among them.
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) photo(std::string(name) + ".jpg", 10, name[0]);
  const std::string inside = photo("c0/x.jpg", 10, 100);
  const std::string below = photo("c0/sub/y.jpg", 10, 101);
  ASSERT_EQ(scan().hashed, 9);
  for (const char* name : {"b", "d", "g"}) fs::remove(folder + "/" + name + ".jpg");  // in a part, at its end, the last
  photo("cc.jpg", 10, 200);  // between two parts' names
  fs::remove_all(folder + "/c0/sub");

  const ScanReport report = scan();
  EXPECT_EQ(report.files, 6);
  EXPECT_EQ(report.hashed, 1) << "the unchanged files were each found among their part's rows";
  EXPECT_EQ(report.gone, 4) << "three from the parts, one from the folder that went";
  for (const char* name : {"a", "c", "cc", "e", "f"}) EXPECT_TRUE(store.file(folder + "/" + name + ".jpg")) << name;
  EXPECT_TRUE(store.file(inside));
  EXPECT_FALSE(store.file(below));
  EXPECT_EQ(scan().gone, 0);
}

TEST_F(ScannerTest, ChangedFileIsHashedAgain) {
  const std::string a = photo("a.jpg", 10, 1);
  scan();
  const std::string before = *store.file(a)->sha256;
  // The size goes from 10 to 11 bytes, so the change shows even if the modification times, both
  // set to a minute ago, fall close together.
  photo("a.jpg", 11, 2);
  EXPECT_EQ(scan().hashed, 1);
  EXPECT_NE(*store.file(a)->sha256, before);
  EXPECT_EQ(store.contentState(before), ContentState::pending) << "the old content keeps its state";
}

TEST_F(ScannerTest, StartDateSkipsWhatArrivedBefore) {
  const std::string old = photo("old.jpg", 10, 1);
  store.addFolder(folder);
  store.approveFolder(folder, nowSeconds() + 0.05);  // after the file's every date
  const std::string copied = dir / "copied.jpg";
  test::writeSized(copied, 10, 2);
  test::setAge(copied, 3600);

  // Wait until the start date is past, then copy a file with an old modification date in.
  // The file system stamps a change with its own, coarser clock: wait until that clock is past the date.
  const std::string probe = dir / "probe";
  ASSERT_TRUE(test::eventually([&] {
    test::writeFile(probe, "x");
    struct stat status {};
    return ::stat(probe.c_str(), &status) == 0 &&
           static_cast<double>(status.st_ctim.tv_sec) + status.st_ctim.tv_nsec / 1e9 > *store.since(folder);
  }));
  fs::rename(copied, folder + "/copied.jpg");

  const ScanReport report = scan();
  EXPECT_EQ(report.files, 1);
  EXPECT_FALSE(store.file(old));
  EXPECT_TRUE(store.file(folder + "/copied.jpg"));
}

TEST_F(ScannerTest, FlushesAfterEveryHundredFilesWhileMoreRemain) {
  // Starting at 1000 gives all names the same width, so their alphabetical order is also their
  // numerical order.
  for (int i = 0; i < 250; ++i) photo("f" + std::to_string(1000 + i) + ".jpg", 8, static_cast<unsigned>(i));
  std::vector<int64_t> hashedAtFlush;
  // Files minus unhashed is the number of digests already in the store when the flush runs: work
  // is recorded before it is offered.
  const ScanReport report = scan(100, [&] { hashedAtFlush.push_back(store.counts().files - store.counts().unhashed); });
  EXPECT_EQ(report.hashed, 250);
  // The last 50 files bring no flush of their own. Offering them is left to whoever called the
  // scan.
  EXPECT_EQ(hashedAtFlush, (std::vector<int64_t>{100, 200}));
  EXPECT_TRUE(logged(folder + ": read 100/250"));
  EXPECT_TRUE(logged(folder + ": read 200/250"));
}

// A walk holds a bounded list: it reads and records what it listed whenever
// the list is full, offers it, and goes on; the total it tells grows with it.
TEST_F(ScannerTest, ALongWalkReadsWhatItListedAsItGoes) {
  for (int i = 0; i < 7; ++i) photo("d" + std::to_string(i) + "/f.jpg", 8, static_cast<unsigned>(i));
  std::vector<std::pair<int64_t, int64_t>> progress;
  Scanner listing(store, 5, DownloadLimits::standard(), {},
                  [&](const std::string&, int64_t done, int64_t total) { progress.emplace_back(done, total); });
  // Seven files with room for three give lists of 3, 3 and 1. The flush interval of 100 is never
  // reached, so the two flushes come from full lists.
  listing.setMostListed(3);
  std::vector<int64_t> hashedAtFlush;
  const ScanReport report = listing.scan(folder, 100, [&] {
    hashedAtFlush.push_back(store.counts().files - store.counts().unhashed);
  });
  EXPECT_EQ(report.hashed, 7);
  EXPECT_EQ(store.candidates(nowSeconds()).size(), 7u);
  EXPECT_EQ(hashedAtFlush, (std::vector<int64_t>{3, 6})) << "offered after each full list";
  EXPECT_EQ(progress.back(), (std::pair<int64_t, int64_t>{7, 7}));
  EXPECT_EQ(progress[3], (std::pair<int64_t, int64_t>{3, 3})) << "the first list's total is what was listed";
  // Pairs compare by the first number, then by the second: the count done never falls, and the
  // total does not shrink while that count stands still.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(ScannerTest, UnreadableFilesAndFoldersAreRecordedWithoutLosingRows) {
  photo("a.jpg", 10, 1);
  const std::string deleted = photo("deleted.jpg", 10, 4);
  const std::string kept = photo("closed/known.jpg", 10, 2);
  scan();
  ASSERT_TRUE(store.file(kept));
  const std::string locked = photo("locked.jpg", 10, 3);
  test::denyAccess(locked.c_str());
  test::denyAccess((folder + "/closed").c_str());
  test::AccessGuard guard;
  fs::remove(deleted);

  const ScanReport report = scan();
  EXPECT_EQ(report.unreadable, 1);
  EXPECT_EQ(report.gone, 1) << "the folder listed whole forgets the file it no longer holds";
  EXPECT_FALSE(store.file(deleted));
  EXPECT_TRUE(logged("! " + locked + ": cannot read (open: Permission denied)"));
  EXPECT_TRUE(logged("! " + folder + "/closed: Permission denied"));
  EXPECT_TRUE(logged("! " + folder + ": walk incomplete (1 error), the files of what it could not list are kept this pass"));
  EXPECT_TRUE(store.file(kept)) << "a folder that cannot be listed forgets nothing";
  ASSERT_TRUE(store.file(locked));
  EXPECT_FALSE(store.file(locked)->sha256);
}

TEST_F(ScannerTest, DeniedRootReadsNothing) {
  test::denyAccess(folder.c_str());
  test::AccessGuard guard;
  ScanReport expected;
  expected.accessDenied = true;
  EXPECT_EQ(scan(), expected);
  EXPECT_TRUE(logged("! " + folder + ": access denied by the system, nothing read"));
}

TEST_F(ScannerTest, CancellationStopsBeforeTheNextHashAndKeepsWhatWasRecorded) {
  for (int i = 0; i < 5; ++i) photo("f" + std::to_string(i) + ".jpg", 8, static_cast<unsigned>(i));
  std::stop_source stop;
  lines.clear();
  // The first flush comes after two files and asks for the stop, so the third is not read. The
  // store then holds 2 rows and not 5: a new file gets its row as it is read, not when it is
  // listed.
  EXPECT_THROW(scanner.scan(folder, 2, [&] { stop.request_stop(); }, stop.get_token()), Cancelled);
  EXPECT_EQ(store.counts().files, 2);
  EXPECT_EQ(store.counts().unhashed, 0);
}

TEST_F(ScannerTest, FlushErrorEndsTheScan) {
  for (int i = 0; i < 3; ++i) photo("f" + std::to_string(i) + ".jpg", 8, static_cast<unsigned>(i));
  // Flushing after each file makes the callback throw while two files remain; the scan must pass
  // the error on and not swallow it.
  EXPECT_THROW(scan(1, [] { throw SyncError::transient("offline"); }), SyncError);
}

// The walk runs on while a list is read: a failure of the reading stops it
// and is what the scan raises, not the walk's being stopped.
TEST_F(ScannerTest, AFailureWhileAListIsReadStopsTheWalkWithThatFailure) {
  for (int i = 0; i < 40; ++i) photo("d" + std::to_string(i) + "/f.jpg", 8, static_cast<unsigned>(i));
  Scanner listing(store, 5);
  listing.setMostListed(2);
  try {
    listing.scan(folder, 100, [] { throw SyncError::transient("offline"); });
    FAIL() << "the scan went on";
  } catch (const SyncError& error) {
    EXPECT_EQ(error.kind(), SyncError::Kind::transient);
  }
  EXPECT_EQ(store.counts().files, 2) << "the first list, recorded before its offer failed";
}

// Another user of a shared folder gives a decoy the size and time of a
// private file elsewhere and swaps a link to it in for the decoy, or for the
// decoy's folder, over and over while passes read the folder: whichever
// moment of a pass a swap lands on (between the walk and the open, between
// the open and the look after the reading), the private bytes are never read.
TEST_F(ScannerTest, ALinkSwappedInAfterTheWalkIsNeverRead) {
  const std::string secret = dir / "private/secret.jpg";
  test::writeSized(secret, 100, 2);
  const std::string decoy = photo("inbox/decoy.jpg", 100, 1);
  const std::string inFolder = photo("album/decoy.jpg", 100, 3);
  test::writeSized(dir / "private/album/decoy.jpg", 100, 2);
  for (const auto& copy : {secret, dir / "private/album/decoy.jpg"}) {
    fs::last_write_time(copy, fs::last_write_time(decoy));
  }
  fs::last_write_time(inFolder, fs::last_write_time(decoy));
  const std::string secretDigest = MediaFiles::sha256(secret);
  fs::create_symlink(secret, folder + "/inbox/.swap");
  fs::create_directory_symlink(dir / "private/album", folder + "/.swap");
  // Each swap exchanges the two names at once: the decoy and the link take turns.
  const auto swap = [](const std::string& link, const std::string& name) {
    return ::renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE) == 0;
  };
  ASSERT_TRUE(swap(folder + "/inbox/.swap", decoy) && swap(folder + "/.swap", folder + "/album"));

  // Stopped when it goes, also when an assertion ends the test early.
  std::jthread swapping([&](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      swap(folder + "/inbox/.swap", decoy);
      swap(folder + "/.swap", folder + "/album");
    }
  });
  int read = 0;  // passes that read a decoy
  for (int pass = 0; pass < 1000; ++pass) {
    scan();
    for (const auto& path : {decoy, inFolder}) {
      const auto row = store.file(path);
      if (!row || !row->sha256) continue;
      ASSERT_NE(*row->sha256, secretDigest) << "pass " << pass << " read the private file as " << path;
      ++read;
      store.forgetFile(path);  // read again at the next pass
    }
  }
  swapping.request_stop();
  swapping.join();
  EXPECT_FALSE(store.contentState(secretDigest));
  EXPECT_GT(read, 0) << "the decoys were never read: the swaps did not race the passes";
}

// A tree of a few hundred folders, each with its photo, read once whole.
class ScannerChangesTest : public ScannerTest {
 protected:
  static constexpr int kFolders = 300;

  ScannerChangesTest() {
    for (int i = 0; i < kFolders; ++i) photo(name(i) + "/p.jpg", 100, static_cast<unsigned>(i + 1));
    photo("2024/trip/day1/a.jpg", 100, 1000);
    photo("2024/trip/day1/b.jpg", 100, 1001);
    photo("2024/trip/top.jpg", 100, 1002);
    const ScanReport first = scan();
    EXPECT_EQ(first.hashed, kFolders + 3);
  }

  static std::string name(int i) { return "y" + std::to_string(i / 30) + "/d" + std::to_string(i); }

  ScanReport scanChanges(const FolderChanges& changes) {
    lines.clear();
    return scanner.scan(folder, changes, 100, [] {});
  }
  FolderChanges listing(std::initializer_list<std::string> folders) {
    FolderChanges changes;
    for (const auto& one : folders) changes.addListed(folder + one);
    return changes;
  }
};

TEST_F(ScannerChangesTest, ANewPhotoInADeepFolderIsReadWithoutListingTheOthers) {
  photo("2024/trip/day1/new.jpg", 100, 2000);
  fs::remove(folder + "/2024/trip/day1/a.jpg");
  fs::remove(folder + "/" + name(7) + "/p.jpg");  // in a folder the pass does not list
  // A row of another watched folder's (or of a dropped file) is not this folder's to forget.
  store.upsertFile(folder + "/2024/trip/day1/dropped.jpg", dir / "elsewhere", 1, 1, std::string(64, 'd'), 1);
  const ScanReport report = scanChanges(listing({"/2024/trip/day1"}));
  EXPECT_EQ(report.foldersListed, 1);
  EXPECT_EQ(report.files, 2);
  EXPECT_EQ(report.hashed, 1);
  EXPECT_EQ(report.gone, 1) << "the file deleted from the listed folder";
  EXPECT_TRUE(store.file(folder + "/2024/trip/day1/new.jpg"));
  EXPECT_FALSE(store.file(folder + "/2024/trip/day1/a.jpg"));
  EXPECT_TRUE(store.file(folder + "/" + name(7) + "/p.jpg")) << "forgotten by the next full walk, not this pass";
  EXPECT_TRUE(store.file(folder + "/2024/trip/day1/dropped.jpg"));

  EXPECT_EQ(scan().gone, 1);
  EXPECT_FALSE(store.file(folder + "/" + name(7) + "/p.jpg"));
}

TEST_F(ScannerChangesTest, ListingAFolderForgetsNothingInTheFoldersBelowIt) {
  fs::remove(folder + "/2024/trip/top.jpg");
  const ScanReport report = scanChanges(listing({"/2024/trip", "/2024"}));
  EXPECT_EQ(report.foldersListed, 2);
  EXPECT_EQ(report.gone, 1);
  EXPECT_TRUE(store.file(folder + "/2024/trip/day1/a.jpg"));
  EXPECT_TRUE(store.file(folder + "/2024/trip/day1/b.jpg"));
}

TEST_F(ScannerChangesTest, AFolderMovedInIsReadWhole) {
  const std::string outside = dir / "card";
  for (const char* path : {"DCIM/1.jpg", "DCIM/100/2.jpg", "DCIM/100/sub/3.jpg"}) {
    test::writeSized(outside + "/" + path, 100, static_cast<unsigned>(path[0] + std::strlen(path)));
    test::setAge(outside + "/" + path, 60);
  }
  fs::rename(outside, folder + "/2024/card");
  FolderChanges changes = listing({"/2024"});
  changes.addTree(folder + "/2024/card");
  changes.addListed(folder + "/2024/card/DCIM/100");  // inside the tree: read once
  const ScanReport report = scanChanges(changes);
  EXPECT_EQ(report.hashed, 3);
  EXPECT_EQ(report.foldersListed, 1 + 4);

  fs::remove_all(folder + "/2024/card/DCIM/100/sub");
  FolderChanges again;
  again.addTree(folder + "/2024/card");
  EXPECT_EQ(scanChanges(again).gone, 1) << "a folder gone from a tree read whole";
  EXPECT_FALSE(store.file(folder + "/2024/card/DCIM/100/sub/3.jpg"));
  EXPECT_TRUE(store.file(folder + "/2024/trip/top.jpg"));
}

TEST_F(ScannerChangesTest, AChangedFolderIsReadByTheRulesOfAWalk) {
  fs::create_directories(dir / "elsewhere");
  test::writeSized(dir / "elsewhere/x.jpg", 100, 3000);
  test::setAge(dir / "elsewhere/x.jpg", 60);
  // A folder swapped for a link after the watcher saw it.
  fs::rename(folder + "/" + name(3), dir / "moved-away");
  fs::create_directory_symlink(dir / "elsewhere", folder + "/" + name(3));
  photo(".hidden/h.jpg", 100, 3001);
  photo("@eaDir/e.jpg", 100, 3002);
  photo("drafts/d.jpg", 100, 3003);
  photo("2024/trip/day1/c-draft.jpg", 100, 3004);
  test::writeFile(folder + "/.quorvelignore", "drafts/\n*-draft.jpg\n");
  const struct {
    std::string folder;
    const char* why;
  } cases[] = {
      {folder + "/" + name(3), "a link now"},
      {folder + "/" + name(3) + "/sub", "below a link"},
      {folder + "/.hidden", "hidden"},
      {folder + "/@eaDir", "a folder walks skip"},
      {folder + "/drafts", "left out by the patterns above it"},
      {folder + "/gone", "gone"},
      {folder + "/../elsewhere", "not below the folder"},
      {dir / "elsewhere", "another folder"},
  };
  for (const auto& one : cases) {
    FolderChanges changes;
    changes.addTree(one.folder);
    const ScanReport report = scanChanges(changes);
    EXPECT_EQ(report.foldersListed, 0) << one.why;
    EXPECT_EQ(report.hashed, 0) << one.why;
  }
  const ScanReport report = scanChanges(listing({"/2024/trip/day1"}));
  EXPECT_EQ(report.hashed, 0) << "the patterns of the folders above apply";
  EXPECT_EQ(report.leftOut, 1);
  EXPECT_TRUE(store.file(folder + "/" + name(3) + "/p.jpg")) << "a folder not reached forgets nothing";
}

TEST(FolderChanges, PastTheBoundTheWholeTreeIsRead) {
  FolderChanges changes;
  for (size_t i = 0; i < FolderChanges::kMostFolders; ++i) changes.addListed("/p/" + std::to_string(i));
  EXPECT_FALSE(changes.whole);
  FolderChanges more;
  more.addTree("/p/new");
  changes.add(more);
  EXPECT_EQ(changes, FolderChanges::everything());
  changes.addListed("/p/later");
  EXPECT_EQ(changes, FolderChanges::everything()) << "the whole stays whole";
}

TEST(DownloadBudget, StandardLimits) {
  const auto takes = [](DownloadBudget& budget, int count, int64_t size) {
    int taken = 0;
    for (int i = 0; i < count; ++i) taken += budget.take(size) ? 1 : 0;
    return taken;
  };
  const int64_t ample = 1'000'000'000'000;
  DownloadBudget many(DownloadLimits::standard(), ample);
  EXPECT_EQ(takes(many, 50, 10'000'000), 40);

  DownloadBudget large(DownloadLimits::standard(), ample);
  EXPECT_TRUE(large.take(3'000'000'000)) << "the first is not held to the byte limit";
  EXPECT_FALSE(large.take(3'000'000'000));

  // With 10,000,000,005 bytes free, taking 6 would leave one byte less than the floor of
  // 10,000,000,000, while taking 5 leaves exactly the floor. The refused 6 must not use up any of
  // the budget.
  DownloadBudget tight(DownloadLimits::standard(), 10'000'000'000 + 5);
  EXPECT_FALSE(tight.take(6)) << "the free-space floor holds even for the first";
  EXPECT_TRUE(tight.take(5));

  // When the free space is not known, the floor cannot be checked and does not block the download.
  DownloadBudget unknownSpace(DownloadLimits::standard(), std::nullopt);
  EXPECT_TRUE(unknownSpace.take(1));
  DownloadBudget none(DownloadLimits{0, 1, 0}, ample);
  EXPECT_FALSE(none.take(1));
}

}  // namespace
}  // namespace quorvel
