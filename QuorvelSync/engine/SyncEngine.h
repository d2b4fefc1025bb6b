#pragma once
// SyncEngine: one pass over the watched folders — who is signed in, read the
// folders into the state, ask the state what is due, offer it to the library
// in batches, upload what the library lacks, record every outcome — and the
// one-off sending of dropped files.
//
// Thread safety: a monitor. Passes and drops may run at the same time from
// different threads; `mutex_` guards the pass reports and the contents in
// flight and is never held across I/O or a wait, so a drop can run while a
// pass waits. The claim of contents in flight keeps two calls from sending
// the same content. `holdMutex_` guards the activity hold. The engine never
// holds both. Every wait and transfer ends with Cancelled when the caller's
// stop token is requested.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/ActivityKeeper.h"
#include "engine/SyncReport.h"
#include "folders/DownloadBudget.h"
#include "service/APIClient.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class SyncEngine {
 public:
  using EventFunction = std::function<void(const SyncEvent& event)>;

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

    static Outcome success(std::string mediaId, int64_t bytes, std::optional<CompleteBody::Multipart> multipart) {
      return {true, std::move(mediaId), bytes, std::move(multipart), {}};
    }
    static Outcome failed(std::string why) { return {false, {}, 0, std::nullopt, std::move(why)}; }
  };

  static const std::vector<double>& defaultRetryWaits();  // 1, 4, 15 seconds
  static constexpr const char* droppedFolder = "(dropped)";
  static constexpr size_t batchFiles = 25;
  static constexpr int64_t batchBytes = int64_t{1} << 30;
  static constexpr const char* activityReason = "Sending photos to Quorvel";

  SyncEngine(std::shared_ptr<StateStore> store, APIClient api, int concurrency, std::vector<double> retryWaits,
             std::shared_ptr<ActivityKeeper> activity, DownloadLimits downloadLimits, LogFunction log,
             EventFunction events);

  // One pass over `folders`, or every folder of the state. Raises SyncError or Cancelled.
  //
  // `callEvents` hears the events of this call alone, while the engine's own
  // function hears those of every call: a process that runs calls for several
  // callers at once (the daemon answering `send` while its loop passes) shows
  // each caller the progress of its own call, not a mix of all of them.
  SyncReport sync(const std::optional<std::vector<std::string>>& folders, std::stop_token stop = {},
                  EventFunction callEvents = {});
  // Sends dropped files once, taking back contents deleted in the library.
  SyncReport sendFiles(const std::vector<std::string>& files, std::stop_token stop = {},
                       EventFunction callEvents = {});
  // Makes every refused content due again; returns how many.
  int64_t retryRefused();

  StateStore& store() { return *store_; }

  // Whether the file still has the size and time the state recorded.
  static bool unchanged(const Candidate& candidate);
  // The record that offers one file to the library.
  static PrepareFile prepareFile(const Candidate& candidate);
  // Raises SyncError::refusedHere "bad upload plan" when the parts do not fit a file of `fileSize` bytes.
  static void checkPlan(const PrepareResult::Multipart& plan, int64_t fileSize);
  // The local calendar day of a time, "yyyy-MM-dd".
  static std::string dayKey(double time);

  // How long a file must have been left alone before it is read (the scanner's settle time).
  void setSettleSeconds(double seconds) { settleSeconds_ = seconds; }
  // The time against which the back-offs of failed contents are judged: the
  // wall clock, which the state's back-offs are written in. Tests move it
  // ahead to stand for the minutes a back-off lasts. Set before any pass.
  void setDueClock(std::function<double()> clock) { dueClock_ = std::move(clock); }

 private:
  // The call running on a thread: its own event function, set for the call's
  // thread and for the threads the engine starts for it (the sending beside a
  // scan), so that events deep in a batch reach the call that caused them.
  class CallScope {
   public:
    explicit CallScope(const EventFunction* events) : saved_(callEvents_) { callEvents_ = events; }
    ~CallScope() { callEvents_ = saved_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    const EventFunction* saved_;
  };
  static thread_local const EventFunction* callEvents_;
  // To the engine's function, and to the running call's own when it has one.
  void announce(const SyncEvent& event) const;

  SyncReport pass(const std::optional<std::vector<std::string>>& folders, const std::stop_token& stop);
  Me bindAccount(const std::stop_token& stop, bool logChange);
  // After a 401: signedOut only when GET /me refuses the key too; otherwise
  // the error to raise instead (transient), and the key is kept.
  SyncError confirmSignedOut(const std::stop_token& stop);
  SyncReport sendDropped(const std::vector<std::string>& files, const std::stop_token& stop);
  // Sends the claimed contents of a drop; returns why the library could not
  // be reached, empty when it could (the rest stays due for a pass).
  std::string sendClaimed(const std::vector<Candidate>& claimed, const std::string& libraryId, SyncReport& report,
                          const std::stop_token& stop);
  // Says in report.dropped what became of each file that was read.
  void settleDropped(SyncReport& report, const std::vector<std::pair<size_t, std::string>>& readFiles,
                     const std::vector<Candidate>& claimed,
                     const std::map<std::string, std::optional<ContentState>>& before, const std::string& unreachable);
  void sendSoFar(const std::string& passId, const std::string& libraryId, const std::stop_token& stop);
  void send(const std::string& libraryId, SyncReport& report, const std::optional<std::string>& holdFor,
            const std::stop_token& stop);
  std::vector<Candidate> claim(const std::vector<Candidate>& candidates);
  void release(const std::vector<Candidate>& candidates);
  void settleRefusals(SyncReport& report);
  void acquire(const std::string& id);
  void relinquish(const std::string& id);
  // Keeps the outcome of a pass for `status`; a state that cannot take it is logged, not raised.
  void rememberPass(const std::function<void()>& save) const;
  // Keeps a pass's SyncError as the last pass's outcome; anything else (a cancellation) is not an outcome.
  void rememberFailure(const std::exception_ptr& failure) const;
  // Seconds until the earliest failed content is due again; none when none waits.
  std::optional<double> nextRetryIn(double passStartedAt);
  // One log line per kind of photo or video the pass left out, naming the first file.
  void logSkipped(const ScanReport& scanned) const;
  // The watched folder that holds `path`, or droppedFolder.
  static std::string folderOf(const std::string& path, const std::vector<std::string>& folders);
  static int64_t totalBytes(const std::vector<Candidate>& candidates);
  // A fresh random identifier for a pass or a hold.
  static std::string newId();

  // Batches (SyncEngineBatch.cpp).
  void sendBatch(const std::vector<Candidate>& batch, const std::string& libraryId, SyncReport& report,
                 bool includeForgotten, const std::stop_token& stop);
  std::vector<PrepareResult> offer(const std::vector<Candidate>& batch, const std::string& libraryId,
                                   bool includeForgotten, const std::stop_token& stop);
  std::vector<Job> recordAnswers(const std::vector<Candidate>& batch, const std::vector<PrepareResult>& answers,
                                 SyncReport& report);
  using FinishedFunction = std::function<void(const std::vector<std::pair<Job, Outcome>>& finished)>;
  void uploadAll(const std::vector<Job>& jobs, const std::string& libraryId, bool includeForgotten,
                 const std::stop_token& stop, const FinishedFunction& finished);
  // Hashes a file again after the library found other bytes than its digest promised.
  void readAgain(const std::string& path, const std::stop_token& stop);
  void completeUploads(const std::vector<std::pair<Job, Outcome>>& finished, const std::string& libraryId,
                       SyncReport& report, const std::stop_token& stop);

  // Uploads (SyncEngineUpload.cpp).
  Outcome upload(const Job& job, const std::string& libraryId, bool includeForgotten, const std::stop_token& stop);
  Outcome uploadWith(const Job& job, const PrepareResult& answer, const std::stop_token& stop);
  std::vector<CompleteBody::Part> uploadParts(const PrepareResult::Multipart& multipart, const Candidate& candidate,
                                              const std::stop_token& stop);

  // Constant after construction.
  const std::shared_ptr<StateStore> store_;
  const APIClient api_;
  const int concurrency_;
  const std::vector<double> retryWaits_;
  const std::shared_ptr<ActivityKeeper> activity_;
  const DownloadLimits downloadLimits_;
  const LogFunction log_;
  const EventFunction events_;
  double settleSeconds_ = 5;
  std::function<double()> dueClock_;
  std::atomic<bool> repairedContents_{false};  // the state's missing contents were looked for
  std::atomic<int> readAgainCount_{0};  // files read again since the last look, by any call

  Mutex mutex_;
  std::map<std::string, SyncReport> reports_ GUARDED_BY(mutex_);  // the sending counters of each running pass
  std::set<std::string> inFlight_ GUARDED_BY(mutex_);             // digests being offered or uploaded

  Mutex holdMutex_;
  std::set<std::string> holders_ GUARDED_BY(holdMutex_);
  std::optional<ActivityToken> hold_ GUARDED_BY(holdMutex_);
};

}  // namespace quorvel
