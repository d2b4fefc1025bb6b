#pragma once
// Uploader: one content's bytes to storage — a single PUT, or numbered parts
// whose ETags are saved as they are accepted, so that an interrupted upload
// resumes. The file is opened once (UploadSource) and everything sent is
// read from it; the outcome keeps it open, so that the completion checks the
// very file that was sent. The bytes are counted as they go out; a request
// that fails takes back its own, so that a retried part counts once.
//
// Thread safety: const; uploads may run at the same time from any thread
// (the state and the client are safe to share).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/UploadSource.h"
#include "service/APIClient.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"

namespace quorvel {

class Uploader {
 public:
  // One upload to do: the content and the library's answer for it.
  struct Job {
    Candidate candidate;
    PrepareResult result;
  };
  // What one upload ended with: the bytes are in storage, or why not.
  struct Outcome {
    bool uploaded = false;
    std::string mediaId;
    int64_t bytes = 0;
    std::optional<CompleteBody::Multipart> multipart;
    std::string failure;
    std::shared_ptr<const UploadSource> source;  // what was sent, when it was
    int64_t counted = 0;  // the bytes the upload left in the caller's count, failed or not

    static Outcome success(std::shared_ptr<const UploadSource> source, std::string mediaId,
                           std::optional<CompleteBody::Multipart> multipart);
    static Outcome failed(std::string why) { return {false, {}, 0, std::nullopt, std::move(why), nullptr, 0}; }
  };

  Uploader(StateStore& store, APIClient api, std::vector<double> retryWaits, LogFunction log)
      : store_(store), api_(std::move(api)), retryWaits_(std::move(retryWaits)), log_(std::move(log)) {}

  // Uploads the job's content. Never raises: a failure, a cancellation
  // ("paused") included, is the outcome's. A storage URL refused once is
  // replaced by a fresh one from the library (offered with `includeForgotten`).
  // The bytes that go out are added to `sent` (when given) as they do, and
  // those of a request that failed taken back; parts saved by an earlier
  // upload count as sent when it resumes.
  Outcome upload(const Job& job, const std::string& libraryId, bool includeForgotten, const std::stop_token& stop,
                 SentBytes* sent = nullptr) const;

 private:
  Outcome uploadCounted(const Job& job, const std::string& libraryId, bool includeForgotten, SentBytes& sent,
                        const std::stop_token& stop) const;
  Outcome uploadWith(const std::shared_ptr<const UploadSource>& source, const PrepareResult& answer, SentBytes& sent,
                     const std::stop_token& stop) const;
  std::vector<CompleteBody::Part> uploadParts(const PrepareResult::Multipart& multipart, const UploadSource& source,
                                              SentBytes& sent, const std::stop_token& stop) const;
  // Drops the saved parts of an upload whose file changed between two of them.
  void dropParts(const std::string& uploadId, const std::string& path) const;
  // The library's answer for the job's content again, with a fresh URL; none when it has none.
  std::optional<PrepareResult> freshAnswer(const Job& job, const std::string& libraryId, bool includeForgotten,
                                           const std::stop_token& stop) const;

  StateStore& store_;
  const APIClient api_;
  const std::vector<double> retryWaits_;
  const LogFunction log_;
};

}  // namespace quorvel
