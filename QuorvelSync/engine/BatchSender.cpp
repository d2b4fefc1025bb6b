#include "engine/BatchSender.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <system_error>

#include "engine/Retries.h"
#include "engine/UploadRecords.h"
#include "engine/UploadSource.h"
#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "support/ByteCount.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/RegularFile.h"
#include "support/Text.h"

namespace quorvel {

namespace {

// Held answers written on a thread of their own, one write at a time: the
// offers go on while a write waits for the state, which a scan holds for the
// whole of a group's commit, long on a large state. A write is never stopped:
// it is one transaction, and the answers it writes are what a stopped or
// failed sending keeps; each is waited for, before the next and at the end.
class WritesBeside {
 public:
  explicit WritesBeside(const LogFunction& log) : log_(log) {}
  WritesBeside(const WritesBeside&) = delete;
  WritesBeside& operator=(const WritesBeside&) = delete;
  // Left by a failure: the write in hand ends, and its own failure is logged.
  ~WritesBeside() {
    try {
      wait();
    } catch (const std::exception& error) {
      log_(std::string("! the library's answers cannot be written (") + error.what() + "); asked again later");
    }
  }

  // Waits for the write before (raising its failure), then starts `write`.
  void start(std::function<void()> write) {
    wait();
    writing_ = StoppableTask<void>([write = std::move(write)](std::stop_token) { write(); });
  }
  // Waits for the write in hand; raises its failure.
  void wait() {
    if (writing_.pending()) writing_.get();
  }

 private:
  const LogFunction& log_;
  StoppableTask<void> writing_;
};

// Where each batch of `candidates` ends (after `batchFiles`, or once it holds `batchBytes`).
std::vector<size_t> batchEnds(const std::vector<Candidate>& candidates) {
  std::vector<size_t> ends;
  size_t files = 0;
  int64_t bytes = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    ++files;
    bytes += candidates[i].size;
    if (files >= BatchSender::batchFiles || bytes >= BatchSender::batchBytes || i + 1 == candidates.size()) {
      ends.push_back(i + 1);
      files = 0;
      bytes = 0;
    }
  }
  return ends;
}

// The batches of the candidates given, then of each list `more` gives once
// the batches before are all taken.
class BatchQueue {
 public:
  BatchQueue(const std::vector<Candidate>& first, const BatchSender::More& more)
      : list_(&first), ends_(batchEnds(first)), more_(more) {}

  // The next batch; none once the lists are done and `more` gives none.
  std::shared_ptr<const std::vector<Candidate>> next() {
    if (taken_ == ends_.size() && !refill()) return nullptr;
    const auto at = [&](size_t end) { return list_->begin() + static_cast<std::ptrdiff_t>(end); };
    auto batch = std::make_shared<const std::vector<Candidate>>(at(taken_ == 0 ? 0 : ends_[taken_ - 1]),
                                                                at(ends_[taken_]));
    ++taken_;
    return batch;
  }

 private:
  bool refill() {
    const std::vector<Candidate>* more = more_ ? more_() : nullptr;
    if (!more || more->empty()) return false;
    list_ = more;
    ends_ = batchEnds(*more);
    taken_ = 0;
    return true;
  }

  const std::vector<Candidate>* list_;
  std::vector<size_t> ends_;
  size_t taken_ = 0;
  const BatchSender::More& more_;
};

}  // namespace

BatchSender::BatchSender(StateStore& store, ContentClaims& claims, APIClient api, int concurrency,
                         std::vector<double> retryWaits, const EventRelay& events, LogFunction log)
    : store_(store), claims_(claims), api_(api), concurrency_(std::max(0, concurrency)), retryWaits_(retryWaits),
      uploader_(store, std::move(api), std::move(retryWaits), log), events_(events), log_(std::move(log)) {}

bool BatchSender::refusingEverything(const SyncReport& report) {
  return report.refusals.size() >= 20 && report.wentThrough() == 0;
}

