#pragma once
// FolderRoot: a watched folder, open, through which the files below it are
// opened for reading without following any symbolic link below it. The
// folder's own path may lead through links (the user chose it); no name
// below it may: a link swapped in for a file or a folder after a walk saw it
// (by another user of a shared folder, say) is refused, never followed out of
// the folder. What is opened is a plain file (as openRegularFile checks) and,
// when the caller says which file it saw, that very file.
//
// Thread safety: constant after construction; opens may run from any thread at once.

#include <sys/stat.h>

#include <optional>
#include <string>

#include "support/RegularFile.h"

namespace quorvel {

class FolderRoot {
 public:
  // Opens the folder at `path`. Raises std::system_error with the open's error.
  explicit FolderRoot(std::string path);
  // The folder at `path` already open at `folder` (which stays the caller's):
  // the same folder, never the path looked up again.
  FolderRoot(int folder, std::string path);
  FolderRoot(const FolderRoot&) = delete;
  FolderRoot& operator=(const FolderRoot&) = delete;

  // A read-only descriptor (close-on-exec, blocking) of the plain file at
  // `path`, which lies below the root (the root's path, "/", then names),
  // reached without following any link below the root; `info` and
  // `expected` as for openRegularFile. One openat2 call where the kernel has
  // it, otherwise what openByNames does. Raises std::system_error: ELOOP
  // when a name on the way is a symbolic link, ENOTDIR when one is no
  // folder, EINVAL when the file is no plain file, ESTALE when it is another
  // than `expected`, EXDEV when `path` does not lie below the root, or the
  // open's own error.
  int open(const std::string& path, struct stat* info = nullptr,
           const std::optional<FileId>& expected = std::nullopt) const;

  // The same open, one name at a time (openat with O_NOFOLLOW), as it is done
  // where the kernel has no openat2 (before Linux 5.6): a few more calls.
  int openByNames(const std::string& path, struct stat* info = nullptr,
                  const std::optional<FileId>& expected = std::nullopt) const;

  // A read-only descriptor (close-on-exec) of the folder at `path` below the
  // root, reached in the same way, to list it; when `expected` is given, only
  // that very folder. Raises std::system_error as open() does, ENOTDIR when
  // it is no folder.
  int openFolder(const std::string& path, const std::optional<FileId>& expected = std::nullopt) const;

 private:
  // What is opened at the end of the names, and how it is checked.
  enum class Kind { file, folder };

  int openBelow(const std::string& path, Kind kind, struct stat* info, const std::optional<FileId>& expected,
                bool byNames) const;
  // Where the names below the root begin in `path`; raises EXDEV when it does not lie below it.
  size_t below(const std::string& path) const;

  const std::string path_;
  const FileDescriptor folder_;
};

}  // namespace quorvel
