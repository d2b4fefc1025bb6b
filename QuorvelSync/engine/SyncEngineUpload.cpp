// One file's bytes to storage: a single PUT, or numbered parts whose ETags are
// saved as they are accepted so that an interrupted upload resumes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "engine/Retries.h"
#include "engine/SyncEngine.h"
#include "support/Cancelled.h"
#include "support/RegularFile.h"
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

struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);  // only read: a failure to close changes nothing
  }
};

}  // namespace

SyncEngine::Outcome SyncEngine::upload(const Job& job, const std::string& libraryId, bool includeForgotten,
                                       const std::stop_token& stop) {
  if (!unchanged(job.candidate)) return Outcome::failed("changed since it was read");
  PrepareResult answer = job.result;
  bool mayRefresh = true;
  for (;;) {
    if (!answer.mediaId) return Outcome::failed("no media id");
    if (!answer.url && !answer.multipart) return Outcome::failed("nothing to upload to");
    try {
      return uploadWith(job, answer, stop);
    } catch (const Cancelled&) {
      return Outcome::failed("paused");
    } catch (const ChangedWhileSent& changed) {
      if (stop.stop_requested()) return Outcome::failed("paused");
      return Outcome::failed(changed.what());
    } catch (const SyncError& error) {
      if (stop.stop_requested()) return Outcome::failed("paused");
      if (error.kind() == SyncError::Kind::refusedHere) return Outcome::failed(error.text());
      if (error.kind() != SyncError::Kind::rejected) return Outcome::failed(error.description());
      if (error.status() != 403 || !mayRefresh) {
        return Outcome::failed("storage refused the upload (" + std::to_string(error.status()) + " " + error.text() +
                               ")");
      }
    } catch (const std::exception& error) {
      if (stop.stop_requested()) return Outcome::failed("paused");
      return Outcome::failed(error.what());
    } catch (...) {
      return Outcome::failed("unknown error");
    }
    // Storage no longer takes the URL (it may have expired): ask the library once for a fresh one.
    mayRefresh = false;
    try {
      const auto fresh = api_.prepare(libraryId, {prepareFile(job.candidate)}, includeForgotten, stop);
      if (fresh.empty() || fresh.front().status != PrepareResult::Status::upload) {
        return Outcome::failed("could not get a fresh upload URL");
      }
      answer = fresh.front();
    } catch (const Cancelled&) {
      return Outcome::failed("paused");
    } catch (const std::exception& error) {
      return Outcome::failed(error.what());
    } catch (...) {
      return Outcome::failed("unknown error");
    }
  }
}

SyncEngine::Outcome SyncEngine::uploadWith(const Job& job, const PrepareResult& answer, const std::stop_token& stop) {
  const Candidate& candidate = job.candidate;
  if (answer.url) {
    withRetries(retryWaits_, stop, [&] {
      api_.putFile(*answer.url, candidate.path, answer.headers.value_or(std::map<std::string, std::string>{}), stop);
    });
    return Outcome::success(*answer.mediaId, candidate.size, std::nullopt);
  }
  auto parts = uploadParts(*answer.multipart, candidate, stop);
  return Outcome::success(*answer.mediaId, candidate.size,
                          CompleteBody::Multipart{*answer.mediaId, answer.multipart->uploadId, std::move(parts)});
}

void SyncEngine::checkPlan(const PrepareResult::Multipart& plan, int64_t fileSize) {
  // The plan comes from outside: numbers that do not fit the file would read
  // outside it (or overflow); nothing is sent for such a plan.
  const auto bad = [] { return SyncError::refusedHere("bad upload plan"); };
  if (plan.partBytes <= 0 || plan.parts.empty()) throw bad();
  const int64_t needed = std::max<int64_t>(1, fileSize / plan.partBytes + (fileSize % plan.partBytes != 0 ? 1 : 0));
  if (static_cast<int64_t>(plan.parts.size()) != needed) throw bad();
  std::set<int64_t> numbers;
  for (const auto& part : plan.parts) {
    if (part.partNumber < 1 || part.partNumber > needed || !numbers.insert(part.partNumber).second) throw bad();
  }
}

std::vector<CompleteBody::Part> SyncEngine::uploadParts(const PrepareResult::Multipart& multipart,
                                                        const Candidate& candidate, const std::stop_token& stop) {
  const std::map<int, std::string> saved = store_->parts(multipart.uploadId);
  const std::string name = lastComponent(candidate.path);
  if (!saved.empty()) {
    log_(name + ": resuming, " + std::to_string(saved.size()) + "/" + std::to_string(multipart.parts.size()) +
         " parts already sent");
  }
  checkPlan(multipart, candidate.size);
  // Refused before anything is recorded when it is no longer a plain file;
  // the parts themselves are read from disk as they are sent.
  const OpenFile file{openRegularFile(candidate.path)};
  if (saved.empty()) store_->saveUploadOwner(multipart.uploadId, candidate.sha256);

  auto parts = multipart.parts;
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.partNumber < b.partNumber; });
  std::vector<CompleteBody::Part> sent;
  for (const auto& part : parts) {
    if (auto found = saved.find(static_cast<int>(part.partNumber)); found != saved.end()) {
      sent.push_back({part.partNumber, found->second});
      continue;
    }
    if (!unchanged(candidate)) {
      try {
        store_->clearParts(multipart.uploadId);
      } catch (const SyncError& error) {
        log_(candidate.path + ": saved parts not cleared (" + error.description() + ")");
      }
      throw ChangedWhileSent();
    }
    const int64_t offset = (part.partNumber - 1) * multipart.partBytes;
    if (part.partNumber < 1 || multipart.partBytes <= 0 || offset >= candidate.size) {
      throw SyncError::transient("part " + std::to_string(part.partNumber) + " lies outside the file");
    }
    const int64_t length = std::min(multipart.partBytes, candidate.size - offset);
    const std::string etag =
        withRetries(retryWaits_, stop, [&] { return api_.putPart(part.url, candidate.path, offset, length, stop); });
    store_->savePart(multipart.uploadId, static_cast<int>(part.partNumber), etag);
    sent.push_back({part.partNumber, etag});
    log_(name + ": part " + std::to_string(part.partNumber) + "/" + std::to_string(parts.size()));
  }
  return sent;
}

}  // namespace quorvel
