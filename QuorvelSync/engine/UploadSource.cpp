#include "engine/UploadSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <system_error>

#include "engine/UploadRecords.h"
#include "support/FolderRoot.h"
#include "support/RegularFile.h"

namespace quorvel {

namespace {

bool asRecorded(const struct stat& info, const Candidate& candidate) {
  if (static_cast<int64_t>(info.st_size) != candidate.size) return false;
  const double mtime = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec * 1e-9;
  return std::fabs(mtime - candidate.mtime) < 0.001;
}

// The path no longer leads to a plain file: removed, its folder gone or
// replaced, or something else (a link, a folder, a FIFO) in its place.
bool gone(const std::system_error& error) {
  return (error.code().category() == std::generic_category() && error.code().value() == ENOENT) || isReplaced(error);
}

}  // namespace

int UploadSource::openFile(const std::string& path, const std::vector<std::string>& folders, struct stat* info,
                           const std::optional<FileId>& expected) {
  const std::string folder = folderOf(path, folders);
  if (folder == droppedFilesFolder) return openRegularFile(path, info, expected);
  return FolderRoot(folder).open(path, info, expected);
}

std::shared_ptr<const UploadSource> UploadSource::open(const Candidate& candidate,
                                                       const std::vector<std::string>& folders) {
  struct stat info {};
  int descriptor = -1;
  try {
    descriptor = openFile(candidate.path, folders, &info);
  } catch (const std::system_error& error) {
    if (gone(error)) return nullptr;
    throw;
  }
  std::shared_ptr<const UploadSource> source(new UploadSource(candidate, descriptor));
  if (!asRecorded(info, candidate)) return nullptr;
  return source;
}

UploadSource::~UploadSource() {
  ::close(descriptor_);  // only read: a failure to close changes nothing
}

bool UploadSource::unchanged() const {
  struct stat info {};
  return ::fstat(descriptor_, &info) == 0 && asRecorded(info, candidate_);
}

}  // namespace quorvel
