#pragma once
// UploadSource: the file of one content being uploaded, opened once. Every
// byte sent of it — the whole file or each part, and every retry — is read
// from this one descriptor, and every check that it is still the file the
// state recorded looks at the descriptor, not at whatever the path names by
// then: a file renamed over the path while its upload runs cannot slip its
// bytes into it, and the upload is not held up by a path that changed hands.

#include <cstdint>
#include <memory>
#include <utility>

#include "service/HttpSession.h"
#include "state/Records.h"

namespace quorvel {

class UploadSource {
 public:
  // The candidate's file, opened, when it still has the size and time the
  // state recorded; none when it has other ones, is gone or is no longer a
  // plain file (it changed since it was read). Raises std::system_error when
  // it is there but cannot be opened.
  static std::shared_ptr<const UploadSource> open(const Candidate& candidate);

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
