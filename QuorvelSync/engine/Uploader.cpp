#include "engine/Uploader.h"

#include <algorithm>
#include <exception>

#include "engine/Retries.h"
#include "engine/UploadRecords.h"
#include "support/Cancelled.h"
#include "support/Text.h"

namespace quorvel {

namespace {

// The file was edited between two of its parts: what storage holds would mix
// two versions. Nothing failed, so no SyncError: the upload ends here, and the
// next pass reads the new version and offers it as a content of its own.
class ChangedWhileSent : public std::exception {
 public:
  const char* what() const noexcept override { return "changed while it was being sent"; }
};

// What an upload that raised `failure` ends with; none when storage refused
// the URL and a fresh one may still be asked for.
std::optional<Uploader::Outcome> endOf(const std::exception_ptr& failure, bool mayRefresh,
                                       const std::stop_token& stop) {
  using Outcome = Uploader::Outcome;
  try {
    std::rethrow_exception(failure);
  } catch (const Cancelled&) {
    return Outcome::failed("paused");
  } catch (const ChangedWhileSent& changed) {
    if (stop.stop_requested()) return Outcome::failed("paused");
    return Outcome::failed(changed.what());
  } catch (const SyncError& error) {
    // Once a stop is requested, the error may be no more than its effect, so the outcome says
    // paused whatever was raised.
    if (stop.stop_requested()) return Outcome::failed("paused");
    if (error.kind() == SyncError::Kind::refusedHere) return Outcome::failed(error.text());
    if (error.kind() != SyncError::Kind::refused) return Outcome::failed(error.description());
    // Only a 403 with mayRefresh still true gets past this test to the empty result; any other
    // status, or a second 403, ends the upload.
    if (error.status() != 403 || !mayRefresh) {
      return Outcome::failed("storage refused the upload (" + std::to_string(error.status()) + " " + error.text() +
                             ")");
    }
    return std::nullopt;
  } catch (const std::exception& error) {
    if (stop.stop_requested()) return Outcome::failed("paused");
    return Outcome::failed(error.what());
  } catch (...) {
    return Outcome::failed("unknown error");
  }
}

// The bytes of part `number` of a file of `size` in parts of `partBytes`; 0 for one outside it.
int64_t partLength(int64_t number, int64_t partBytes, int64_t size) {
  if (number < 1 || partBytes <= 0 || (number - 1) > (size - 1) / partBytes) return 0;
  const int64_t offset = (number - 1) * partBytes;
  return std::min(partBytes, size - offset);
}

}  // namespace

Uploader::Outcome Uploader::Outcome::success(std::shared_ptr<const UploadSource> source, std::string mediaId,
                                             std::optional<CompleteBody::Multipart> multipart) {
  const int64_t bytes = source->candidate().size;
  return {true, std::move(mediaId), bytes, std::move(multipart), {}, std::move(source), 0};
}

Uploader::Outcome Uploader::upload(const Job& job, const std::string& libraryId, bool includeForgotten,
                                   const std::stop_token& stop, SentBytes* sent) const {
  SentBytes own(sent);
  Outcome outcome = uploadCounted(job, libraryId, includeForgotten, own, stop);
  outcome.counted = own.count();
  return outcome;
}

Uploader::Outcome Uploader::uploadCounted(const Job& job, const std::string& libraryId, bool includeForgotten,
                                          SentBytes& sent, const std::stop_token& stop) const {
  std::shared_ptr<const UploadSource> source;
  try {
    source = UploadSource::open(job.candidate, store_.folders());
  } catch (const std::exception& error) {  // the file's open, or the state's list of folders
    return Outcome::failed(error.what());
  }
  if (!source) return Outcome::failed("changed since it was read");
  PrepareResult answer = job.result;
  bool mayRefresh = true;
  for (;;) {
    if (!answer.mediaId) return Outcome::failed("no media id");
    if (!answer.url && !answer.multipart) return Outcome::failed("nothing to upload to");
    try {
      return uploadWith(source, answer, sent, stop);
    } catch (...) {
      if (auto ended = endOf(std::current_exception(), mayRefresh, stop)) return *ended;
    }
    // Storage no longer takes the URL (it may have expired): ask the library once for a fresh one.
    mayRefresh = false;
    try {
      auto fresh = freshAnswer(job, libraryId, includeForgotten, stop);
      if (!fresh) return Outcome::failed("could not get a fresh upload URL");
      answer = std::move(*fresh);
    } catch (const Cancelled&) {
      return Outcome::failed("paused");
    } catch (const std::exception& error) {
      return Outcome::failed(error.what());
    } catch (...) {
      return Outcome::failed("unknown error");
    }
  }
}

std::optional<PrepareResult> Uploader::freshAnswer(const Job& job, const std::string& libraryId, bool includeForgotten,
                                                   const std::stop_token& stop) const {
  auto fresh = api_.prepare(libraryId, {prepareFile(job.candidate)}, includeForgotten, stop);
  // One file was offered, so the first record is its answer. Any status but upload brings nothing
  // to send to.
  if (fresh.empty() || fresh.front().status != PrepareResult::Status::upload) return std::nullopt;
  return std::move(fresh.front());
}

Uploader::Outcome Uploader::uploadWith(const std::shared_ptr<const UploadSource>& source, const PrepareResult& answer,
                                       SentBytes& sent, const std::stop_token& stop) const {
  if (answer.url) {
    withRetries(retryWaits_, stop, [&] {
      SentBytes::Attempt attempt(sent);
      api_.putFile(*answer.url, source->whole(), answer.headers.value_or(std::map<std::string, std::string>{}), stop,
                   attempt.bytes());
      attempt.keep();
    });
    return Outcome::success(source, *answer.mediaId, std::nullopt);
  }
  auto parts = uploadParts(*answer.multipart, *source, sent, stop);
  return Outcome::success(source, *answer.mediaId,
                          CompleteBody::Multipart{*answer.mediaId, answer.multipart->uploadId, std::move(parts)});
}

std::vector<CompleteBody::Part> Uploader::uploadParts(const PrepareResult::Multipart& multipart,
                                                      const UploadSource& source, SentBytes& sent,
                                                      const std::stop_token& stop) const {
  const Candidate& candidate = source.candidate();
  const std::map<int, std::string> saved = store_.parts(multipart.uploadId);
  const std::string name = lastComponent(candidate.path);
  if (!saved.empty()) {
    log_(name + ": resuming, " + std::to_string(saved.size()) + "/" + std::to_string(multipart.parts.size()) +
         " parts already sent");
  }
  checkPlan(multipart, candidate.size);
  if (saved.empty()) store_.saveUploadOwner(multipart.uploadId, candidate.sha256);

  auto parts = multipart.parts;
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.partNumber < b.partNumber; });
  std::vector<CompleteBody::Part> done;
  for (const auto& part : parts) {
    if (auto found = saved.find(static_cast<int>(part.partNumber)); found != saved.end()) {
      done.push_back({part.partNumber, found->second});
      sent.add(partLength(part.partNumber, multipart.partBytes, candidate.size));
      continue;
    }
    if (!source.unchanged()) {
      dropParts(multipart.uploadId, candidate.path);
      throw ChangedWhileSent();
    }
    const int64_t offset = (part.partNumber - 1) * multipart.partBytes;
    if (part.partNumber < 1 || multipart.partBytes <= 0 || offset >= candidate.size) {
      throw SyncError::transient("part " + std::to_string(part.partNumber) + " lies outside the file");
    }
    const int64_t length = std::min(multipart.partBytes, candidate.size - offset);
    const std::string etag = withRetries(retryWaits_, stop, [&] {
      SentBytes::Attempt attempt(sent);
      std::string accepted = api_.putPart(part.url, source.slice(offset, length), stop, attempt.bytes());
      attempt.keep();
      return accepted;
    });
    store_.savePart(multipart.uploadId, static_cast<int>(part.partNumber), etag);
    done.push_back({part.partNumber, etag});
    log_(name + ": part " + std::to_string(part.partNumber) + "/" + std::to_string(parts.size()));
  }
  return done;
}

void Uploader::dropParts(const std::string& uploadId, const std::string& path) const {
  // They hold bytes of the older version: no later upload may resume from them.
  try {
    store_.clearParts(uploadId);
  } catch (const SyncError& error) {
    log_("! " + path + ": saved parts not cleared (" + error.description() + ")");
  }
}

}  // namespace quorvel
