/*
 * Opens a path without blocking, then judges the opened descriptor rather than the path, so a swap
 * in between cannot mislead the check. The caller owns the returned descriptor and must close it.
 */
#include "support/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quorvel {

int openRegularFile(const std::string& path, struct stat* info) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open");
  struct stat found {};
  if (::fstat(fd, &found) != 0 || !S_ISREG(found.st_mode)) {
    const int error = errno;
    ::close(fd);
    throw std::system_error(S_ISREG(found.st_mode) ? error : EINVAL, std::generic_category(),
                            "open: not a regular file");
  }
  // Written only on success; a throw leaves the caller's struct as it was.
  if (info) *info = found;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace quorvel
