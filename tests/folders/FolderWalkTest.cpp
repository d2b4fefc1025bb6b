#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include "folders/FolderWalk.h"
#include "folders/IgnoreRules.h"
#include "support/AccessGuard.h"
#include "support/Files.h"
#include "support/ForkedChild.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets just these two fields and leaves the rest at their defaults, so that a test can spoil one
// condition at a time.
EntryValues regularFile(int64_t size) {
  EntryValues values;
  values.isRegularFile = true;
  values.size = size;
  return values;
}

// The accepted case is ten bytes under the name a.jpg; the refused ones change the extension, the
// hidden flag, the kind of entry or the size. A cloud item passes without isRegularFile being set.
TEST(FolderWalk, SendableSizeNeedsAFileOrCloudItemThatIsMedia) {
  EntryValues hidden = regularFile(10);
  hidden.isHidden = true;
  EntryValues folder;
  folder.isDirectory = true;
  folder.size = 10;
  EntryValues cloud;
  cloud.isCloudItem = true;
  cloud.size = 10;
  // No size reported is not the same as a size of 0: the answer is no sendable size at all.
  EntryValues unsized;
  unsized.isRegularFile = true;

  EXPECT_EQ(FolderWalk::sendableSize(regularFile(10), "a.jpg"), 10);
  EXPECT_EQ(FolderWalk::sendableSize(regularFile(10), "a.txt"), std::nullopt);
  EXPECT_EQ(FolderWalk::sendableSize(hidden, "a.jpg"), std::nullopt);
  EXPECT_EQ(FolderWalk::sendableSize(folder, "a.jpg"), std::nullopt);
  EXPECT_EQ(FolderWalk::sendableSize(cloud, "a.jpg"), 10);
  EXPECT_EQ(FolderWalk::sendableSize(unsized, "a.jpg"), std::nullopt);
}

// A cloud item whose status is unknown counts as a placeholder, just like one with an outdated
// download. Without isCloudItem the missing status means nothing, as the last check shows.
TEST(FolderWalk, PlaceholdersAreCloudItemsNotCurrent) {
  const std::pair<std::optional<CloudStatus>, bool> cases[] = {
      {std::nullopt, true},
      {CloudStatus::notDownloaded, true},
      {CloudStatus::downloadedNotCurrent, true},
      {CloudStatus::current, false},
  };
  for (const auto& [status, placeholder] : cases) {
    EntryValues values;
    values.isCloudItem = true;
    values.downloadStatus = status;
    EXPECT_EQ(FolderWalk::isPlaceholder(values), placeholder);
  }
  EXPECT_FALSE(FolderWalk::isPlaceholder(regularFile(1)));
}

// 99 is the fallback for an entry with no dates and takes no part in the maximum: with only
// created set to 5 the result is 5, not 99.
TEST(FolderWalk, ArrivalIsTheLatestReportedDate) {
  const struct {
    std::optional<double> modified, created, added;
    double expected;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, 99},
      {std::nullopt, 5, std::nullopt, 5},
      {10, 5, 20, 20},
      {30, 5, 20, 30},
  };
  for (const auto& c : cases) {
    EntryValues values;
    values.modified = c.modified;
    values.created = c.created;
    values.added = c.added;
    EXPECT_EQ(FolderWalk::arrival(values, 99), c.expected);
  }
}

// Buries `inner`, which must not be null, under `levels` further exceptions. Each round rethrows
// it, because throw_with_nested attaches the exception being handled at that moment, and the outer
// catch keeps the result for the next round. With 2 levels, "level 1" holds "level 0", which holds
// the original; with 0 the original comes back.
std::exception_ptr wrapped(std::exception_ptr inner, int levels) {
  for (int i = 0; i < levels; ++i) {
    try {
      try {
        std::rethrow_exception(inner);
      } catch (...) {
        std::throw_with_nested(std::runtime_error("level " + std::to_string(i)));
      }
    } catch (...) {
      inner = std::current_exception();
    }
  }
  return inner;
}

// EACCES and EPERM both count, in either error category and at any tested depth. ENOENT wrapped
// just as deep does not, so the code decides and not the nesting.
TEST(FolderWalk, AccessDeniedIsFoundThroughWrappedErrors) {
  auto denied = std::make_exception_ptr(std::system_error(EACCES, std::generic_category()));
  auto notPermitted = std::make_exception_ptr(fs::filesystem_error("x", std::error_code(EPERM, std::system_category())));
  auto missing = std::make_exception_ptr(std::system_error(ENOENT, std::generic_category()));
  EXPECT_TRUE(FolderWalk::isAccessDenied(denied));
  EXPECT_TRUE(FolderWalk::isAccessDenied(notPermitted));
  EXPECT_TRUE(FolderWalk::isAccessDenied(wrapped(denied, 1)));
  EXPECT_TRUE(FolderWalk::isAccessDenied(wrapped(denied, 2)));
  EXPECT_FALSE(FolderWalk::isAccessDenied(wrapped(missing, 2)));
  EXPECT_FALSE(FolderWalk::isAccessDenied(std::make_exception_ptr(std::runtime_error("x"))));
}

