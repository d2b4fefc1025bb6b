#include "support/FolderRoot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

namespace quorvel {

namespace {

[[noreturn]] void raise(int error, const char* what) { throw std::system_error(error, std::generic_category(), what); }

int openRootFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) raise(errno, "open");
  return fd;
}

int duplicate(int folder) {
  const int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) raise(errno, "open");
  return fd;
}

// A folder below the root opened to be listed: as a file is, but no FIFO can
// be met at its end (O_DIRECTORY), so no O_NONBLOCK is needed.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder just opened at `fd`, when it is `expected` (or nothing was); raises ESTALE otherwise.
int adoptFolder(int fd, const std::optional<FileId>& expected) {
  FileDescriptor folder(fd);
  struct stat found {};
  if (::fstat(fd, &found) != 0) raise(errno, "open");
  if (expected && FileId::of(found) != *expected) raise(ESTALE, "open: another folder took its place");
  return folder.release();
}

// Set once openat2 was found missing: every later open goes name by name at once.
std::atomic<bool> noOpenat2{false};

// Whether openat2 failed for want of the call itself: a kernel before 5.6,
// or a container's system-call filter that predates it (older ones answer
// EPERM for a call they do not know). The walk name by name is as strict.
bool missing(int error) { return error == ENOSYS || error == EPERM; }

// The file at `relative` below `folder`, found by the kernel in one call that
// follows no link (nor a /proc "magic" one) and never leaves the folder; -1
// and errno as for open, ENOSYS where the kernel or these headers lack it.
int openBeneath(int folder, const char* relative, int flags) {
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
  open_how how{};
  // O_LARGEFILE: the raw call does not add it as open() does on 32-bit systems.
  how.flags = static_cast<uint64_t>(flags | O_LARGEFILE);
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
  return static_cast<int>(::syscall(SYS_openat2, folder, relative, &how, sizeof how));
#else
  (void)folder;
  (void)relative;
  (void)flags;
  errno = ENOSYS;
  return -1;
#endif
}

// Why `name` in `folder` could not be opened as a folder: ELOOP when it is a
// link (openat says ENOTDIR for it, as openat2 does not), else `error`.
int folderError(int folder, const std::string& name, int error) {
  struct stat info {};
  if (error == ENOTDIR && ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
    return ELOOP;
  }
  return error;
}

}  // namespace

FolderRoot::FolderRoot(std::string path) : path_(std::move(path)), folder_(openRootFolder(path_)) {}

FolderRoot::FolderRoot(int folder, std::string path)
    : path_(std::move(path)), folder_(duplicate(folder)) {}

size_t FolderRoot::below(const std::string& path) const {
  const size_t start = path_.ends_with('/') ? path_.size() : path_.size() + 1;
  if (path.size() <= start || !path.starts_with(path_) || path[start - 1] != '/') {
    raise(EXDEV, "open: not below the folder");
  }
  return start;
}

int FolderRoot::open(const std::string& path, struct stat* info, const std::optional<FileId>& expected) const {
  return openBelow(path, Kind::file, info, expected, false);
}

int FolderRoot::openByNames(const std::string& path, struct stat* info, const std::optional<FileId>& expected) const {
  return openBelow(path, Kind::file, info, expected, true);
}

int FolderRoot::openFolder(const std::string& path, const std::optional<FileId>& expected) const {
  return openBelow(path, Kind::folder, nullptr, expected, false);
}

int FolderRoot::openBelow(const std::string& path, Kind kind, struct stat* info,
                          const std::optional<FileId>& expected, bool byNames) const {
  const int flags = kind == Kind::file ? regularFileFlags : kFolderFlags;
  const auto adopt = [&](int fd) {
    return kind == Kind::file ? adoptRegularFile(fd, info, expected) : adoptFolder(fd, expected);
  };
  std::string_view rest = std::string_view(path).substr(below(path));
  if (!byNames && !noOpenat2.load(std::memory_order_relaxed)) {
    const int fd = openBeneath(folder_.get(), path.c_str() + (path.size() - rest.size()), flags);
    if (fd >= 0) return adopt(fd);
    if (!missing(errno)) raise(errno, "open");
    noOpenat2.store(true, std::memory_order_relaxed);
  }
  FileDescriptor held;  // the folder reached so far, once below the root
  for (;;) {
    const int folder = held.get() >= 0 ? held.get() : folder_.get();
    const size_t slash = rest.find('/');
    const std::string name(rest.substr(0, slash));
    if (name == "..") raise(EXDEV, "open: not below the folder");
    if (slash == std::string_view::npos) {
      const int fd = ::openat(folder, name.c_str(), flags);
      if (fd < 0) raise(kind == Kind::folder ? folderError(folder, name, errno) : errno, "open");
      return adopt(fd);
    }
    rest.remove_prefix(slash + 1);
    if (name.empty() || name == ".") continue;  // "a//b", "a/./b"
    const int next = ::openat(folder, name.c_str(), kFolderFlags);
    if (next < 0) raise(folderError(folder, name, errno), "open");
    held = FileDescriptor(next);
  }
}

}  // namespace quorvel
