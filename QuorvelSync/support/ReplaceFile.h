#pragma once
// replaceFile: writes a whole file anew so that a reader sees either the old
// contents or the new ones, never a part: the new contents go to a temporary
// file beside it, reach the disk, and are renamed over the old file.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct ReplaceFailure {
  std::string path;  // the file that could not be written: the temporary one or `path` itself
  int error = 0;     // errno
};

// `mode`: the permissions of a new file (the umask applies).
std::optional<ReplaceFailure> replaceFile(const std::string& path, std::string_view contents, mode_t mode);

}  // namespace quorvel
