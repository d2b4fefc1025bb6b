#pragma once
// UploadSource: the file of one content being uploaded, opened once. Every
// byte sent of it — the whole file or each part, and every retry — is read
// from this one descriptor, and every check that it is still the file the
// state recorded looks at the descriptor, not at whatever the path names by
// then: a file renamed over the path while its upload runs cannot slip its
// bytes into it, and the upload is not held up by a path that changed hands.
// It is opened as the scan opened it to read it: below its watched folder,
// through no symbolic link below the folder (FolderRoot).

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "service/HttpSession.h"
#include "state/Records.h"
#include "support/RegularFile.h"

namespace quorvel {

class UploadSource {
 public:
  // The candidate's file, opened (openFile) when it still has the size and
  // time the state recorded; none when it has other ones, is gone, or is
  // no longer a plain file reached through no link (it changed since it was
  // read). `folders`: the watched folders. Raises std::system_error when it
  // is there but cannot be opened.
  static std::shared_ptr<const UploadSource> open(const Candidate& candidate,
                                                  const std::vector<std::string>& folders);

  // How the engine opens every file it reads to send, with `info` and
  // `expected` as openRegularFile takes them: below the watched folder of
  // `folders` that holds `path`, with no link below that folder (FolderRoot);
  // outside every watched folder (a dropped file), as the path names it, but
  // not through a link as its last name (openRegularFile). Raises
  // std::system_error as they do.
  static int openFile(const std::string& path, const std::vector<std::string>& folders, struct stat* info,
                      const std::optional<FileId>& expected = std::nullopt);

  ~UploadSource();
  UploadSource(const UploadSource&) = delete;
  UploadSource& operator=(const UploadSource&) = delete;

  const Candidate& candidate() const { return candidate_; }

  // Whether the opened file still has the recorded size and time: one look
  // at the descriptor (an edit in place shows there; a rename over the path
  // does not touch what was opened).
  bool unchanged() const;

  // `length` bytes from `offset`, and all of them.
  FileSlice slice(int64_t offset, int64_t length) const { return FileSlice{descriptor_, offset, length}; }
  FileSlice whole() const { return slice(0, candidate_.size); }

 private:
  UploadSource(Candidate candidate, int descriptor) : candidate_(std::move(candidate)), descriptor_(descriptor) {}

  const Candidate candidate_;
  const int descriptor_;
};

}  // namespace quorvel