void BatchSender::settleRefusals(SyncReport& report) const {
  if (report.refusals.empty()) return;
  const auto refusals = std::move(report.refusals);
  report.refusals.clear();
  if (report.wentThrough() < 1) {
    log_("! " + counted(static_cast<long long>(refusals.size()), "file", "files") +
         " refused and nothing else went through: kept as failed, asked again later");
    for (const auto& [digest, text] : refusals) settle(digest, {ContentOutcome::Kind::failed, text});
    return;
  }
  for (const auto& [digest, text] : refusals) {
    store_.setContent(digest, ContentState::refused, std::nullopt, text);
    report.failed -= 1;
    report.refused += 1;
    settle(digest, {ContentOutcome::Kind::refused, text});
  }
}

void BatchSender::settle(const std::string& sha256, const ContentOutcome& outcome) const {
  const auto candidate = claims_.settle(sha256, outcome);
  if (!candidate) return;
  if (outcome.kind == ContentOutcome::Kind::refused) {
    events_.announce(SyncEvent{SyncEvent::Refused{candidate->path, outcome.detail, candidate->size}});
  } else if (outcome.kind == ContentOutcome::Kind::failed) {
    events_.announce(SyncEvent{SyncEvent::Failed{candidate->path, outcome.detail, candidate->size}});
  }
}

BatchSender::Uploads::Uploads(const BatchSender& sender, const std::string& libraryId, bool includeForgotten,
                              const std::stop_token& stop)
    : progress(sender.events_, sender.log_),
      window(sender.uploader_, static_cast<size_t>(sender.concurrency_), libraryId, includeForgotten, stop,
             progress.bytes()) {}

void BatchSender::send(const std::vector<Candidate>& batch, const std::string& libraryId, SyncReport& report,
                       bool includeForgotten, const std::stop_token& stop) {
  withAnswers([&](Answers& answers) {
    Uploads uploads(*this, libraryId, includeForgotten, stop);
    sendBatch(batch, libraryId, report, includeForgotten, answers, uploads, stop);
    completeAll(uploads, libraryId, report, stop);
  });
}

void BatchSender::sendInBatches(const std::vector<Candidate>& candidates, const std::string& libraryId,
                                SyncReport& report, const std::stop_token& stop, const More& more) {
  BatchQueue batches(candidates, more);
  withAnswers([&](Answers& answers) {
    // One window for all the batches: the next batch is offered while the
    // last uploads of the one before still run.
    Uploads uploads(*this, libraryId, false, stop);
    // And one offer ahead: the next batch's answers are on their way while
    // those of one are recorded. For a library that holds most of the files
    // already, the round trips of the offers are most of a first sync.
    // An offer no longer wanted (a failure, everything refused) is stopped
    // when its task goes, and waited for.
    struct Offer {
      std::shared_ptr<const std::vector<Candidate>> batch;  // shared with the offer's own thread
      StoppableTask<std::vector<PrepareResult>> answers;
    };
    const auto offerAhead = [&]() {
      Offer next{batches.next(), {}};
      if (next.batch) {
        next.answers = StoppableTask<std::vector<PrepareResult>>(
            [&, batch = next.batch](std::stop_token token) { return offer(*batch, libraryId, false, token); }, stop);
      }
      return next;
    };
    Offer next;
    WritesBeside writes(log_);
    auto written = std::chrono::steady_clock::now();
    while (true) {
      // Asked again once the last batch has gone into the window: what `more`
      // gives by then still finds its uploads running.
      if (!next.batch) next = offerAhead();
      if (!next.batch) break;
      Offer offered = std::move(next);
      next = offerAhead();
      sendBatch(*offered.batch, libraryId, report, false, answers, uploads, stop, &offered.answers);
      // What the state tells (the files left to send) lags the answers by a second or two at most.
      const auto now = std::chrono::steady_clock::now();
      if (answers.size() >= answersPerCommit || now - written >= answersHeldAtMost) {
        writes.start([this, held = std::move(answers)]() mutable { write(held); });
        answers.clear();
        written = now;
      }
      if (refusingEverything(report)) break;
    }
    completeAll(uploads, libraryId, report, stop);
    writes.wait();
  });
}

