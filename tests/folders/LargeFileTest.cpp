// A file over 4 GiB modified after 2038, as a camera's long video on a NAS
// box may be: its size and time must travel through 64-bit values everywhere,
// which on a 32-bit system (armhf) needs the 64-bit off_t and time_t, or the
// walk, the state and the upload see other numbers or cannot look at it at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/UploadSource.h"
#include "folders/FolderWalk.h"
#include "state/StateStore.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

constexpr int64_t kGiB = int64_t{1} << 30;
// Over 4 GiB (past any 32-bit size or offset), under the 5 GiB that is sent.
constexpr int64_t kSize = 4 * kGiB + 4096 + 7;
// 2040-01-01 00:00:00.5 UTC: past the 32-bit time_t (2038-01-19), and a
// fraction a double holds exactly, so it compares exactly.
constexpr double kModified = 2208988800.5;
const std::string kTail = "end of the video";

// A sparse file of kSize bytes ending with kTail, modified at kModified.
std::string largeFile(const test::TempDir& dir) {
  const std::string path = dir / "folder/long-video.mov";
  test::writeFile(path, "");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::pwrite(fd, kTail.data(), kTail.size(), kSize - static_cast<int64_t>(kTail.size())),
            static_cast<ssize_t>(kTail.size()));
  ::close(fd);
  test::setModified(path, kModified);
  return path;
}

TEST(LargeFile, TheWalkReadsItsSizeAndTimeExactly) {
  test::TempDir dir;
  const std::string path = largeFile(dir);
  std::vector<EntryValues> seen;
  const auto enumeration = FolderWalk::enumerate(
      dir / "folder", [&](const FolderWalk::Entry& entry) { seen.push_back(entry.values); },
      [](const std::string& folder, const std::string& error) { ADD_FAILURE() << folder << ": " << error; });
  EXPECT_EQ(enumeration.errors, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].size, kSize);
  EXPECT_EQ(seen[0].modified, kModified);
  EXPECT_EQ(FolderWalk::sendableSize(seen[0], "long-video.mov"), kSize);
  const auto values = FolderWalk::valuesOf(path);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->size, kSize);
  EXPECT_EQ(values->modified, kModified);
}

TEST(LargeFile, TheStateKeepsItsSizeAndTimeExactly) {
  test::TempDir dir;
  const std::string path = largeFile(dir);
  {
    StateStore store(dir / "state.sqlite");
    store.upsertFile(path, dir / "folder", kSize, kModified, std::string(64, 'a'), kModified);
  }
  StateStore store(dir / "state.sqlite");
  const auto row = store.file(path);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->size, kSize);
  EXPECT_EQ(row->mtime, kModified);
}

// What an upload reads: the file opened and checked against the recorded size
// and time (fstat), and the bytes of its last part, from past 4 GiB.
TEST(LargeFile, AnUploadOpensItAndReadsItsLastPart) {
  test::TempDir dir;
  const std::string path = largeFile(dir);
  const Candidate candidate{std::string(64, 'a'), path, kSize, kModified, 0};
  const auto source = UploadSource::open(candidate, {dir / "folder"});
  ASSERT_TRUE(source) << "not opened as unchanged";
  EXPECT_TRUE(source->unchanged());

  const FileSlice whole = source->whole();
  EXPECT_EQ(whole.offset, 0);
  EXPECT_EQ(whole.length, kSize);
  constexpr int64_t kPartBytes = kGiB;
  const FileSlice last = source->slice(4 * kPartBytes, kSize - 4 * kPartBytes);
  std::string bytes(static_cast<size_t>(last.length), '\0');
  ASSERT_EQ(::pread(last.descriptor, bytes.data(), bytes.size(), static_cast<off_t>(last.offset)),
            static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(bytes.substr(bytes.size() - kTail.size()), kTail);
  EXPECT_EQ(bytes.find_first_not_of('\0'), bytes.size() - kTail.size());

  // Another size or time than the state's: not the file that was read.
  for (const auto& changed : {Candidate{candidate.sha256, path, kSize - 4 * kGiB, kModified, 0},
                              Candidate{candidate.sha256, path, kSize, kModified - 4294967296.0, 0}}) {
    EXPECT_FALSE(UploadSource::open(changed, {dir / "folder"}));
  }
}

}  // namespace
}  // namespace quorvel
