#pragma once
// Opening a file of a watched folder for reading, safely: without blocking
// (a FIFO or a device swapped in after the walk must not freeze a pass) and
// only when what was opened is a plain file.

#include <sys/stat.h>

#include <string>

namespace quorvel {

// What becomes of a symbolic link that is the last name of the path.
enum class FinalLink { follow, refuse };

// A read-only descriptor of the plain file at `path` (close-on-exec, in
// blocking mode once it is known to be a plain file). Raises
// std::system_error: the open's own error, or EINVAL "not a regular file".
// With `info`, it receives what the opened file was found to be, so that a
// caller that checks the file's size or time needs no stat of its own.
int openRegularFile(const std::string& path, struct stat* info = nullptr);

// The same for `name` in the folder open at `directory` (or, with AT_FDCWD,
// the path `name`); with FinalLink::refuse, a link there raises ELOOP.
int openRegularFileAt(int directory, const std::string& name, FinalLink link, struct stat* info = nullptr);

}  // namespace quorvel