void BatchSender::withAnswers(const std::function<void(Answers&)>& sending) {
  Answers answers;
  try {
    sending(answers);
  } catch (...) {
    // The answers already had are kept whatever stopped the sending.
    try {
      write(answers);
    } catch (const std::exception& error) {
      log_(std::string("! the library's last answers cannot be written (") + error.what() + "); asked again later");
    }
    throw;
  }
  write(answers);
}

void BatchSender::write(Answers& answers) {
  if (answers.empty()) return;
  // In the order of the digests: neighbouring pages of the index are written together.
  std::sort(answers.begin(), answers.end(), [](const Answer& a, const Answer& b) { return a.sha256 < b.sha256; });
  store_.transaction([&] {
    for (const auto& answer : answers) store_.setContent(answer.sha256, answer.state, answer.mediaId, answer.error);
  });
  // Cleared only after the transaction has returned. If it throws in the middle of
  // `sendInBatches`, the answers are still here and `withAnswers` tries them once more.
  answers.clear();
}

void BatchSender::sendBatch(const std::vector<Candidate>& batch, const std::string& libraryId, SyncReport& report,
                            bool includeForgotten, Answers& toWrite, Uploads& uploads,
                            const std::stop_token& stop, StoppableTask<std::vector<PrepareResult>>* offered) {
  throwIfCancelled(stop);
  std::vector<PrepareResult> answers;
  try {
    answers = offered ? offered->get() : offer(batch, libraryId, includeForgotten, stop);
  } catch (const SyncError& error) {
    if (error.kind() == SyncError::Kind::transient) {
      log_("! library unreachable: " + error.description() + "; pass stopped");
      throw;
    }
    if (error.kind() != SyncError::Kind::refused) throw;
    if (batch.size() > 1) return sendSingly(batch, libraryId, report, includeForgotten, toWrite, uploads, stop);
    const std::string refusal = error.description();
    store_.setContent(batch.front().sha256, ContentState::failed, std::nullopt, refusal);
    report.refusals[batch.front().sha256] = refusal;
    report.failed += 1;
    return;
  }

  uploads.window.add(recordAnswers(batch, answers, report, toWrite));
  completeWhileFull(uploads, libraryId, report, stop);
}

void BatchSender::sendSingly(const std::vector<Candidate>& batch, const std::string& libraryId, SyncReport& report,
                             bool includeForgotten, Answers& answers, Uploads& uploads,
                             const std::stop_token& stop) {
  for (const auto& candidate : batch) {
    if (refusingEverything(report)) return;
    sendBatch({candidate}, libraryId, report, includeForgotten, answers, uploads, stop);
  }
}

std::vector<PrepareResult> BatchSender::offer(const std::vector<Candidate>& batch, const std::string& libraryId,
                                              bool includeForgotten, const std::stop_token& stop) const {
  return withRetries(retryWaits_, stop, [&] {
    std::vector<PrepareFile> files;
    for (const auto& candidate : batch) files.push_back(prepareFile(candidate));
    return api_.prepare(libraryId, files, includeForgotten, stop);
  });
}

