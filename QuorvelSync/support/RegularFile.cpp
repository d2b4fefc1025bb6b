#include "support/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace quorvel {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int openRegularFile(const std::string& path, struct stat* info, const std::optional<FileId>& expected,
                    FinalLink link) {
  return openRegularFileAt(AT_FDCWD, path, info, expected, link);
}

int openRegularFileAt(int directory, const std::string& name, struct stat* info,
                      const std::optional<FileId>& expected, FinalLink link) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int flags = link == FinalLink::follow ? regularFileFlags & ~O_NOFOLLOW : regularFileFlags;
  const int fd = ::openat(directory, name.c_str(), flags);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open");
  return adoptRegularFile(fd, info, expected);
}

int adoptRegularFile(int fd, struct stat* info, const std::optional<FileId>& expected) {
  FileDescriptor file(fd);
  struct stat found {};
  if (::fstat(fd, &found) != 0) throw std::system_error(errno, std::generic_category(), "open");
  if (!S_ISREG(found.st_mode)) throw std::system_error(EINVAL, std::generic_category(), "open: not a regular file");
  if (expected && FileId::of(found) != *expected) {
    throw std::system_error(ESTALE, std::generic_category(), "open: another file took its place");
  }
  if (info) *info = found;
  // Clears O_NONBLOCK, the one status flag these opens set, without asking
  // for the flags first: a syscall less for each file of a first sync.
  ::fcntl(fd, F_SETFL, 0);
  return file.release();
}

bool isReplaced(const std::system_error& error) {
  if (error.code().category() != std::generic_category()) return false;
  const int code = error.code().value();
  return code == ELOOP || code == ENOTDIR || code == EINVAL || code == ESTALE;
}

int readAtMost(int fd, size_t most, std::string& text) {
  char buffer[4096];
  while (text.size() < most) {
    const ssize_t count = ::read(fd, buffer, std::min(sizeof buffer, most - text.size()));
    if (count == 0) return 0;
    if (count > 0) {
      text.append(buffer, static_cast<size_t>(count));
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace quorvel
