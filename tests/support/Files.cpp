#include "support/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <stdexcept>

#include "support/Clock.h"
#include "support/TempDir.h"

namespace quorvel::test {

void writeSized(const std::string& path, size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // Unsigned arithmetic wraps, so a seed gives the same bytes on each run.
  unsigned state = seed * 2654435761u + 1;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23, as the low bits of such a generator repeat quickly.
    byte = static_cast<char>(state >> 16);
  }
  writeFile(path, bytes);
}

void setModified(const std::string& path, double time) {
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  // floor keeps the nanoseconds non-negative before 1970 too: -0.25 becomes -1 s and 750,000,000
  // ns.
  times[1].tv_sec = static_cast<time_t>(std::floor(time));
  times[1].tv_nsec = static_cast<long>((time - std::floor(time)) * 1e9);
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat failed: " + path);
  }
}

void setAge(const std::string& path, double secondsAgo) { setModified(path, nowSeconds() - secondsAgo); }

int nextDescriptor() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(fd);
  return fd;
}

}  // namespace quorvel::test