TEST(FolderWalk, RootIsDeniedOnlyForPermission) {
  test::TempDir dir;
  fs::create_directories(dir / "open");
  fs::create_directories(dir / "closed");
  test::denyAccess((dir / "closed").c_str());
  test::AccessGuard guard;
  EXPECT_FALSE(FolderWalk::rootIsDenied(dir / "open"));
  // A folder that does not exist is another kind of failure and must not be taken for a missing
  // permission.
  EXPECT_FALSE(FolderWalk::rootIsDenied(dir / "missing"));
  EXPECT_TRUE(FolderWalk::rootIsDenied(dir / "closed"));
}

// Files are a set, so the order in which the disk lists them does not matter; errors keep their
// order and repeats.
struct Walked {
  std::set<std::string> files;
  std::vector<std::string> errors;
  FolderWalk::Enumeration enumeration;
};

Walked walk(const std::string& root, std::stop_token stop = {}) {
  Walked walked;
  // Cuts the root and the slash after it, so `root` must not end in a slash: below "/t/root",
  // "/t/root/sub/b.png" becomes "sub/b.png".
  walked.enumeration = FolderWalk::enumerate(
      root, [&](const FolderWalk::Entry& entry) { walked.files.insert(entry.path.substr(root.size() + 1)); },
      [&](const std::string& path, const std::string& error) { walked.errors.push_back(path + ": " + error); }, stop);
  return walked;
}

TEST(FolderWalk, EnumerateSkipsHiddenSkippedAndLinkedEntries) {
  test::TempDir dir;
  const std::string root = dir / "root";
  for (const char* file : {"a.jpg", "notes.txt", "sub/b.png", "sub/deeper/c.mov", ".hidden/d.jpg", ".e.jpg",
                           "@eaDir/f.jpg", "Lib.photoslibrary/g.jpg"}) {
    test::writeFile(root + "/" + file, "x");
  }
  // Following loop would enter the root again and again, and outside leads to the parent, which
  // contains the root too. link.jpg covers a link to a file.
  fs::create_directory_symlink(root, root + "/sub/loop");
  fs::create_directory_symlink(dir.path(), root + "/outside");
  fs::create_symlink(root + "/a.jpg", root + "/link.jpg");
  test::writeFile(root + "/bad-\xff\xfe.jpg", "x");  // not valid UTF-8

  // notes.txt is listed although it is no media file: enumerate does not filter by type, that is
  // left to sendableSize. The name that is not UTF-8 comes back byte for byte.
  const Walked walked = walk(root);
  EXPECT_EQ(walked.files, (std::set<std::string>{"a.jpg", "bad-\xff\xfe.jpg", "notes.txt", "sub/b.png",
                                                 "sub/deeper/c.mov"}));
  EXPECT_TRUE(walked.errors.empty());
  EXPECT_EQ(walked.enumeration.errors, 0);
}

// What a walk passes over is counted by its name and type alone: hidden
// photos and videos (not their "._" companions, nor hidden files of other
// kinds), hidden folders and system folders, each once, nothing inside them;
// a walk of one folder counts only what that folder holds.
TEST(FolderWalk, HiddenAndSystemEntriesAreCountedByName) {
  enum Counted { nothing, hiddenFile, hiddenFolder, systemFolder };
  const struct {
    const char* path;  // a file, or a folder with a photo in it ("/" at the end)
    Counted counted;
  } cases[] = {
      {".h.jpg", hiddenFile},
      {"sub/.clip.MOV", hiddenFile},
      {".raw.cr2", hiddenFile},         // a format not taken is still a photo passed over
      {"._a.jpg", nothing},             // what macOS writes beside a file
      {".DS_Store", nothing},
      {".quorvelignore", nothing},
      {"a.jpg", nothing},
      {".thumbs/", hiddenFolder},
      {".thumbs/.inner/", nothing},     // never entered
      {"sub/.git/", hiddenFolder},
      {"@eaDir/", systemFolder},
      {"sub/@eaDir/", systemFolder},
      {"#recycle/", systemFolder},
      {"$RECYCLE.BIN/", systemFolder},
      {"System Volume Information/", systemFolder},
      {"Old.photoslibrary/", systemFolder},
      {"@eaDir/@inside/", nothing},
      {"holiday@home/", nothing},
  };
  test::TempDir dir;
  const std::string root = dir / "root";
  FolderWalk::PassedOver expected;
  FolderWalk::PassedOver inSub;
  for (const auto& c : cases) {
    const std::string path = root + "/" + c.path;
    test::writeFile(path.ends_with('/') ? path + "p.jpg" : path, "x");
    FolderWalk::PassedOver& counts = std::string_view(c.path).starts_with("sub/") ? inSub : expected;
    if (c.counted == hiddenFile) ++counts.hiddenFiles;
    if (c.counted == hiddenFolder) ++counts.hiddenFolders;
    if (c.counted == systemFolder) ++counts.systemFolders;
  }
  expected += inSub;
  EXPECT_EQ(walk(root).enumeration.passedOver, expected);
  const auto within = FolderWalk::enumerateWithin(
      root, {root + "/sub", false}, [](const FolderWalk::Entry&) {}, [](const std::string&, const std::string&) {});
  EXPECT_EQ(within.passedOver, inSub);
}

