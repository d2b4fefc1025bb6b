/*
 * Writes the contents to a hidden, randomly named file, syncs it and renames it over the target.
 * An empty result means success; otherwise the temporary file is removed and the failed step's
 * path and errno are returned.
 */
#include "support/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace quorvel {

namespace {

// A name no other writer picks: random hex digits.
std::string randomSuffix() {
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 15);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string suffix(16, '0');
  for (char& c : suffix) c = kHex[digit(device)];
  return suffix;
}

// Writes everything and flushes it to the disk; errno on failure, 0 otherwise.
int writeAll(int fd, std::string_view contents) {
  size_t written = 0;
  while (written < contents.size()) {
    const ssize_t count = ::write(fd, contents.data() + written, contents.size() - written);
    if (count < 0 && errno == EINTR) continue;
    // A write that takes 0 bytes would repeat forever, so it counts as EIO.
    if (count <= 0) return count < 0 ? errno : EIO;
    written += static_cast<size_t>(count);
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

std::optional<ReplaceFailure> replaceFile(const std::string& path, std::string_view contents, mode_t mode) {
  const auto slash = path.rfind('/');
  // The temporary file shares the target's folder because rename cannot cross file systems:
  // "/a/b.json" becomes "/a/.b.json." plus 16 hex digits.
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string temporary = folder + "." + name + "." + randomSuffix();
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return ReplaceFailure{temporary, errno};
  int error = writeAll(fd, contents);
  if (::close(fd) != 0 && error == 0) error = errno;
  ReplaceFailure failure{temporary, error};
  if (error == 0) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return std::nullopt;
    // errno is kept before std::remove, which may overwrite it.
    failure = {path, errno};
  }
  std::remove(temporary.c_str());
  return failure;
}

}  // namespace quorvel
