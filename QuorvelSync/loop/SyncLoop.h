#pragma once
// SyncLoop: decides when the engine runs a pass and over which folders. It
// gathers folder changes from the watcher until the folders have been quiet
// for `quietFor` — or, while changes go on, until `longestQuiet` after the
// first of them — then passes over the folders that changed (FolderChanges:
// the whole tree after an overflow, a root's return or too many changed
// folders at once, otherwise only the changed folders; roots on network
// shares are also polled every `sharePollEvery`, see SharePoller, and passed
// over whole when their directories moved); it runs a full pass at
// the start, `rescanEvery` after each full pass, after the network comes back
// from an unreachable library, after a pass the network stopped, and on a
// growing back-off after a failed pass (the library, the local state or
// anything else). After a pass that left failed contents it runs a pass that
// reads no folder, only sends, when the earliest of them is due again. No
// failure waits for the rescan. On a metered network it holds passes back
// (and stops a running one) unless restricted networks are allowed. It ends
// when its stop token is requested (returning) or when the device is signed
// out (raising SyncError::signedOut).
//
// Thread safety: run() is one long call on the owner's thread; the watcher's
// and the network's callbacks touch only Pending and PassHandle, each under
// its own lock.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <thread>
#include <string>
#include <vector>

#include "engine/SyncEngine.h"
#include "folders/FolderChanges.h"
#include "folders/Scanner.h"
#include "folders/SharePoller.h"
#include "loop/NetworkSignal.h"
#include "support/LogFunction.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class SyncLoop {
 public:
  struct Timing {
    double rescanEvery = 600;      // from the end of a full pass to the next
    double quietFor = 3;           // quiet after a change before a pass
    double tick = 1;               // between two looks at the pending work
    // Look again at folders with files still being written, just after they may have settled.
    double settleRecheck = Scanner::standardSettleSeconds + 1;
    double downloadRecheck = 30;   // look again at folders with files being downloaded
    double watcherLatency = 2.0;   // the folder watcher's coalescing
    // After a failed pass: the waits before trying again, the last repeated,
    // each capped below `rescanEvery`. The first is also the shortest wait
    // before a failed content is offered again.
    std::vector<double> retryWaits{15, 30, 60, 120, 300};
    // The longest a change waits for the quiet period while more changes
    // keep coming: a steady stream of arrivals still gets its passes.
    double longestQuiet = 10;
    // Between two looks at the folders on network shares, whose changes from elsewhere inotify does not see.
    double sharePollEvery = SharePoller::standardEverySeconds;

    bool operator==(const Timing&) const = default;
  };

  // The work waiting for the next pass.
  class Pending {
   public:
    struct Take {
      bool full = false;
      ChangedFolders changes;  // empty for a full pass, and for a pass that only sends
    };
    void addChanges(const ChangedFolders& changes) EXCLUDES(mutex_);
    void requestFull() EXCLUDES(mutex_);
    // A pass that sends what is due; it reads no folder unless changes are pending too.
    void requestSend() EXCLUDES(mutex_);
    void markOffline() EXCLUDES(mutex_);
    // Clears `offline`; true when it was set.
    bool takeOffline() EXCLUDES(mutex_);
    // Nothing yet, a full pass, or the changes, once `quietFor` has passed
    // since the last change or `longestQuiet` since the first.
    std::optional<Take> take(double quietFor, double longestQuiet) EXCLUDES(mutex_);
    // Seconds until what is pending may be taken (0 when it may now); none when nothing is pending.
    std::optional<double> secondsUntilQuiet(double quietFor, double longestQuiet) EXCLUDES(mutex_);

   private:
    Mutex mutex_;
    // Seconds until the changes may be taken.
    double untilQuiet(double quietFor, double longestQuiet) const REQUIRES(mutex_);

    ChangedFolders changes_ GUARDED_BY(mutex_);
    bool full_ GUARDED_BY(mutex_) = false;
    bool send_ GUARDED_BY(mutex_) = false;
    std::chrono::steady_clock::time_point first_ GUARDED_BY(mutex_) = {};  // of the changes pending
    std::chrono::steady_clock::time_point last_ GUARDED_BY(mutex_) = {};   // the distant past at first
    bool offline_ GUARDED_BY(mutex_) = false;
  };

  // `onRetry`, when given, hears after each failed pass in how many seconds the loop tries again.
  SyncLoop(SyncEngine& engine, std::vector<std::string> folders, Timing timing,
           std::shared_ptr<NetworkSignal> network, bool allowRestrictedNetwork,
           std::function<void(std::optional<NetworkHold>)> onHold, LogFunction log,
           std::function<void(double seconds)> onRetry = {});

  void run(std::stop_token stop);
  // A pass that sends what is due, as soon as the loop may run one: contents
  // another request put back to be sent (verify, retry-refused) go now, not
  // at the rescan. From any thread.
  void sendDue() { pending_->requestSend(); }

 private:
  class PassHandle;
  // The delayed looks at folders whose files were still settling or downloading.
  class Rechecks {
   public:
    void after(double seconds, Pending& pending, ChangedFolders changes);

   private:
    struct Recheck {
      std::jthread thread;
      std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Recheck> running_;
  };
  // How a pass ended. A failed one is tried again on the back-off, with the
  // wait the service asked for; a state failure is logged by the schedule,
  // once for a run of them. A done pass says when a failed content is due.
  struct PassEnd {
    enum class Outcome { done, stopped, failed, stateFailed };
    Outcome outcome = Outcome::done;
    std::optional<double> retryAfter;
    std::optional<double> dueIn;
    std::string failure;  // the description of a state failure
    int failureCode = 0;  // and its SQLite result code, which tells one failure from another

    static PassEnd done(std::optional<double> dueIn) { return {Outcome::done, std::nullopt, dueIn, {}, 0}; }
    static PassEnd stopped() { return {Outcome::stopped, std::nullopt, std::nullopt, {}, 0}; }
    static PassEnd failed(std::optional<double> retryAfter = std::nullopt) {
      return {Outcome::failed, retryAfter, std::nullopt, {}, 0};
    }
    static PassEnd stateFailed(const SyncError& error) {
      return {Outcome::stateFailed, std::nullopt, std::nullopt, error.description(), error.sqliteCode()};
    }
  };
  // When passes come by themselves. Steady-clock times; none when not set.
  struct Schedule {
    std::optional<std::chrono::steady_clock::time_point> nextFull;  // the rescan
    std::optional<std::chrono::steady_clock::time_point> retryAt;   // after a failed pass
    std::optional<std::chrono::steady_clock::time_point> dueAt;     // a failed content is due again
    int failures = 0;                                               // failed passes in a row
    std::optional<int> stateFailure;  // while the local state fails: the SQLite code of its failure
  };
  PassEnd runPass(const Pending::Take& take, Pending& pending, PassHandle& handle, const std::stop_token& stop,
                  Rechecks& rechecks);
  PassEnd failedPass(const SyncError& error, Pending& pending);
  // Asks the pending work for what the schedule says is due now.
  static void requestDue(Schedule& schedule, Pending& pending);
  void afterPass(const PassEnd& end, bool full, Schedule& schedule);
  void afterFailure(const PassEnd& end, Schedule& schedule);
  // The wait before trying again after `failures` failed passes in a row;
  // the service's Retry-After within the same bounds.
  double retryWait(int failures, std::optional<double> retryAfter) const;
  // `seconds` kept between the shortest retry wait and the rescan.
  double boundedWait(double seconds) const;
  std::optional<NetworkHold> currentHold(const std::stop_token& stop);
  void onNetworkChange(Pending& pending, PassHandle& handle);

  SyncEngine& engine_;
  const std::vector<std::string> folders_;
  const Timing timing_;
  const std::shared_ptr<NetworkSignal> network_;
  const bool allowRestrictedNetwork_;
  const std::function<void(std::optional<NetworkHold>)> onHold_;
  const LogFunction log_;
  const std::function<void(double seconds)> onRetry_;
  // The work for the next pass, from the watcher's, the poller's, the
  // network's and the requests' threads.
  const std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

}  // namespace quorvel
