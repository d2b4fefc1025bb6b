#include "support/NoteFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel::NoteFile {

bool firstTime(const std::string& path) {
  // O_EXCL: only the first process to come here makes the note.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno != EEXIST;
  ::close(fd);
  return true;
}

void forget(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace quorvel::NoteFile
