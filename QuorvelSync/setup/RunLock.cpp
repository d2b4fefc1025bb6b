#include "setup/RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

namespace quorvel {

RunLock::RunLock(const std::string& stateDir, const std::string& who) {
  const int fd = ::open(path(stateDir).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  // Who holds it: only the holder writes, and only while it holds the lock.
  const std::string line = std::to_string(::getpid()) + " " + who + "\n";
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) {
    // The lock holds all the same; others then only know that someone sends.
  }
}

RunLock::~RunLock() {
  if (fd_ < 0) return;
  if (::ftruncate(fd_, 0) != 0) {
    // Nothing to do: a stale name is only shown while someone holds the lock.
  }
  ::close(fd_);
}

std::optional<RunLock::Holder> RunLock::holder(const std::string& stateDir) {
  const int fd = ::open(path(stateDir).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // A lock we can take is held by no one.
  const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  ::close(fd);
  if (free) return std::nullopt;
  Holder holder;
  std::ifstream file(path(stateDir));
  if (file >> holder.pid) {
    std::getline(file >> std::ws, holder.who);
  }
  return holder;
}

std::string RunLock::describe(const std::optional<Holder>& holder) {
  if (!holder || holder->pid <= 0 || holder->who.empty()) return "another Quorvel process";
  return holder->who + " (pid " + std::to_string(holder->pid) + ")";
}

}  // namespace quorvel
