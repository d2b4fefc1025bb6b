#include "support/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quorvel {

int openRegularFile(const std::string& path, struct stat* info) {
  return openRegularFileAt(AT_FDCWD, path, FinalLink::follow, info);
}

int openRegularFileAt(int directory, const std::string& name, FinalLink link, struct stat* info) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (link == FinalLink::refuse ? O_NOFOLLOW : 0);
  const int fd = ::openat(directory, name.c_str(), flags);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open");
  struct stat found {};
  if (::fstat(fd, &found) != 0 || !S_ISREG(found.st_mode)) {
    const int error = errno;
    ::close(fd);
    throw std::system_error(S_ISREG(found.st_mode) ? error : EINVAL, std::generic_category(),
                            "open: not a regular file");
  }
  if (info) *info = found;
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

}  // namespace quorvel
