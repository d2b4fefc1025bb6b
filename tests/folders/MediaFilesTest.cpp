#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "folders/MediaFiles.h"
#include "state/SyncError.h"
#include "support/Eventually.h"
#include "support/AccessGuard.h"
#include "support/Cancelled.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

// The size must lie between 1 and maxBytes, both included. The name is judged by its last
// extension in any letter case, so a.jpeg.txt is text, and a leading dot rules a file out whatever
// follows.
TEST(MediaFiles, AcceptsMediaByNameAndSize) {
  const struct {
    const char* name;
    int64_t size;
    bool accepted;
  } cases[] = {
      {"IMG_0001.JPG", 1, true},
      {"a.jpg", 0, false},
      {"a.jpg", -1, false},
      {"a.jpg", MediaFiles::maxBytes, true},
      {"a.jpg", MediaFiles::maxBytes + 1, false},
      {".a.jpg", 10, false},
      {"._a.jpg", 10, false},
      {"a.jpeg.txt", 10, false},
      {"clip.M4V", 10, true},
      {"x.heic", 10, true},
      {"x.HeIf", 10, true},
      {"x.png", 10, true},
      {"x.webp", 10, true},
      {"x.avif", 10, true},
      {"x.mov", 10, true},
      {"x.mp4", 10, true},
      {"backup.tar.gz", 10, false},
      {"README", 10, false},
      {"trailing.", 10, false},
  };
  for (const auto& c : cases) EXPECT_EQ(MediaFiles::accepts(c.name, c.size), c.accepted) << c.name << " " << c.size;
}

// A kind is the extension in capitals, so IMG_1.CR2 and img_1.cr2 fall under one heading. There is
// none for what is accepted, nor for hidden, empty or non-media files. A type that is normally
// accepted gets a kind once it passes maxBytes, with the size limit in its text to tell why.
TEST(MediaFiles, SkippedKindsNameThePhotosAndVideosLeftOut) {
  const struct {
    const char* name;
    int64_t size;
    std::optional<std::string> kind;
  } cases[] = {
      {"IMG_1.CR2", 100, ".CR2"},
      {"img_1.cr2", 100, ".CR2"},
      {"clip.mkv", 100, ".MKV"},
      {"anim.GIF", 100, ".GIF"},
      {"scan.tiff", 100, ".TIFF"},
      {"movie.MOV", MediaFiles::maxBytes + 1, ".MOV over 5 GiB"},
      {"movie.mov", MediaFiles::maxBytes, std::nullopt},  // sent
      {"a.jpg", 100, std::nullopt},
      {"notes.txt", 100, std::nullopt},
      {"IMG_1.xmp", 100, std::nullopt},
      {".hidden.cr2", 100, std::nullopt},
      {"empty.cr2", 0, std::nullopt},
      {"noextension", 100, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MediaFiles::skippedKind(c.name, c.size), c.kind) << c.name;
}

TEST(MediaFiles, MimeTypes) {
  EXPECT_EQ(MediaFiles::mime("clip.M4V"), "video/mp4");
  EXPECT_EQ(MediaFiles::mime("a.JPEG"), "image/jpeg");
  EXPECT_EQ(MediaFiles::mime("/dir.mov/a.mov"), "video/quicktime");
  // The extension is looked for in the last path component: the dot in the folder name must not
  // make readme an image.
  EXPECT_EQ(MediaFiles::mime("/dir.jpg/readme"), std::nullopt);
  EXPECT_EQ(MediaFiles::mime("notes.txt"), std::nullopt);
}

// System folders match in any letter case, and a photo library by its extension: Photos Library
// without one is an ordinary folder.
TEST(MediaFiles, SkipsSystemAndHiddenFolders) {
  const std::pair<const char*, bool> cases[] = {
      {".git", true},           {"@eaDir", true},
      {"#recycle", true},       {"$RECYCLE.BIN", true},
      {"$Recycle.Bin", true},   {"System Volume Information", true},
      {"SYSTEM VOLUME INFORMATION", true}, {"Photos Library.photoslibrary", true},
      {"Photos Library", false}, {"recycle", false},
      {"2024-06 Holiday", false},
  };
  for (const auto& [name, skipped] : cases) EXPECT_EQ(MediaFiles::skipsDirectory(name), skipped) << name;
}

std::string hexOf(const unsigned char* bytes, size_t count) {
  std::string hex;
  // Two digits and the terminating zero that snprintf writes; a smaller buffer would cut off the
  // second digit.
  char two[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    hex += two;
  }
  return hex;
}

TEST(MediaFiles, DigestStreamsAnySizeToTheWholeFilesDigest) {
  test::TempDir dir;
  test::writeFile(dir / "empty.jpg", "");
  EXPECT_EQ(MediaFiles::sha256(dir / "empty.jpg"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  // 8,388,608 + 12,345 = 8,400,953 bytes, so the last read is a partial one and a digest that took
  // in the whole buffer would differ.
  const size_t size = 4 * 1024 * 1024 * 2 + 12345;  // over two chunks
  test::writeSized(dir / "big.mov", size, 7);
  const std::string bytes = test::readFile(dir / "big.mov");
  unsigned char whole[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), whole);
  EXPECT_EQ(MediaFiles::sha256(dir / "big.mov"), hexOf(whole, sizeof whole));
}

TEST(MediaFiles, DigestRaisesForMissingAndUnreadableFiles) {
  test::TempDir dir;
  EXPECT_THROW(MediaFiles::sha256(dir / "missing.jpg"), std::system_error);
  test::writeFile(dir / "locked.jpg", "x");
  test::denyAccess((dir / "locked.jpg").c_str());
  test::AccessGuard guard;
  EXPECT_THROW(MediaFiles::sha256(dir / "locked.jpg"), std::system_error);
}

TEST(MediaFiles, DigestStopsWhenCancelled) {
  test::TempDir dir;
  test::writeSized(dir / "a.jpg", 100);
  // The stop is requested before the call, so even a 100-byte file must meet a check of the token.
  std::stop_source stop;
  stop.request_stop();
  EXPECT_THROW(MediaFiles::sha256(dir / "a.jpg", stop.get_token()), Cancelled);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A file replaced by a FIFO after the walk must not freeze the pass.
TEST(MediaFilesHashing, AFifoIsRefusedAtOnceInsteadOfBlocking) {
  test::TempDir dir;
  const std::string fifo = dir / "IMG_0001.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  std::string error;
  std::thread hashing([&] {
    try {
      MediaFiles::sha256(fifo);
    } catch (const std::system_error& e) {
      error = e.what();
    }
    done = true;
  });
  if (!test::eventually([&] { return done.load(); }, std::chrono::seconds(2))) {
    // Unblock the reader so that the test ends, then fail.
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    ::close(writer);
  }
  hashing.join();
  EXPECT_TRUE(done);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

}  // namespace
}  // namespace quorvel
