#include "loop/SyncLoop.h"

#include <algorithm>

#include <thread>

#include "folders/FolderWatcher.h"
#include "support/Cancelled.h"
#include "support/Text.h"
#include "support/Wait.h"

namespace quorvel {

using Clock = std::chrono::steady_clock;

// The pass that runs now, so that the network callback can stop it.
class SyncLoop::PassHandle {
 public:
  void set(std::stop_source* pass) EXCLUDES(mutex_) {
    Lock hold(mutex_);
    pass_ = pass;
  }
  void cancel() EXCLUDES(mutex_) {
    Lock hold(mutex_);
    if (pass_) pass_->request_stop();
  }

 private:
  Mutex mutex_;
  std::stop_source* pass_ GUARDED_BY(mutex_) = nullptr;
};

void SyncLoop::Pending::addChanges(const ChangedFolders& changes) {
  Lock hold(mutex_);
  last_ = Clock::now();
  if (changes_.empty()) first_ = last_;
  for (const auto& [root, under] : changes) changes_[root].add(under);
}

void SyncLoop::Pending::requestFull() {
  Lock hold(mutex_);
  full_ = true;
  last_ = Clock::time_point{};
}

void SyncLoop::Pending::requestSend() {
  Lock hold(mutex_);
  send_ = true;
}

void SyncLoop::Pending::markOffline() {
  Lock hold(mutex_);
  offline_ = true;
}

bool SyncLoop::Pending::takeOffline() {
  Lock hold(mutex_);
  return std::exchange(offline_, false);
}

std::optional<SyncLoop::Pending::Take> SyncLoop::Pending::take(double quietFor, double longestQuiet) {
  Lock hold(mutex_);
  if (!full_ && changes_.empty() && !send_) return std::nullopt;
  // A send waits for changes still arriving, so that one pass takes both.
  if (!changes_.empty() && untilQuiet(quietFor, longestQuiet) > 0) return std::nullopt;
  Take take{full_, full_ ? ChangedFolders{} : std::move(changes_)};
  changes_.clear();
  full_ = false;
  send_ = false;
  return take;
}

std::optional<double> SyncLoop::Pending::secondsUntilQuiet(double quietFor, double longestQuiet) {
  Lock hold(mutex_);
  if (!full_ && changes_.empty() && !send_) return std::nullopt;
  if (changes_.empty()) return 0.0;
  return untilQuiet(quietFor, longestQuiet);
}

double SyncLoop::Pending::untilQuiet(double quietFor, double longestQuiet) const {
  const auto now = Clock::now();
  const double sinceLast = std::chrono::duration<double>(now - last_).count();
  const double sinceFirst = std::chrono::duration<double>(now - first_).count();
  return std::max(0.0, std::min(quietFor - sinceLast, longestQuiet - sinceFirst));
}

SyncLoop::SyncLoop(SyncEngine& engine, std::vector<std::string> folders, Timing timing,
                   std::shared_ptr<NetworkSignal> network, bool allowRestrictedNetwork,
                   std::function<void(std::optional<NetworkHold>)> onHold, LogFunction log,
                   std::function<void(double seconds)> onRetry)
    : engine_(engine), folders_(std::move(folders)), timing_(timing), network_(std::move(network)),
      allowRestrictedNetwork_(allowRestrictedNetwork),
      onHold_(onHold ? std::move(onHold) : [](std::optional<NetworkHold>) {}),
      log_(log ? std::move(log) : silentLog()), onRetry_(std::move(onRetry)) {}

std::optional<NetworkHold> SyncLoop::currentHold(const std::stop_token& stop) {
  if (allowRestrictedNetwork_ || !network_) return std::nullopt;
  return network_->conditions(stop).hold();
}

void SyncLoop::onNetworkChange(Pending& pending, PassHandle& handle) {
  // A library that was unreachable is tried again, with a full pass, as soon as the network changes.
  if (pending.takeOffline()) pending.requestFull();
  if (allowRestrictedNetwork_ || !network_) return;
  if (const auto hold = network_->conditions({}).hold()) {
    log_(std::string("network is ") + describe(*hold) + ": stopping the pass");
    handle.cancel();
  }
}

void SyncLoop::run(std::stop_token stop) {
  const std::shared_ptr<Pending> pending = pending_;
  PassHandle handle;
  FolderWatcher watcher(
      folders_, [pending](const ChangedFolders& changes) { pending->addChanges(changes); }, timing_.watcherLatency,
      log_);
  watcher.start();
  // Its passes read the folders whose directory times moved, within the quiet period like a watched change.
  SharePoller poller(
      folders_,
      [pending](const ChangedFolders& changes) { pending->addChanges(changes); },
      timing_.sharePollEvery, log_);
  poller.start();
  // The network calls back on its own thread, after an update: its conditions
  // are known by then, so the callback does not wait there.
  if (network_) network_->start([this, pending, &handle] { onNetworkChange(*pending, handle); });
  const auto stopAll = [&] {
    if (network_) network_->stop();
    poller.stop();
    watcher.stop();
  };
  pending->requestFull();
  Schedule schedule;
  std::optional<NetworkHold> previousHold;
  Rechecks rechecks;

  try {
    for (;;) {
      if (stop.stop_requested()) break;
      const auto hold = currentHold(stop);
      if (hold != previousHold) {
        onHold_(hold);
        log_(hold ? std::string("paused: the network is ") + describe(*hold) : std::string("network is fine again"));
        previousHold = hold;
      }
      requestDue(schedule, *pending);
      if (!hold) {
        if (const auto take = pending->take(timing_.quietFor, timing_.longestQuiet)) {
          afterPass(runPass(*take, *pending, handle, stop, rechecks), take->full, schedule);
        }
      }
      // The next tick, or the end of the quiet period if that comes first: a
      // new photo waits the quiet period, not the quiet period and a tick.
      const auto untilQuiet = pending->secondsUntilQuiet(timing_.quietFor, timing_.longestQuiet);
      sleepFor(untilQuiet && *untilQuiet > 0 ? std::min(timing_.tick, *untilQuiet + 0.001) : timing_.tick, stop);
    }
  } catch (const Cancelled&) {
    // the loop's own stop: end quietly
  } catch (...) {
    stopAll();
    throw;
  }
  stopAll();
}

void SyncLoop::Rechecks::after(double seconds, Pending& pending, ChangedFolders changes) {
  // Finished ones go first, so that a daemon running for months keeps a handful at most.
  std::erase_if(running_, [](const Recheck& recheck) { return recheck.done->load(); });
  auto done = std::make_shared<std::atomic<bool>>(false);
  running_.push_back(Recheck{std::jthread([&pending, changes = std::move(changes), seconds, done](std::stop_token own) {
                               try {
                                 sleepFor(seconds, own);
                                 pending.addChanges(changes);
                               } catch (const Cancelled&) {
                                 // the loop ended first: nobody reads its pending work any more
                               }
                               *done = true;
                             }),
                             done});
}

namespace {

Clock::time_point after(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// True, and the time cleared, when `when` has come.
bool reached(std::optional<Clock::time_point>& when) {
  if (!when || Clock::now() < *when) return false;
  when.reset();
  return true;
}

}  // namespace

void SyncLoop::requestDue(Schedule& schedule, Pending& pending) {
  if (reached(schedule.nextFull)) pending.requestFull();
  if (reached(schedule.retryAt)) pending.requestFull();
  if (reached(schedule.dueAt)) pending.requestSend();
}

void SyncLoop::afterPass(const PassEnd& end, bool full, Schedule& schedule) {
  if (full) schedule.nextFull = after(timing_.rescanEvery);
  if (end.outcome == PassEnd::Outcome::failed || end.outcome == PassEnd::Outcome::stateFailed) {
    afterFailure(end, schedule);
    return;
  }
  schedule.failures = 0;
  schedule.retryAt.reset();
  if (end.outcome == PassEnd::Outcome::stopped) return;  // a full pass follows once the network allows
  if (schedule.stateFailure) {
    log_("the local state works again");
    schedule.stateFailure.reset();
  }
  // Contents cut off by an outage are sent when their back-off ends, not at the rescan.
  schedule.dueAt.reset();
  if (end.dueIn) schedule.dueAt = after(boundedWait(*end.dueIn));
}

void SyncLoop::afterFailure(const PassEnd& end, Schedule& schedule) {
  // The loop tries again by itself, waiting longer each time; a failed
  // content's own due time, if sooner, stays.
  const double wait = retryWait(++schedule.failures, end.retryAfter);
  schedule.retryAt = after(wait);
  if (onRetry_) onRetry_(wait);
  const std::string inSeconds = std::to_string(static_cast<int>(wait)) + " s";
  if (end.outcome != PassEnd::Outcome::stateFailed) {
    log_("trying again in " + inSeconds);
    return;
  }
  // A full disk fails every pass alike: one line when it starts (or changes), one when it clears.
  if (schedule.stateFailure == end.failureCode) return;
  log_("!! pass failed: " + end.failure + "; tried again in " + inSeconds + ", then less often until it works");
  schedule.stateFailure = end.failureCode;
}

SyncLoop::PassEnd SyncLoop::runPass(const Pending::Take& take, Pending& pending, PassHandle& handle,
                                    const std::stop_token& stop, Rechecks& rechecks) {
  std::stop_source pass;
  std::stop_callback forward(stop, [&pass] { pass.request_stop(); });
  handle.set(&pass);
  const std::optional<ChangedFolders> folders =
      take.full ? std::nullopt : std::optional<ChangedFolders>(take.changes);
  try {
    const SyncReport report = engine_.sync(folders, pass.get_token());
    handle.set(nullptr);
    const double recheck = report.scanned.settling >= 1      ? timing_.settleRecheck
                           : report.scanned.downloading >= 1 ? timing_.downloadRecheck
                                                             : 0;
    // Files still being written are looked at again soon, files being downloaded a little later.
    if (recheck > 0) rechecks.after(recheck, pending, take.full ? wholeFolders(folders_) : take.changes);
    if (report.sent + report.alreadyThere + report.deletedThere + report.failed + report.refused >= 1 ||
        report.scanned.hashed >= 1) {
      log_("pass: " + counted(report.scanned.files, "file", "files") + ", " + std::to_string(report.scanned.hashed) +
           " read; " + report.summary());
    }
    return PassEnd::done(report.nextRetryIn);
  } catch (const Cancelled&) {
    handle.set(nullptr);
    if (stop.stop_requested()) throw;
    pending.requestFull();  // the network stopped the pass: read everything once it allows
    return PassEnd::stopped();
  } catch (const SyncError& error) {
    handle.set(nullptr);
    if (error.kind() == SyncError::Kind::signedOut) throw;
    return failedPass(error, pending);
  } catch (const std::exception& error) {
    // Out of memory or threads: this pass failed, the loop goes on.
    handle.set(nullptr);
    log_(std::string("!! pass failed: ") + error.what() + "; tried again soon");
    return PassEnd::failed();
  }
}

SyncLoop::PassEnd SyncLoop::failedPass(const SyncError& error, Pending& pending) {
  if (error.kind() == SyncError::Kind::transient) {
    pending.markOffline();
    log_("! pass stopped, library unreachable (" + error.text() + "); tried again soon, and when the network changes");
    return PassEnd::failed(error.retryAfter());
  }
  if (error.kind() == SyncError::Kind::state) {
    return PassEnd::stateFailed(error);
  }
  log_("!! pass failed: " + error.description() + "; tried again soon");
  return PassEnd::failed();
}

double SyncLoop::retryWait(int failures, std::optional<double> retryAfter) const {
  if (timing_.retryWaits.empty()) return timing_.rescanEvery;
  if (retryAfter) return boundedWait(*retryAfter);
  const size_t step = std::min(static_cast<size_t>(std::max(failures, 1)) - 1, timing_.retryWaits.size() - 1);
  return std::min(timing_.retryWaits[step], timing_.rescanEvery * 0.9);
}

double SyncLoop::boundedWait(double seconds) const {
  // Never later than the rescan would come anyway, never so soon that the loop spins.
  const double latest = timing_.rescanEvery * 0.9;
  if (timing_.retryWaits.empty()) return std::clamp(seconds, 0.0, latest);
  return std::clamp(seconds, std::min(timing_.retryWaits.front(), latest), latest);
}

}  // namespace quorvel
