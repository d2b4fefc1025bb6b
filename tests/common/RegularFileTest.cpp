// Opening a file of a watched folder: only a plain file, and never a wait.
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

#include "support/ForkedChild.h"
#include "support/RegularFile.h"
#include "support/TempDir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The descriptor the next open gets: the same before and after a call means the call leaked none.
int nextDescriptor() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(fd);
  return fd;
}

// The error openRegularFileAt raises for `path`, or 0 when it opens it.
int openingError(const std::string& path, FinalLink link = FinalLink::follow) {
  try {
    ::close(openRegularFileAt(AT_FDCWD, path, link));
    return 0;
  } catch (const std::system_error& error) {
    return error.code().value();
  }
}

TEST(OpenRegularFile, APlainFileOpensForBlockingReadsAndIsNotPassedToPrograms) {
  TempDir dir;
  writeFile(dir / "photo.jpg", "jpeg bytes");
  fs::create_symlink(dir / "photo.jpg", dir / "link.jpg");
  for (const char* name : {"photo.jpg", "link.jpg"}) {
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
  fs::create_symlink(dir / "nowhere", dir / "dangling.jpg");
  fs::create_symlink("/dev/null", dir / "device.jpg");
  writeFile(dir / "photo.jpg", "jpeg bytes");
  fs::create_symlink(dir / "photo.jpg", dir / "link.jpg");
  const struct {
    std::string name;
    std::string path;
    int error;
    FinalLink link = FinalLink::follow;
  } cases[] = {
      {"missing", dir / "missing.jpg", ENOENT},
      {"a link to nothing", dir / "dangling.jpg", ENOENT},
      {"a folder", dir / "folder", EINVAL},
      {"a device behind a link", dir / "device.jpg", EINVAL},
      {"a link to a plain file, links refused", dir / "link.jpg", ELOOP, FinalLink::refuse},
  };
  for (const auto& c : cases) {
    const int before = nextDescriptor();
    EXPECT_EQ(openingError(c.path, c.link), c.error) << c.name;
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
