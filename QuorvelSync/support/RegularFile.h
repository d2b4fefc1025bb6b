#pragma once
// Opening a file for reading, safely: without blocking (a FIFO or a device
// swapped in after a walk must not freeze a pass), never through a symbolic
// link as its last name, only when what was opened is a plain file and, when
// the caller knows which file it looked at, only when it is that very file.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace quorvel {

// Which file a name led to: its device and inode, as a walk's statx and an
// fstat of the opened file both tell them. Another file renamed over the
// name, or a link swapped in for it, has another one.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;

  static FileId of(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  }
  bool operator==(const FileId&) const = default;
};

// An open descriptor, closed when it goes (a file only read: a failure to
// close it is of no consequence). -1 holds nothing.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Gives the descriptor up to the caller, who closes it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// What every file read for sending is opened with: read-only, no link as its
// last name, no wait for a writer, not passed to programs, never a terminal.
inline constexpr int regularFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Whether a symbolic link as the last name of a path is opened.
enum class FinalLink { refuse, follow };

// A read-only descriptor of the plain file at `path` (close-on-exec, in
// blocking mode once it is known to be a plain file), whose last name is no
// symbolic link (unless `link` says to follow one: a file the user keeps
// elsewhere, such as a settings file); the names before it are followed.
// Raises std::system_error: the open's own error (ELOOP for a link), EINVAL
// "not a regular file", or ESTALE when it is another file than `expected`.
// With `info`, it receives what the opened file was found to be, so that a
// caller that checks the file's size or time needs no stat of its own.
int openRegularFile(const std::string& path, struct stat* info = nullptr,
                    const std::optional<FileId>& expected = std::nullopt, FinalLink link = FinalLink::refuse);

// The same for `name` in the folder open at `directory` (AT_FDCWD: the
// path `name`).
int openRegularFileAt(int directory, const std::string& name, struct stat* info = nullptr,
                      const std::optional<FileId>& expected = std::nullopt, FinalLink link = FinalLink::refuse);

// Appends to `text` what is left to read from `fd`, up to `most` bytes in
// all; 0, or the error of a read that failed.
int readAtMost(int fd, size_t most, std::string& text);

// Takes `fd`, just opened with regularFileFlags, and gives it back as
// openRegularFile does; closes it and raises as openRegularFile does when it
// is no plain file or another than `expected`.
int adoptRegularFile(int fd, struct stat* info, const std::optional<FileId>& expected);

// Whether an error of these opens says that the name no longer leads to the
// plain file that was looked at — a link, a folder, a FIFO, a file where a
// folder was, another file — rather than that it could not be read.
bool isReplaced(const std::system_error& error);

}  // namespace quorvel
