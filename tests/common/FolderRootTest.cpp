// Opening the files of a watched folder: only a plain file reached through no
// link below the folder, and only the file that was looked at.
#include "support/FolderRoot.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "support/Files.h"
#include "support/ForkedChild.h"
#include "support/TempDir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

FileId idOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("no " + path);
  return FileId::of(info);
}

// Both ways a FolderRoot opens: openat2, and the name-by-name walk of older kernels.
using Open = int (FolderRoot::*)(const std::string&, struct stat*, const std::optional<FileId>&) const;
const struct {
  const char* name;
  Open open;
} kWays[] = {{"open", &FolderRoot::open}, {"openByNames", &FolderRoot::openByNames}};

// The error an open of `path` below `root` raises, or 0 when it opens it (then `bytes` holds what it read).
int openingError(const FolderRoot& root, Open open, const std::string& path, const std::optional<FileId>& expected,
                 std::string* bytes = nullptr) {
  try {
    const FileDescriptor file((root.*open)(path, nullptr, expected));
    if (bytes) {
      char buffer[64] = {};
      const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
      *bytes = std::string(buffer, count > 0 ? static_cast<size_t>(count) : 0);
    }
    return 0;
  } catch (const std::system_error& error) {
    return error.code().value();
  }
}

TEST(FolderRoot, OnlyAPlainFileReachedThroughNoLinkBelowTheFolderOpens) {
  TempDir dir;
  const std::string photos = dir / "photos";
  writeFile(dir / "private/secret.jpg", "private bytes");
  writeFile(photos + "/2024/trip/a.jpg", "photo bytes");
  writeFile(dir / "photos-old/x.jpg", "old");
  fs::create_symlink(dir / "private/secret.jpg", photos + "/link.jpg");
  fs::create_symlink(dir / "private", photos + "/outside");
  fs::create_symlink(photos + "/2024", photos + "/inside");
  fs::create_symlink(photos, dir / "photos-link");
  ASSERT_EQ(::mkfifo((photos + "/pipe.jpg").c_str(), 0600), 0);
  // A writer of its own, so that a wrong open cannot wait here (AFifoIsRefusedAtOnce sees to that).
  const FileDescriptor writer(::open((photos + "/pipe.jpg").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  writeFile(photos + "/b.jpg", "seen by the walk");
  const FileId seen = idOf(photos + "/b.jpg");
  writeFile(dir / "other.jpg", "renamed over it");
  fs::rename(dir / "other.jpg", photos + "/b.jpg");

  const FolderRoot root(photos);
  const FolderRoot throughLink(dir / "photos-link");
  const struct {
    std::string name;
    const FolderRoot& root;
    std::string path;
    std::optional<FileId> expected;
    int error;
  } cases[] = {
      {"a plain file in nested folders", root, photos + "/2024/trip/a.jpg", idOf(photos + "/2024/trip/a.jpg"), 0},
      {"a root whose own path is a link", throughLink, dir / "photos-link/2024/trip/a.jpg", std::nullopt, 0},
      {"a link as the last name", root, photos + "/link.jpg", std::nullopt, ELOOP},
      {"a link as a folder on the way, out of the folder", root, photos + "/outside/secret.jpg", std::nullopt, ELOOP},
      {"a link as a folder on the way, within the folder", root, photos + "/inside/trip/a.jpg", std::nullopt, ELOOP},
      {"a FIFO", root, photos + "/pipe.jpg", std::nullopt, EINVAL},
      {"a folder", root, photos + "/2024", std::nullopt, EINVAL},
      {"another file renamed over the one seen", root, photos + "/b.jpg", seen, ESTALE},
      {"a file where a folder is named", root, photos + "/2024/trip/a.jpg/x.jpg", std::nullopt, ENOTDIR},
      {"nothing there", root, photos + "/missing.jpg", std::nullopt, ENOENT},
      {"a path outside the folder", root, dir / "private/secret.jpg", std::nullopt, EXDEV},
      {"a folder whose name begins with the root's", root, dir / "photos-old/x.jpg", std::nullopt, EXDEV},
      {"the root itself", root, photos, std::nullopt, EXDEV},
  };
  for (const auto& way : kWays) {
    for (const auto& c : cases) {
      const int before = nextDescriptor();
      std::string bytes;
      EXPECT_EQ(openingError(c.root, way.open, c.path, c.expected, &bytes), c.error) << way.name << ": " << c.name;
      if (c.error == 0) EXPECT_EQ(bytes, "photo bytes") << way.name << ": " << c.name;
      EXPECT_EQ(nextDescriptor(), before) << way.name << ": " << c.name << ": a descriptor was left open";
    }
  }
}

TEST(FolderRoot, WhatOpensIsReadyForBlockingReadsAndIsNotPassedToPrograms) {
  TempDir dir;
  writeFile(dir / "photos/a.jpg", "photo bytes");
  const FolderRoot root(dir / "photos");
  for (const auto& way : kWays) {
    struct stat info {};
    const FileDescriptor file((root.*way.open)(dir / "photos/a.jpg", &info, std::nullopt));
    EXPECT_EQ(::fcntl(file.get(), F_GETFL) & O_NONBLOCK, 0) << way.name;
    EXPECT_NE(::fcntl(file.get(), F_GETFD) & FD_CLOEXEC, 0) << way.name;
    EXPECT_EQ(FileId::of(info), idOf(dir / "photos/a.jpg")) << way.name;
    EXPECT_EQ(info.st_size, 11) << way.name;
  }
}

// A FIFO swapped in for a photo has no writer: an open that waited for one
// would freeze the pass. In a child, so that such a wait fails the test
// instead of freezing it.
TEST(FolderRoot, AFifoIsRefusedAtOnce) {
  TempDir dir;
  fs::create_directories(dir / "photos/2024");
  ASSERT_EQ(::mkfifo((dir / "photos/2024/a.jpg").c_str(), 0600), 0);
  for (const auto& way : kWays) {
    const int status = runInChild(
        [&] {
          const FolderRoot root(dir / "photos");
          if (openingError(root, way.open, dir / "photos/2024/a.jpg", std::nullopt) != EINVAL) {
            throw std::runtime_error("not refused");
          }
        },
        30s);
    EXPECT_EQ(status, 0) << way.name << ": "
                         << (status == 128 + SIGKILL ? "the open waited for a writer" : "the FIFO was not refused");
  }
}

TEST(FolderRoot, AFolderThatCannotBeOpenedRaises) {
  TempDir dir;
  writeFile(dir / "file.jpg", "x");
  EXPECT_THROW(FolderRoot(dir / "missing"), std::system_error);
  EXPECT_THROW(FolderRoot(dir / "file.jpg"), std::system_error);
}

}  // namespace
}  // namespace quorvel::test