// A folder swapped after the listing above it saw it — for a link out of
// the tree, or for another folder moved into its place — is not listed, nor
// is a folder below it: the walk opens what it saw, through no link, or
// nothing. Each swap comes as the last file of a folder is visited ("z.jpg"
// sorts after the folders), after the listing saw the folders and before the
// walk goes down into them.
TEST(FolderWalk, AFolderSwappedAfterTheListingSawItIsNotListed) {
  const auto forLink = [](const std::string& folder, const std::string& outside) {
    fs::rename(folder, outside + "/was");
    fs::create_directory_symlink(outside, folder);
  };
  const auto forFolder = [](const std::string& folder, const std::string& outside) {
    fs::rename(folder, outside + "/was");
    fs::rename(outside, folder);
  };
  const struct {
    const char* name;
    const char* swappedAt;  // the file whose visit swaps
    const char* swapped;    // the folder swapped, below the root
    std::function<void(const std::string& folder, const std::string& outside)> swap;
    std::set<std::string> files;
    const char* refused;  // the folder the walk could not open, below the root
  } cases[] = {
      {"the folder for a link", "z.jpg", "sub", forLink, {"z.jpg"}, "sub"},
      {"the folder for another", "z.jpg", "sub", forFolder, {"z.jpg"}, "sub"},
      {"the folder above for a link", "sub/z.jpg", "sub", forLink, {"z.jpg", "sub/z.jpg"}, "sub/deeper"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const std::string root = dir / "root";
    const std::string outside = dir / "private";
    for (const char* file : {"z.jpg", "sub/z.jpg", "sub/deeper/b.jpg"}) test::writeFile(root + "/" + file, "x");
    for (const char* file : {"secret.jpg", "deeper/secret.jpg"}) test::writeFile(outside + "/" + file, "x");
    std::set<std::string> files;
    std::vector<std::string> errors;
    FolderWalk::enumerate(
        root,
        [&](const FolderWalk::Entry& entry) {
          files.insert(entry.path.substr(root.size() + 1));
          if (entry.path == root + "/" + c.swappedAt) c.swap(root + "/" + c.swapped, outside);
        },
        [&](const std::string& path, const std::string&) { errors.push_back(path); });
    EXPECT_EQ(files, c.files) << c.name;
    EXPECT_EQ(errors, std::vector<std::string>{root + "/" + c.refused}) << c.name;
  }
}

TEST(FolderWalk, EnumerateReportsUnlistableFoldersAndGoesOn) {
  test::TempDir dir;
  const std::string root = dir / "root";
  test::writeFile(root + "/a.jpg", "x");
  test::writeFile(root + "/closed/b.jpg", "x");
  test::writeFile(root + "/open/c.jpg", "x");
  test::denyAccess((root + "/closed").c_str());
  test::AccessGuard guard;

  const Walked walked = walk(root);
  EXPECT_EQ(walked.files, (std::set<std::string>{"a.jpg", "open/c.jpg"}));
  // The error names the folder that could not be listed; b.jpg inside it is never heard of.
  EXPECT_EQ(walked.errors, std::vector<std::string>{root + "/closed: Permission denied"});
  EXPECT_EQ(walked.enumeration.errors, 1);

  // An absent root is counted as one error too, and nothing is thrown.
  const Walked missing = walk(dir / "absent");
  EXPECT_EQ(missing.enumeration.errors, 1);
  EXPECT_TRUE(missing.files.empty());
}

// Whether `body` ends, run in a child: a walk that waits or works for ever
// fails the test instead of freezing it.
bool endsInAChild(const std::function<void()>& body) { return test::runInChild(body, 30s) == 0; }

// A .quorvelignore that is no plain file is not read (a FIFO's open would
// wait for a writer for ever) and is told once; the walk goes on without its
// patterns, and has no error.
TEST(FolderWalk, APatternFileThatIsNoPlainFileIsToldAndTheWalkGoesOn) {
  test::TempDir dir;
  const std::string root = dir / "root";
  test::writeFile(dir / "patterns", "*.jpg\n");
  const struct {
    const char* folder;
    std::function<int(const std::string& path)> make;
    const char* why;
  } kinds[] = {
      {"device", [](const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)); },
       "not a plain file"},
      {"fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600); }, "not a plain file"},
      {"folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0700); }, "not a plain file"},
      {"link", [&](const std::string& path) { return ::symlink((dir / "patterns").c_str(), path.c_str()); },
       "a symbolic link"},
  };
  std::set<std::string> walkedFiles;
  std::vector<std::string> told;
  for (const auto& kind : kinds) {
    const std::string folder = root + "/" + kind.folder;
    test::writeFile(folder + "/a.jpg", "x");
    ASSERT_EQ(kind.make(folder + "/.quorvelignore"), 0) << kind.folder << ": " << std::strerror(errno);
    walkedFiles.insert(kind.folder + std::string("/a.jpg"));
    told.push_back(folder + "/.quorvelignore: " + kind.why + ", not read: it leaves nothing out");
  }
  test::writeFile(root + "/plain/.quorvelignore", "*.jpg\n");
  test::writeFile(root + "/plain/a.jpg", "x");

  ASSERT_TRUE(endsInAChild([&] {
    walk(root);
    IgnoreChain::leftOut(root, "fifo/a.jpg", false);  // as the folder watcher asks
  })) << "the walk waited";
  const Walked walked = walk(root);
  EXPECT_EQ(walked.files, walkedFiles);
  EXPECT_EQ(walked.errors, told);
  EXPECT_EQ(walked.enumeration.errors, 0);
  EXPECT_EQ(walked.enumeration.leftOut, 1) << "plain/a.jpg";
  EXPECT_FALSE(IgnoreChain::leftOut(root, "fifo/a.jpg", false));
}

// A pattern of many stars, in a real .quorvelignore, against a long name: a
// matcher that goes back to every star would not end in our lifetime.
TEST(FolderWalk, APatternOfManyStarsEnds) {
  test::TempDir dir;
  const std::string root = dir / "root";
  const std::string name(120, 'a');
  test::writeFile(root + "/.quorvelignore", "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b\n");
  test::writeFile(root + "/" + name, "x");
  test::writeFile(root + "/" + name.substr(1) + "b", "x");
  ASSERT_TRUE(endsInAChild([&] { walk(root); })) << "the walk did not end";
  EXPECT_EQ(walk(root).files, std::set<std::string>{name});
}

TEST(FolderWalk, EnumerateStopsWhenCancelled) {
  test::TempDir dir;
  test::writeFile(dir / "root/a.jpg", "x");
  std::stop_source stop;
  // Stopping before the walk begins keeps timing out of the test. The walk reports it through
  // `cancelled`, where HashPool::next raises Cancelled.
  stop.request_stop();
  const Walked walked = walk(dir / "root", stop.get_token());
  EXPECT_TRUE(walked.enumeration.cancelled);
  EXPECT_TRUE(walked.files.empty());
}

TEST(FolderWalk, ValuesOfReadsTheFilesDates) {
  test::TempDir dir;
  test::writeFile(dir / "a.jpg", "abc");
  // A quarter of a second is exact in a double, so the check below also shows that fractions are
  // kept.
  test::setModified(dir / "a.jpg", 1'600'000'000.25);
  const auto values = FolderWalk::valuesOf(dir / "a.jpg");
  ASSERT_TRUE(values);
  EXPECT_TRUE(values->isRegularFile);
  EXPECT_EQ(values->size, 3);
  EXPECT_DOUBLE_EQ(*values->modified, 1'600'000'000.25);
  ASSERT_TRUE(values->added);
  EXPECT_GT(*values->added, 1'600'000'000.25) << "the status-change time is when the file arrived";
  EXPECT_FALSE(FolderWalk::valuesOf(dir / "missing.jpg"));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A visit that raises (a full disk while recording) leaves no directory open.
TEST(FolderWalkHandles, AVisitThatRaisesLeavesNoDirectoryOpen) {
  test::TempDir dir;
  test::writeSized(dir / "a/1.jpg", 10, 1);
  // Listing /proc/self/fd opens a descriptor itself, but it does so in both counts, so they remain
  // comparable.
  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto before = openDescriptors();
  // The file lies in a subfolder, so the exception passes through a walk that is already below its
  // root. It must reach the caller instead of being counted as a folder error.
  for (int i = 0; i < 20; ++i) {
    EXPECT_THROW(FolderWalk::enumerate(
                     dir.path(), [](const FolderWalk::Entry&) { throw std::runtime_error("disk full"); },
                     [](const std::string&, const std::string&) {}, {}),
                 std::runtime_error);
  }
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace quorvel