std::vector<BatchSender::Job> BatchSender::recordAnswers(const std::vector<Candidate>& batch,
                                                         const std::vector<PrepareResult>& answers,
                                                         SyncReport& report, Answers& toWrite) const {
  std::map<std::string, Candidate> byDigest;
  for (const auto& candidate : batch) byDigest.emplace(candidate.sha256, candidate);
  std::vector<Job> jobs;
  int64_t duplicates = 0;
  int64_t deletedThere = 0;
  int64_t notToSend = 0;  // their bytes
  for (const auto& answer : answers) {
    const bool there =
        answer.status == PrepareResult::Status::duplicate || answer.status == PrepareResult::Status::deletedThere;
    duplicates += answer.status == PrepareResult::Status::duplicate ? 1 : 0;
    deletedThere += answer.status == PrepareResult::Status::deletedThere ? 1 : 0;
    const auto found = byDigest.find(answer.sha256);
    if (found == byDigest.end()) continue;  // not ours: ignored
    if (there) notToSend += found->second.size;
    switch (answer.status) {
      case PrepareResult::Status::duplicate:
        toWrite.push_back(Answer{answer.sha256, ContentState::done, answer.mediaId, std::nullopt});
        report.alreadyThere += 1;
        settle(answer.sha256, {ContentOutcome::Kind::alreadyThere, ""});
        break;
      case PrepareResult::Status::deletedThere:
        toWrite.push_back(Answer{answer.sha256, ContentState::deletedThere, std::nullopt, std::nullopt});
        report.deletedThere += 1;
        settle(answer.sha256, {ContentOutcome::Kind::deletedThere, ""});
        break;
      case PrepareResult::Status::upload:
        jobs.push_back(Job{found->second, answer});
        break;
      case PrepareResult::Status::unknown: {
        const std::string why = "unknown status " + answer.statusName();
        toWrite.push_back(Answer{answer.sha256, ContentState::failed, std::nullopt, why});
        report.failed += 1;
        settle(answer.sha256, {ContentOutcome::Kind::failed, why});
        break;
      }
    }
  }
  if (duplicates + deletedThere >= 1) {
    events_.announce(SyncEvent{SyncEvent::Checked{duplicates, deletedThere, notToSend}});
    std::string line = std::to_string(duplicates) + " already in the library";
    if (deletedThere > 0) line += ", " + std::to_string(deletedThere) + " deleted there";
    log_(line + ", " + std::to_string(jobs.size()) + " to send");
  }
  return jobs;
}

// Uploads are completed as they finish, while the others go on: a crash
// loses at most the uploads in flight. Once stopped, nothing more is
// recorded: those contents stay due, saved parts stay for resuming.
void BatchSender::completeFinished(Uploads& uploads, bool wait, const std::string& libraryId, SyncReport& report,
                                   const std::stop_token& stop) {
  // Wakes a few times a second while it waits, to tell the bytes sent meanwhile.
  const Finished finished = uploads.window.take(wait, UploadProgress::tellEvery);
  throwIfCancelled(stop);
  uploads.progress.tell();
  completeUploads(finished, uploads.progress, libraryId, report, stop);
}

void BatchSender::completeWhileFull(Uploads& uploads, const std::string& libraryId, SyncReport& report,
                                    const std::stop_token& stop) {
  completeFinished(uploads, false, libraryId, report, stop);  // what finished already
  while (uploads.window.full()) completeFinished(uploads, true, libraryId, report, stop);
}

void BatchSender::completeAll(Uploads& uploads, const std::string& libraryId, SyncReport& report,
                              const std::stop_token& stop) {
  while (uploads.window.busy()) completeFinished(uploads, true, libraryId, report, stop);
  uploads.progress.tell(true);
}

void BatchSender::completeUploads(const Finished& finished, UploadProgress& progress, const std::string& libraryId,
                                  SyncReport& report, const std::stop_token& stop) {
  CompleteBody body;
  std::vector<CompleteBody::Multipart> multipart;
  std::map<std::string, Completing> completing;  // by media id
  for (const auto& [job, outcome] : finished) {
    if (!completable(job.candidate, outcome, progress, report)) continue;
    body.mediaIds.push_back(outcome.mediaId);
    if (outcome.multipart) multipart.push_back(*outcome.multipart);
    const Candidate& candidate = job.candidate;
    completing[outcome.mediaId] =
        Completing{candidate.sha256, outcome.bytes, outcome.counted,
                   outcome.multipart ? std::optional(outcome.multipart->uploadId) : std::nullopt, candidate.path,
                   candidate.mtime};
  }
  if (body.mediaIds.empty()) return;
  if (!multipart.empty()) body.multipart = multipart;

  std::vector<CompleteResult> results;
  try {
    results = withRetries(retryWaits_, stop, [&] { return api_.complete(libraryId, body, stop); });
  } catch (const SyncError& error) {
    if (error.kind() == SyncError::Kind::signedOut) throw;
    // Saved parts stay: a multipart upload can resume.
    const std::string why = "complete: " + error.description();
    for (const auto& id : body.mediaIds) {
      if (auto found = completing.find(id); found != completing.end()) {
        progress.settled(found->second.counted, found->second.bytes, false);
        store_.setContent(found->second.sha256, ContentState::failed, std::nullopt, why);
        settle(found->second.sha256, {ContentOutcome::Kind::failed, why});
      }
    }
    report.failed += static_cast<int64_t>(body.mediaIds.size());
    return;
  }
  for (const auto& result : results) {
    if (const auto found = completing.find(result.mediaId); found != completing.end()) {
      recordCompleted(result, found->second, progress, report, stop);
    }
  }
}

