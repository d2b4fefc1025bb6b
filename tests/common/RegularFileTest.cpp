// Opening a file for reading: only a plain file, never through a link as its last name, and never a wait.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "support/Files.h"
#include "support/ForkedChild.h"
#include "support/RegularFile.h"
#include "support/TempDir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The error openRegularFile raises for `path`, or 0 when it opens it.
int openingError(const std::string& path) {
  try {
    ::close(openRegularFile(path));
    return 0;
  } catch (const std::system_error& error) {
    return error.code().value();
  }
}

// The folders on the way are followed: the user named them.
TEST(OpenRegularFile, APlainFileOpensForBlockingReadsAndIsNotPassedToPrograms) {
  TempDir dir;
  writeFile(dir / "folder/photo.jpg", "jpeg bytes");
  fs::create_directory_symlink(dir / "folder", dir / "linked");
  for (const char* name : {"folder/photo.jpg", "linked/photo.jpg"}) {
    const int fd = openRegularFile(dir / name);
    ASSERT_GE(fd, 0) << name;
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << name << ": reads of a plain file must not see EAGAIN";
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << name;
    char bytes[32] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 10) << name;
    ::close(fd);
  }
}

TEST(OpenRegularFile, AnythingElseIsRefusedWithoutLeakingItsDescriptor) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  writeFile(dir / "photo.jpg", "jpeg bytes");
  fs::create_symlink(dir / "photo.jpg", dir / "link.jpg");
  fs::create_symlink(dir / "nowhere", dir / "dangling.jpg");
  const struct {
    std::string name;
    std::string path;
    int error;
  } cases[] = {
      {"missing", dir / "missing.jpg", ENOENT},
      {"a link to a plain file", dir / "link.jpg", ELOOP},
      {"a link to nothing", dir / "dangling.jpg", ELOOP},
      {"a folder", dir / "folder", EINVAL},
      {"a device", "/dev/null", EINVAL},
  };
  for (const auto& c : cases) {
    const int before = nextDescriptor();
    EXPECT_EQ(openingError(c.path), c.error) << c.name;
    EXPECT_EQ(nextDescriptor(), before) << c.name << ": a descriptor was left open";
  }
}

// A FIFO swapped in for a photo has no writer: a plain open for reading would
// wait for one for ever. In a child, so that such a wait fails the test
// instead of freezing it.
TEST(OpenRegularFile, AFifoIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "photo.jpg").c_str(), 0600), 0);
  const int status = runInChild(
      [&] {
        if (openingError(dir / "photo.jpg") != EINVAL) throw std::runtime_error("not refused");
      },
      30s);
  EXPECT_EQ(status, 0) << (status == 128 + SIGKILL ? "the open waited for a writer" : "the FIFO was not refused");
}

}  // namespace
}  // namespace quorvel::test
