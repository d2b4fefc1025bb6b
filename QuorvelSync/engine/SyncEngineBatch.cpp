// One batch: offer it to the library, record the answers, upload what the
// library lacks (a sliding window of `concurrency` uploads), complete.
#include <condition_variable>
#include <deque>
#include <thread>

#include "engine/Retries.h"
#include "engine/SyncEngine.h"
#include "support/Cancelled.h"
#include "support/Text.h"
#include "support/ByteCount.h"

namespace quorvel {

// Outcomes end up in the store and in report. A transient error leaves as an exception and ends
// the pass; a rejected request for a single file is recorded as that file's failure and returns
// normally. A rejected request for several files makes the method call itself with one candidate
// at a time, which cannot split further.
void SyncEngine::sendBatch(const std::vector<Candidate>& batch, const std::string& libraryId, SyncReport& report,
                           bool includeForgotten, const std::stop_token& stop) {
  throwIfCancelled(stop);
  std::vector<PrepareResult> answers;
  try {
    answers = offer(batch, libraryId, includeForgotten, stop);
  } catch (const SyncError& error) {
    if (error.kind() == SyncError::Kind::transient) {
      log_("library unreachable: " + error.description() + "; pass stopped");
      throw;
    }
    if (error.kind() != SyncError::Kind::rejected) throw;
    if (batch.size() > 1) {
      // One file spoils the request: offer each alone to find it.
      for (const auto& candidate : batch) {
        // Gives up the split once 20 refusals are on the report while wentThrough() is still 0.
        // With 50 files refused one after the other from an empty report, the 21st is not offered
        // as long as wentThrough() stays 0.
        if (report.refusals.size() >= 20 && report.wentThrough() == 0) return;
        sendBatch({candidate}, libraryId, report, includeForgotten, stop);
      }
      return;
    }
    const std::string refusal = error.description();
    // The refusal goes to the store and, keyed by digest, to report.refusals. The limit above
    // counts the latter, and sendClaimed passes the report to settleRefusals once the batch is
    // over.
    store_->setContent(batch.front().sha256, ContentState::failed, std::nullopt, refusal);
    report.refusals[batch.front().sha256] = refusal;
    report.failed += 1;
    return;
  }

  const std::vector<Job> jobs = recordAnswers(batch, answers, report);
  if (jobs.empty()) return;
  // Uploads are completed as they finish, while the others go on: a crash
  // loses at most the uploads in flight. Once stopped, nothing more is
  // recorded: those contents stay due, saved parts stay for resuming.
  uploadAll(jobs, libraryId, includeForgotten, stop, [&](const std::vector<std::pair<Job, Outcome>>& finished) {
    // Throwing here leaves through uploadAll, which stops the running uploads before the exception
    // goes further; the group just handed over is then not completed.
    throwIfCancelled(stop);
    completeUploads(finished, libraryId, report, stop);
  });
}

std::vector<PrepareResult> SyncEngine::offer(const std::vector<Candidate>& batch, const std::string& libraryId,
                                             bool includeForgotten, const std::stop_token& stop) {
  return withRetries(retryWaits_, stop, [&] {
    std::vector<PrepareFile> files;
    for (const auto& candidate : batch) files.push_back(prepareFile(candidate));
    return api_.prepare(libraryId, files, includeForgotten, stop);
  });
}

// Duplicate, forgotten and unknown answers get their state here. An upload answer becomes a Job
// and writes no state: that waits until completeUploads knows how the upload ended.
std::vector<SyncEngine::Job> SyncEngine::recordAnswers(const std::vector<Candidate>& batch,
                                                       const std::vector<PrepareResult>& answers, SyncReport& report) {
  std::map<std::string, Candidate> byDigest;
  // Answers are matched to candidates by digest, not by position, so their order does not matter.
  // If a digest occurs twice, emplace keeps the first candidate.
  for (const auto& candidate : batch) byDigest.emplace(candidate.sha256, candidate);
  std::vector<Job> jobs;
  int64_t duplicates = 0;
  int64_t forgotten = 0;
  // The batch's answers are recorded in one commit, not one per file.
  store_->transaction([&] {
    for (const auto& answer : answers) {
      duplicates += answer.status == PrepareResult::Status::duplicate ? 1 : 0;
      forgotten += answer.status == PrepareResult::Status::forgotten ? 1 : 0;
      const auto found = byDigest.find(answer.sha256);
      if (found == byDigest.end()) continue;  // not ours: ignored
      switch (answer.status) {
        case PrepareResult::Status::duplicate:
          store_->setContent(answer.sha256, ContentState::done, answer.mediaId);
          report.alreadyThere += 1;
          break;
        case PrepareResult::Status::forgotten:
          store_->setContent(answer.sha256, ContentState::forgotten);
          report.forgotten += 1;
          break;
        case PrepareResult::Status::upload:
          jobs.push_back(Job{found->second, answer});
          break;
        case PrepareResult::Status::unknown:
          store_->setContent(answer.sha256, ContentState::failed, std::nullopt,
                             "unknown status " + answer.statusName());
          report.failed += 1;
          break;
      }
    }
  });
  // Nothing is announced or logged when the library wants everything. With 3 duplicates, none
  // forgotten and 5 jobs the line reads "3 already in the library, 5 to send".
  if (duplicates + forgotten >= 1) {
    announce(SyncEvent{SyncEvent::Checked{duplicates, forgotten}});
    std::string line = std::to_string(duplicates) + " already in the library";
    if (forgotten > 0) line += ", " + std::to_string(forgotten) + " deleted there";
    log_(line + ", " + std::to_string(jobs.size()) + " to send");
  }
  return jobs;
}

// Calls finished on the calling thread; the workers just upload and queue outcomes, so groups are
// completed one after another. Whatever finished throws is passed on after the workers have been
// joined.
void SyncEngine::uploadAll(const std::vector<Job>& jobs, const std::string& libraryId, bool includeForgotten,
                           const std::stop_token& stop, const FinishedFunction& finished) {
  // A sliding window: `concurrency` workers take the next job as soon as they
  // finish one; results come back in the order they finish, and whatever has
  // finished meanwhile is handed on together.
  std::stop_source halt;
  // Passes the caller's stop on to halt. The workers listen to halt, so a failure in this method
  // can end them too without touching the caller's token.
  const std::stop_callback follow(stop, [&halt] { halt.request_stop(); });
  std::mutex mutex;
  std::condition_variable arrived;
  size_t next = 0;
  std::deque<std::pair<Job, Outcome>> done;
  // No more threads than jobs: 3 jobs with a concurrency of 4 start 3 workers.
  const size_t workers = std::min(jobs.size(), static_cast<size_t>(concurrency_));
  // Declared after the mutex, the queue and the counter that the workers refer to, so it is
  // destroyed first and its threads are joined while those still exist. Moving it up would leave
  // workers using dead objects.
  std::vector<std::jthread> running;
  for (size_t w = 0; w < workers; ++w) {
    running.emplace_back([&] {
      for (;;) {
        size_t index = 0;
        {
          std::lock_guard hold(mutex);
          if (next >= jobs.size()) return;
          // Read and advanced under the lock, so no two workers get the same job. The lock ends
          // before the upload, otherwise uploads would run one at a time.
          index = next++;
        }
        // upload() turns errors during the transfer into a failed Outcome, so a job taken still
        // gives an entry in done. The loop below counts on that, and an exception leaving a thread
        // would end the program.
        Outcome outcome = upload(jobs[index], libraryId, includeForgotten, halt.get_token());
        std::lock_guard hold(mutex);
        done.emplace_back(jobs[index], std::move(outcome));
        arrived.notify_one();
      }
    });
  }
  try {
    // Without workers nothing would ever arrive, so nothing is expected and the wait is not
    // entered.
    const size_t expected = workers == 0 ? 0 : jobs.size();
    size_t handed = 0;
    while (handed < expected) {
      std::vector<std::pair<Job, Outcome>> group;
      {
        std::unique_lock hold(mutex);
        // The condition covers outcomes queued before the wait began as well as spurious wake-ups.
        arrived.wait(hold, [&] { return !done.empty(); });
        while (!done.empty()) {
          group.push_back(std::move(done.front()));
          done.pop_front();
        }
      }
      // The lock is released by now, so workers can queue more while finished runs. If 2 of 5
      // outcomes were waiting, handed becomes 2 and the loop goes on for the other 3.
      handed += group.size();
      finished(group);
    }
  } catch (...) {
    halt.request_stop();  // the uploads still running end now
    throw;
  }
}

// Records failed uploads at once and confirms the rest in one complete call. A content becomes
// done when the library answers queued for it, not when its bytes reach storage.
void SyncEngine::completeUploads(const std::vector<std::pair<Job, Outcome>>& finished, const std::string& libraryId,
                                 SyncReport& report, const std::stop_token& stop) {
  struct Remembered {
    std::string sha256;
    int64_t bytes;
    std::optional<std::string> uploadId;
    std::string path;
    double mtime;
  };
  CompleteBody body;
  std::vector<CompleteBody::Multipart> multipart;
  std::map<std::string, Remembered> remembered;
  for (const auto& [job, outcome] : finished) {
    const Candidate& candidate = job.candidate;
    if (!outcome.uploaded) {
      store_->setContent(candidate.sha256, ContentState::failed, std::nullopt, outcome.failure);
      report.failed += 1;
      log_(candidate.path + ": " + outcome.failure + ", retried later");
      continue;
    }
    // Checked again after the upload, since the file may have been edited after upload() looked at
    // it. Saved parts would then belong to the old version, so they are dropped instead of
    // resumed.
    if (!unchanged(candidate)) {
      const std::string why = "changed while it was being sent";
      store_->setContent(candidate.sha256, ContentState::failed, std::nullopt, why);
      if (outcome.multipart) store_->clearParts(outcome.multipart->uploadId);
      report.failed += 1;
      log_(candidate.path + ": " + why + ", not completed");
      continue;
    }
    body.mediaIds.push_back(outcome.mediaId);
    if (outcome.multipart) multipart.push_back(*outcome.multipart);
    // Keyed by media id, because that is how the results below name a file.
    remembered[outcome.mediaId] =
        Remembered{candidate.sha256, outcome.bytes,
                   outcome.multipart ? std::optional(outcome.multipart->uploadId) : std::nullopt, candidate.path,
                   candidate.mtime};
  }
  if (body.mediaIds.empty()) return;
  if (!multipart.empty()) body.multipart = multipart;

  std::vector<CompleteResult> results;
  try {
    results = withRetries(retryWaits_, stop, [&] { return api_.complete(libraryId, body, stop); });
  } catch (const SyncError& error) {
    // Being signed out concerns the whole pass, so it goes up to the caller with no state written.
    // Other SyncErrors stay with this group, and the remaining uploads go on.
    if (error.kind() == SyncError::Kind::signedOut) throw;
    // Saved parts stay: a multipart upload can resume.
    for (const auto& id : body.mediaIds) {
      if (auto found = remembered.find(id); found != remembered.end()) {
        store_->setContent(found->second.sha256, ContentState::failed, std::nullopt, "complete: " + error.description());
      }
    }
    report.failed += static_cast<int64_t>(body.mediaIds.size());
    return;
  }
  for (const auto& result : results) {
    const auto found = remembered.find(result.mediaId);
    if (found == remembered.end()) continue;
    const Remembered& item = found->second;
    if (result.status == CompleteResult::Status::queued) {
      store_->setContent(item.sha256, ContentState::done, result.mediaId);
      if (item.uploadId) store_->clearParts(*item.uploadId);
      report.sent += 1;
      report.sentContents.push_back(item.sha256);
      report.sentBytes += item.bytes;
      // Counted under the day of the file's modification time, not the day it was sent.
      report.sentByDay[dayKey(item.mtime)] += 1;
      log_("sent " + lastComponent(item.path) + " (" + byteCount(item.bytes) + ")");
      announce(SyncEvent{SyncEvent::Sent{item.path, item.bytes}});
    } else if (result.status == CompleteResult::Status::digestMismatch) {
      // Edited in place with its time kept: what was read is not what was
      // sent. Read it again: a new digest is a new content, due at once.
      store_->setContent(item.sha256, ContentState::failed, std::nullopt, "complete: " + result.statusName());
      if (item.uploadId) store_->clearParts(*item.uploadId);
      report.failed += 1;
      readAgain(item.path, stop);
    } else {
      // The library did answer, unlike when the call itself fails above, so the saved parts go too
      // and a later try has none to resume from.
      store_->setContent(item.sha256, ContentState::failed, std::nullopt, "complete: " + result.statusName());
      if (item.uploadId) store_->clearParts(*item.uploadId);
      report.failed += 1;
    }
  }
}

}  // namespace quorvel
