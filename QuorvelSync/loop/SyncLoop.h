#pragma once
// SyncLoop: decides when the engine runs a pass and over which folders. It
// gathers folder changes from the watcher until the folders have been quiet
// for `quietFor`, then passes over the changed roots; it runs a full pass at
// the start, `rescanEvery` after each full pass, after the network comes back
// from an unreachable library, and after a pass the network stopped. On a
// metered network it holds passes back (and stops a running one) unless
// restricted networks are allowed. It ends when its stop token is requested
// (returning) or when the device is signed out (raising SyncError::signedOut).
//
// Thread safety: run() is one long call on the owner's thread; the watcher's
// and the network's callbacks touch only Pending and PassHandle, each under
// its own lock.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <thread>
#include <string>
#include <vector>

#include "engine/SyncEngine.h"
#include "loop/NetworkSignal.h"
#include "support/LogFunction.h"

namespace quorvel {

class SyncLoop {
 public:
  struct Timing {
    double rescanEvery = 600;      // from the end of a full pass to the next
    double quietFor = 3;           // quiet after a change before a pass
    double tick = 1;               // between two looks at the pending work
    double settleRecheck = 6;      // look again at folders with files still being written
    double downloadRecheck = 30;   // look again at folders with files being downloaded
    double watcherLatency = 2.0;   // the folder watcher's coalescing
    // After a pass that found the library unreachable (or failed for want of
    // memory or threads): the waits before trying again, the last repeated,
    // each capped below `rescanEvery`.
    std::vector<double> retryWaits{15, 30, 60, 120, 300};
  };

  // The work waiting for the next pass.
  class Pending {
   public:
    struct Take {
      bool full = false;
      std::vector<std::string> roots;  // sorted; empty for a full pass
    };
    void addRoots(const std::set<std::string>& roots);
    void requestFull();
    void markOffline();
    // Clears `offline`; true when it was set.
    bool takeOffline();
    // Nothing yet, a full pass, or the changed roots, once `quietFor` has passed since the last change.
    std::optional<Take> take(double quietFor);
    // Seconds until what is pending may be taken (0 when it may now); none when nothing is pending.
    std::optional<double> secondsUntilQuiet(double quietFor);

   private:
    std::mutex mutex_;
    std::set<std::string> roots_;  // guarded by mutex_
    bool full_ = false;            // guarded by mutex_
    std::chrono::steady_clock::time_point last_{};  // guarded by mutex_; the distant past at first
    bool offline_ = false;         // guarded by mutex_
  };

  SyncLoop(SyncEngine& engine, std::vector<std::string> folders, Timing timing,
           std::shared_ptr<NetworkSignal> network, bool allowRestrictedNetwork,
           std::function<void(std::optional<NetworkHold>)> onHold, LogFunction log);

  void run(std::stop_token stop);

 private:
  class PassHandle;
  // The delayed looks at folders whose files were still settling or downloading.
  class Rechecks {
   public:
    void after(double seconds, Pending& pending, std::vector<std::string> roots);

   private:
    struct Recheck {
      std::jthread thread;
      std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Recheck> running_;
  };
  // How a pass ended: `retry` when it failed in a way that trying again may
  // mend (unreachable, out of resources), with the wait the service asked for.
  struct PassEnd {
    bool retry = false;
    std::optional<double> retryAfter;
  };
  PassEnd runPass(const Pending::Take& take, Pending& pending, PassHandle& handle, const std::stop_token& stop,
                  Rechecks& rechecks);
  // The wait before trying again after `failures` failed passes in a row;
  // the service's Retry-After within the same bounds.
  double retryWait(int failures, std::optional<double> retryAfter) const;
  std::optional<NetworkHold> currentHold(const std::stop_token& stop);
  void onNetworkChange(Pending& pending, PassHandle& handle);

  SyncEngine& engine_;
  const std::vector<std::string> folders_;
  const Timing timing_;
  const std::shared_ptr<NetworkSignal> network_;
  const bool allowRestrictedNetwork_;
  const std::function<void(std::optional<NetworkHold>)> onHold_;
  const LogFunction log_;
};

}  // namespace quorvel