bool BatchSender::completable(const Candidate& candidate, const Outcome& outcome, UploadProgress& progress,
                              SyncReport& report) const {
  if (!outcome.uploaded) {
    progress.settled(outcome.counted, candidate.size, false);
    store_.setContent(candidate.sha256, ContentState::failed, std::nullopt, outcome.failure);
    report.failed += 1;
    settle(candidate.sha256, {ContentOutcome::Kind::failed, outcome.failure});
    log_("! " + candidate.path + ": " + outcome.failure + ", retried later");
    return false;
  }
  // The file that was sent, as it is now: an edit in place since the upload
  // began shows there, whatever the path names by now.
  if (!outcome.source->unchanged()) {
    const std::string why = "changed while it was being sent";
    progress.settled(outcome.counted, candidate.size, false);
    store_.setContent(candidate.sha256, ContentState::failed, std::nullopt, why);
    if (outcome.multipart) store_.clearParts(outcome.multipart->uploadId);
    report.failed += 1;
    settle(candidate.sha256, {ContentOutcome::Kind::failed, why});
    log_("! " + candidate.path + ": " + why + ", not completed");
    return false;
  }
  return true;
}

void BatchSender::recordCompleted(const CompleteResult& result, const Completing& item, UploadProgress& progress,
                                  SyncReport& report, const std::stop_token& stop) {
  const bool queued = result.status == CompleteResult::Status::queued;
  progress.settled(item.counted, item.bytes, queued);
  if (queued) {
    store_.setContent(item.sha256, ContentState::done, result.mediaId);
    if (item.uploadId) store_.clearParts(*item.uploadId);
    report.sent += 1;
    report.sentContents.push_back(item.sha256);
    report.sentBytes += item.bytes;
    report.sentByDay[dayKey(item.mtime)] += 1;
    log_("sent " + lastComponent(item.path) + " (" + byteCount(item.bytes) + ")");
    events_.announce(SyncEvent{SyncEvent::Sent{item.path, item.bytes, dayKey(item.mtime)}});
    settle(item.sha256, {ContentOutcome::Kind::sent, ""});
    return;
  }
  const std::string why = "complete: " + result.statusName();
  store_.setContent(item.sha256, ContentState::failed, std::nullopt, why);
  if (item.uploadId) store_.clearParts(*item.uploadId);
  report.failed += 1;
  settle(item.sha256, {ContentOutcome::Kind::failed, why});
  // Edited in place with its time kept: what was read is not what was sent.
  // Read it again: a new digest is a new content, due at once.
  if (result.status == CompleteResult::Status::digestMismatch) readAgain(item.path, stop);
}

void BatchSender::readAgain(const std::string& path, const std::stop_token& stop) {
  const std::vector<std::string> folders = store_.folders();
  const std::string folder = folderOf(path, folders);
  const auto values = FolderWalk::valuesOf(path);
  if (!values || !values->isRegularFile || !values->size || !values->modified) {
    log_(path + ": gone since it was sent; forgotten");
    store_.forgetFile(path);
    return;
  }
  try {
    const FileDescriptor file(UploadSource::openFile(path, folders, nullptr, values->id));
    const std::string digest = MediaFiles::sha256(file.get(), stop);
    store_.upsertFile(path, folder, *values->size, *values->modified, digest, nowSeconds());
    ++readAgain_;
    log_(path + ": changed in place since it was read (its time kept); read again");
  } catch (const std::system_error& error) {
    log_("! " + path + ": cannot read again (" + error.what() + "), left for the next pass");
    store_.upsertFile(path, folder, *values->size, *values->modified, std::nullopt, nowSeconds());
  }
}

}  // namespace quorvel
