/*
 * Takes an exclusive flock on construction without waiting; if opening or locking fails, fd_ stays
 * -1 and held() is false.
 */
#include "RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quorvel::cli {

RunLock::RunLock(const std::string& stateDir) {
  const std::string path = stateDir + "/sync.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

RunLock::~RunLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace quorvel::cli
