// What `quorvel-sync why` tells of a path: the fate a pass gives it, from a
// real state file and real files, and the words it is said in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/UploadRecords.h"
#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "setup/FileFate.h"
#include "setup/FileFateText.h"
#include "support/AccessGuard.h"
#include "support/Clock.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Kind = FileFate::Kind;

constexpr double kSettle = 5;

class FileFateTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string photos = dir / "photos";
  StateStore store{dir / "state/mac-app.sqlite"};
  double now = nowSeconds();

  FileFateTest() { fs::create_directories(photos); }

  // A settled photo at `path` (below the test's folder).
  std::string photo(const std::string& path, unsigned seed) {
    const std::string full = dir / path;
    test::writeSized(full, 100 + seed, seed);
    test::setAge(full, 60);
    return full;
  }
  // A photo a pass read, its content then set to `state` (with `error`, once per `attempts`).
  std::string known(const std::string& path, unsigned seed, ContentState state, const std::string& error = {},
                    int attempts = 1, const std::string& folder = {}) {
    const std::string full = photo(path, seed);
    const auto values = FolderWalk::valuesOf(full);
    const std::string digest = MediaFiles::sha256(full);
    store.upsertFile(full, folder.empty() ? photos : folder, *values->size, *values->modified, digest, now);
    for (int i = 0; i < attempts; ++i) {
      store.setContent(digest, state, state == ContentState::done ? std::optional<std::string>("m1") : std::nullopt,
                       error.empty() ? std::nullopt : std::optional(error));
    }
    return full;
  }
};

std::string minute(double time) { return localTime(time, "%Y-%m-%d %H:%M"); }

