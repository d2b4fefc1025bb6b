#pragma once
// BatchSender: one batch of contents to the library — offered in one
// request (split into single files to find the one that spoils it, when the
// library refuses it), the answers recorded, what the library lacks uploaded
// by a sliding window of `concurrency` uploads that runs on from one batch
// into the next, and each upload completed as it finishes while the others
// go on. A file the library finds other bytes in than its digest promised is
// read again, and its new content is due at once. Each content's outcome is
// settled in the claims as soon as it is known, for the calls that await it,
// and a refused or failed file is told as an event. The bytes the uploads
// send are told as they go, from the caller's thread (UploadProgress).
//
// Thread safety: batches of different calls may run at the same time; the
// caller keeps two of them from holding the same content (ContentClaims),
// and claims every content it gives here.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "engine/ContentClaims.h"
#include "engine/EventRelay.h"
#include "engine/SyncReport.h"
#include "engine/UploadProgress.h"
#include "engine/Uploader.h"
#include "engine/UploadWindow.h"
#include "service/APIClient.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"
#include "support/StoppableTask.h"

namespace quorvel {

class BatchSender {
 public:
  // At most this many files in one offer, and at most this many bytes.
  static constexpr size_t batchFiles = 25;
  static constexpr int64_t batchBytes = int64_t{1} << 30;
  // Answers that need no upload are written together, this many at most and
  // held this long at most (see Answers).
  static constexpr size_t answersPerCommit = 4000;
  static constexpr std::chrono::seconds answersHeldAtMost{2};

  BatchSender(StateStore& store, ContentClaims& claims, APIClient api, int concurrency,
              std::vector<double> retryWaits, const EventRelay& events, LogFunction log);

  // The next candidates to send in the same window, asked once those before
  // are offered, held by the caller until the sending returns; none (or none
  // left) ends it.
  using More = std::function<const std::vector<Candidate>*()>;

  // Sends `candidates` batch after batch, as `send` does each of them, then
  // what `more` gives (while it gives any), until the library refuses
  // everything. One window of uploads runs through all of them.
  void sendInBatches(const std::vector<Candidate>& candidates, const std::string& libraryId, SyncReport& report,
                     const std::stop_token& stop, const More& more = {});

  // Sends `batch`, counting in `report`; `includeForgotten` takes back
  // contents deleted in the library. Raises SyncError when the library cannot
  // be reached or refuses the device, and Cancelled: contents not recorded by
  // then stay due, and saved parts stay for resuming.
  void send(const std::vector<Candidate>& batch, const std::string& libraryId, SyncReport& report,
            bool includeForgotten, const std::stop_token& stop);

  // Whether the refusals in `report` say the library refuses everything
  // (twenty refused, nothing else through): no more is offered then.
  static bool refusingEverything(const SyncReport& report);
  // Makes the refusals in `report` rejections, once something else went
  // through; otherwise they stay failed, asked again later. Either way they
  // are settled in the claims.
  void settleRefusals(SyncReport& report) const;
  // Settles `sha256` as `outcome` in the claims, and tells a refusal or a
  // failure of its file.
  void settle(const std::string& sha256, const ContentOutcome& outcome) const;
  // Whether files were read again since the last call, by any call: their
  // new contents are due now.
  bool takeReadAgain() { return readAgain_.exchange(0) > 0; }

 private:
  using Job = Uploader::Job;
  using Outcome = Uploader::Outcome;
  using Finished = UploadWindow::Finished;
  // The uploads of one sending, and the bytes they have sent.
  struct Uploads {
    Uploads(const BatchSender& sender, const std::string& libraryId, bool includeForgotten,
            const std::stop_token& stop);
    UploadProgress progress;  // first: it outlives the window's uploads
    UploadWindow window;
  };
  // The library's answers that need no upload (already there, deleted there,
  // an unknown status), held until `answersPerCommit` of them, the end of the
  // call or its failure: each commit rewrites every page of the contents'
  // index that its random digests land on, so a commit per batch of 25 wrote
  // several KiB per file. The contents stay claimed meanwhile; one lost in a
  // crash is offered again, and the library answers the same.
  struct Answer {
    std::string sha256;
    ContentState state;
    std::optional<std::string> mediaId;
    std::optional<std::string> error;
  };
  using Answers = std::vector<Answer>;
  // An upload to complete, as its result will be recorded.
  struct Completing {
    std::string sha256;
    int64_t bytes = 0;
    int64_t counted = 0;  // of them, those its upload counted as sent
    std::optional<std::string> uploadId;
    std::string path;
    double mtime = 0;
  };

  // Offers `batch` (or takes the answers of its offer already under way,
  // `offered`) and adds what the library lacks to the uploads' window; returns once too
  // few uploads wait there to keep it full through the next offer.
  void sendBatch(const std::vector<Candidate>& batch, const std::string& libraryId, SyncReport& report,
                 bool includeForgotten, Answers& answers, Uploads& uploads, const std::stop_token& stop,
                 StoppableTask<std::vector<PrepareResult>>* offered = nullptr);
  // Offers each file of a batch the library refused alone, to find the one that spoils it.
  void sendSingly(const std::vector<Candidate>& batch, const std::string& libraryId, SyncReport& report,
                  bool includeForgotten, Answers& answers, Uploads& uploads, const std::stop_token& stop);
  // Runs `sending` with answers written at its end, also when it fails.
  void withAnswers(const std::function<void(Answers&)>& sending);
  void write(Answers& answers);
  std::vector<PrepareResult> offer(const std::vector<Candidate>& batch, const std::string& libraryId,
                                   bool includeForgotten, const std::stop_token& stop) const;
  std::vector<Job> recordAnswers(const std::vector<Candidate>& batch, const std::vector<PrepareResult>& answers,
                                 SyncReport& report, Answers& toWrite) const;
  // Completes what finished in `window` (with `wait`, once something has);
  // raises Cancelled instead once stopped.
  void completeFinished(Uploads& uploads, bool wait, const std::string& libraryId, SyncReport& report,
                        const std::stop_token& stop);
  // Completes what finishes in `window`: while enough uploads wait there to
  // keep it full, and to its last upload.
  void completeWhileFull(Uploads& uploads, const std::string& libraryId, SyncReport& report,
                         const std::stop_token& stop);
  void completeAll(Uploads& uploads, const std::string& libraryId, SyncReport& report,
                   const std::stop_token& stop);
  void completeUploads(const Finished& finished, UploadProgress& progress, const std::string& libraryId,
                       SyncReport& report, const std::stop_token& stop);
  // Whether an upload may be completed: its bytes are in storage, and the
  // file they were read from still has the size and time the state recorded.
  // Records it failed when not.
  bool completable(const Candidate& candidate, const Outcome& outcome, UploadProgress& progress,
                   SyncReport& report) const;
  void recordCompleted(const CompleteResult& result, const Completing& item, UploadProgress& progress,
                       SyncReport& report, const std::stop_token& stop);
  // Hashes a file again after the library found other bytes than its digest promised.
  void readAgain(const std::string& path, const std::stop_token& stop);


  StateStore& store_;
  ContentClaims& claims_;
  const APIClient api_;
  const int concurrency_;
  const std::vector<double> retryWaits_;
  const Uploader uploader_;
  const EventRelay& events_;
  const LogFunction log_;
  std::atomic<int> readAgain_{0};  // files read again since the last look, by any call
};

}  // namespace quorvel
