#pragma once
// SyncEngine: one pass over the watched folders — who is signed in, read the
// folders into the state, ask the state what is due, send it in batches
// (BatchSender: offer, upload what the library lacks, complete), record every
// outcome — and the one-off sending of dropped files (DropSender).
//
// Thread safety: a monitor. Passes and drops may run at the same time from
// different threads; `mutex_` guards the pass reports and is never held
// across I/O or a wait, so a drop can run while a pass waits. The claims of
// contents in flight (ContentClaims) keep two calls from sending the same
// content: a call that needs a content another one holds awaits that call's
// outcome and reports it as its own, so that each call returns only once what
// it asked for has ended. The calls share one activity hold (ActivityHold).
// Every wait and transfer ends with Cancelled when the caller's stop token is
// requested.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/ActivityHold.h"
#include "engine/ActivityKeeper.h"
#include "engine/BatchSender.h"
#include "engine/ContentClaims.h"
#include "engine/DropSender.h"
#include "engine/EventRelay.h"
#include "engine/SyncReport.h"
#include "engine/UploadRecords.h"
#include "engine/Verification.h"
#include "folders/DownloadBudget.h"
#include "folders/FolderChanges.h"
#include "folders/Scanner.h"
#include "service/APIClient.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class SyncEngine {
 public:
  using EventFunction = EventRelay::EventFunction;

  static const std::vector<double>& defaultRetryWaits();  // 1, 4, 15 seconds

  // Uploads at once, unless a program says otherwise (tests, benchmarks).
  static constexpr int standardConcurrency = 4;

  // How the engine works, fixed when it is made.
  struct Parameters {
    int concurrency = standardConcurrency;  // uploads at once
    // Seconds to wait before each new try of a request that failed in passing.
    std::vector<double> retryWaits = defaultRetryWaits();
    DownloadLimits downloadLimits = DownloadLimits::standard();
    // How long a file must have been left alone before it is read (the scanner's settle time).
    double settleSeconds = Scanner::standardSettleSeconds;
  };

  static constexpr const char* droppedFolder = droppedFilesFolder;
  static constexpr const char* activityReason = ActivityHold::reason;

  SyncEngine(std::shared_ptr<StateStore> store, APIClient api, Parameters parameters,
             std::shared_ptr<ActivityKeeper> activity, LogFunction log, EventFunction events);

  // One pass over what changed in `folders` (each read whole, or only the
  // folders that changed in it: FolderChanges), or over the whole of every
  // folder of the state. Raises SyncError or Cancelled. When the service
  // cannot be reached the folders are still read into the state (nothing is
  // sent) before that error is raised.
  // The report counts every due content of those folders, those another call
  // sent meanwhile included (awaited to their end).
  //
  // `callEvents` hears the events of this call alone, while the engine's own
  // function hears those of every call (EventRelay).
  SyncReport sync(const std::optional<ChangedFolders>& folders, std::stop_token stop = {},
                  EventFunction callEvents = {});
  // Sends dropped files once, sending again contents deleted in the library
  // (DropSender); returns once each file's outcome is known.
  SyncReport sendFiles(const std::vector<std::string>& files, std::stop_token stop = {},
                       EventFunction callEvents = {});

  // Whether the library holds every photo and video of the folders asked
  // (Verification), against the library of the account the key belongs to;
  // what it finds wrong is set right for the next pass unless it is a dry
  // run. Raises SyncError or Cancelled.
  Verification::Report verify(const Verification::Request& request, std::stop_token stop = {},
                              const Verification::Progress& progress = {});

  // The time against which the back-offs of failed contents are judged: the
  // wall clock, which the state's back-offs are written in. Tests move it
  // ahead to stand for the minutes a back-off lasts. Set before any pass.
  void setDueClock(std::function<double()> clock) { dueClock_ = std::move(clock); }

  // How many passes run now (a pass stopped midway has ended too).
  size_t passesRunning() const EXCLUDES(mutex_);

 private:
  // One running pass: its counters (reports_), the library it sends to, its part in the claims.
  struct Run {
    const std::string& id;
    const std::string& libraryId;
    ContentClaims::Call& claims;
  };

  SyncReport pass(const std::optional<ChangedFolders>& folders, const std::stop_token& stop);
  Me bindAccount(const std::stop_token& stop, bool logChange);
  // After a 401: signedOut only when GET /me refuses the key too; otherwise
  // the error to raise instead (transient), and the key is kept.
  SyncError confirmSignedOut(const std::stop_token& stop);
  // Rows left behind by older versions or by a crash, put right.
  void tidyState();
  // Binds the state to the account the service names; when the service
  // cannot be reached, reads `asked` into the state first (nothing sent) and
  // raises that error.
  Me bindOrReadOffline(const std::vector<std::string>& asked, const std::optional<ChangedFolders>& folders,
                       const std::stop_token& stop);
  // Reads `folders` (those not waiting; what `changes` says of each, the
  // whole when it says nothing) into the state, sending what each group of
  // hashed files brought while the reading goes on (nothing without a `run`).
  SyncReport readFolders(const std::vector<std::string>& folders, const std::optional<ChangedFolders>& changes,
                         const Run* run, const std::stop_token& stop);
  // Sends what is due now, counting in the pass's report. While the scan asks
  // again (`askedAgain` says so, and takes the ask), what it recorded since
  // joins the same window of uploads, rather than waiting for its last ones.
  // Refusals stay claimed until settleOwn.
  void sendSoFar(const Run& run, const std::stop_token& stop, const std::function<bool()>& askedAgain = {});
  void send(const Run& run, SyncReport& report, const std::stop_token& stop, const std::function<bool()>& askedAgain);
  // The contents due now that no other call holds, less those refused in
  // this pass; those another call holds are awaited.
  ContentClaims::Claim claimDue(const Run& run, const SyncReport& report);
  // Settles the pass's refusals, then awaits what other calls hold of its
  // folders and counts their outcomes; sends itself what they let go.
  void settleWithOthers(const Run& run, const std::stop_token& stop);
  void settleOwn(const std::string& passId);
  // Whether a content lies in one of `folders` (a file of it is recorded there).
  bool within(const std::string& sha256, const std::vector<std::string>& folders) const;
  // A call holds its claims to its end: it takes up what the scan recorded
  // since it began while it holds fewer contents than this.
  static constexpr size_t kMostJoined = 1'000;
  // A pass that ends early tells what it had sent until then (PassStopped),
  // so that its owner counts those files too.
  void announceStopped(const std::string& passId);
  // Adds the sending counters of the pass to `report`.
  void addSending(SyncReport& report, const std::string& passId);
  // Keeps the outcome of a pass for `status`; a state that cannot take it is logged, not raised.
  void rememberPass(const std::function<void()>& save) const;
  // Keeps a pass's SyncError as the last pass's outcome; anything else (a cancellation) is not an outcome.
  void rememberFailure(const std::exception_ptr& failure) const;
  // Seconds until the earliest failed content is due again; none when none waits.
  std::optional<double> nextRetryIn(double passStartedAt);
  // One log line per kind of photo or video the pass left out, naming the first file.
  void logSkipped(const ScanReport& scanned) const;
  // A fresh random identifier for a pass.
  static std::string newId();

  // The sending counters of each running pass, gathered over its rounds.
  void openReport(const std::string& passId) EXCLUDES(mutex_);
  SyncReport reportOf(const std::string& passId) EXCLUDES(mutex_);
  void keepReport(const std::string& passId, const SyncReport& report) EXCLUDES(mutex_);
  // Forgets the pass's counters and ends its part in the activity hold.
  void closeReport(const std::string& passId) EXCLUDES(mutex_);

  // Constant after construction.
  const std::shared_ptr<StateStore> store_;
  const APIClient api_;
  const Parameters parameters_;
  const LogFunction log_;
  const EventRelay events_;
  std::function<double()> dueClock_;
  std::atomic<bool> repairedContents_{false};  // the state's missing contents were looked for

  // The parts every call shares; each keeps its own locks.
  ContentClaims claims_;
  ActivityHold hold_;
  BatchSender batches_;
  DropSender drops_;

  mutable Mutex mutex_;
  std::map<std::string, SyncReport> reports_ GUARDED_BY(mutex_);
};

}  // namespace quorvel