TEST_F(FileFateTest, EachPathIsToldItsFate) {
  store.addFolder(photos);
  store.addFolder(dir / "waiting", FolderCount{1, 101});
  store.addFolder(dir / "recent");
  test::writeFile(photos + "/.quorvelignore", "# drafts\nexports/\n*.tmp.jpg\n");
  test::writeFile(photos + "/trip/.quorvelignore", "!keep.tmp.jpg\n");
  photo("photos/a.jpg", 1);
  test::writeFile(photos + "/notes.txt", "x");
  photo("photos/raw.cr2", 2);
  test::writeFile(photos + "/empty.jpg", "");
  {
    const int fd = ::creat((photos + "/huge.mov").c_str(), 0644);  // sparse: no 5 GiB written
    ASSERT_EQ(::ftruncate(fd, MediaFiles::maxBytes + 1), 0);
    ::close(fd);
  }
  photo("photos/.hidden.jpg", 3);
  fs::create_symlink(photos + "/a.jpg", photos + "/link.jpg");
  ASSERT_EQ(::mkfifo((photos + "/fifo.jpg").c_str(), 0644), 0);
  photo("photos/exports/x.jpg", 4);
  photo("photos/b.tmp.jpg", 5);
  photo("photos/trip/keep.tmp.jpg", 6);
  photo("photos/.thumbs/t.jpg", 7);
  photo("photos/@eaDir/e.jpg", 8);
  photo("elsewhere/o.jpg", 9);
  fs::create_directory_symlink(dir / "elsewhere", photos + "/away");
  fs::create_directory_symlink(photos, dir / "alias");
  photo("waiting/w.jpg", 10);
  photo("recent/old.jpg", 11);
  store.approveFolder(dir / "recent", now + 60);
  test::writeSized(photos + "/fresh.jpg", 100, 12);
  test::setModified(photos + "/fresh.jpg", now + 3600);
  const std::string changed = known("photos/changed.jpg", 13, ContentState::done);
  test::writeSized(changed, 50, 14);
  test::setAge(changed, 60);
  known("photos/pending.jpg", 15, ContentState::pending);
  const std::string done = known("photos/done.jpg", 16, ContentState::done);
  known("photos/deleted.jpg", 17, ContentState::deletedThere);
  known("photos/refused.jpg", 18, ContentState::refused, "unsupported media type");
  known("photos/failed.jpg", 19, ContentState::failed, "the connection was reset", 2);
  known("elsewhere/sent.jpg", 20, ContentState::done, "", 1, droppedFilesFolder);
  test::denyAccess(photo("photos/locked.jpg", 21).c_str());
  const auto content = [&](const std::string& path) { return *store.content(*store.file(dir / path)->sha256); };
  const double failedAt = content("photos/failed.jpg").updatedAt;
  const double refusedAt = content("photos/refused.jpg").updatedAt;
  const std::string doneDay = dayKey(*FolderWalk::valuesOf(done)->modified);
  const std::string photosDir = photos;

  const struct {
    std::string path;  // below the test's folder
    Kind kind;
    std::string said;  // what its text says, after the path
  } cases[] = {
      {"photos/nope.jpg", Kind::missing, "does not exist."},
      {"photos/notes.txt", Kind::notMedia, "is not a photo or video: not sent. Quorvel takes photos and videos"},
      {"photos/raw.cr2", Kind::notMedia, "is a .CR2 file, a format the library does not take"},
      {"photos/huge.mov", Kind::notMedia, "is a .MOV over 5 GiB, larger than the library takes"},
      {"photos/empty.jpg", Kind::notMedia, "is empty"},
      {"photos/.hidden.jpg", Kind::notMedia, "is hidden"},
      {"photos/link.jpg", Kind::notMedia, "is a symbolic link, which passes never follow"},
      {"photos/fifo.jpg", Kind::notMedia, "is not a plain file"},
      {"photos/trip", Kind::notMedia, "is a folder"},
      {"photos/", Kind::notMedia, "is a folder"},
      {"photos/exports/x.jpg", Kind::leftOut,
       "is left out by " + photosDir + "/.quorvelignore, line 2: \"exports/\". What a .quorvelignore leaves out is "
       "never read nor sent, and that line matches the folder " + photosDir + "/exports,"},
      {"photos/b.tmp.jpg", Kind::leftOut,
       "is left out by " + photosDir + "/.quorvelignore, line 3: \"*.tmp.jpg\". What a .quorvelignore leaves out is "
       "never read nor sent: remove that line"},
      {"photos/trip/keep.tmp.jpg", Kind::notReadYet, "has not been read by a pass yet"},  // taken back
      {"photos/.thumbs/t.jpg", Kind::inSkippedFolder, "lies in a hidden folder, " + photosDir + "/.thumbs, which"},
      {"photos/@eaDir/e.jpg", Kind::inSkippedFolder, "lies in a system folder, " + photosDir + "/@eaDir, which"},
      {"photos/@eaDir", Kind::inSkippedFolder, "is a system folder, which passes never enter"},
      {"elsewhere/o.jpg", Kind::outsideFolders, "lies outside every watched folder"},
      {"photos/away/o.jpg", Kind::outsideFolders, "is reached through " + photosDir + "/away, a symbolic link"},
      {"waiting/w.jpg", Kind::waiting, "which waits for confirmation: nothing in it is sent until `quorvel-sync "
                                      "confirm " + dir / "waiting" + "`."},
      {"recent/old.jpg", Kind::arrivedBefore, "arrived before " + minute(now + 60)},
      {"photos/fresh.jpg", Kind::settling, "may still be being written"},
      {"photos/a.jpg", Kind::notReadYet, "has not been read by a pass yet"},
      {"photos/changed.jpg", Kind::notReadYet, "changed since a pass last read it"},
      {"photos/pending.jpg", Kind::pending, "waits to be sent"},
      {"photos/done.jpg", Kind::inLibrary, "is in the library (sent from here or found there already) since " +
                                               minute(content("photos/done.jpg").updatedAt) + ", under the day " +
                                               doneDay + "."},
      {"alias/done.jpg", Kind::inLibrary, "is in the library"},  // a link to the watched folder leads into it
      {"photos/deleted.jpg", Kind::deletedThere, "was deleted from the library"},
      {"photos/refused.jpg", Kind::refused,
       "was refused by the library: unsupported media type. It is offered again from " +
           minute(refusedAt + StateStore::refusedRetryAfter) + ", or at the next pass after `quorvel-sync "
                                                               "retry-refused`."},
      {"photos/failed.jpg", Kind::failed,
       "could not be sent (2 attempts; the last: the connection was reset): it is offered again from " +
           minute(failedAt + 120) + "."},
      {"elsewhere/sent.jpg", Kind::inLibrary, "It lies outside every watched folder: it was given to `quorvel-sync "
                                              "send`"},
      {"photos/locked.jpg", Kind::unreadable, "cannot be read (Permission denied)"},
  };
  test::AccessGuard guard;  // as root, permissions would not count
  for (const auto& c : cases) {
    const FileFate fate = FileFate::of(store, dir / c.path, now, kSettle);
    EXPECT_EQ(fate.kind, c.kind) << c.path;
    const std::string text = FileFateText::describe(fate);
    EXPECT_NE(text.find(c.said), std::string::npos) << c.path << ": " << text;
  }
}

}  // namespace
}  // namespace quorvel
