#include "setup/LoopSupervisor.h"

#include <atomic>
#include <chrono>

#include "loop/PathMonitor.h"
#include "support/Cancelled.h"
#include "support/Clock.h"

namespace quorvel {

void LoopSupervisor::Wakeups::folderListChanged() {
  {
    Lock hold(mutex_);
    ++seen_.changes;
  }
  changed_.notify_all();
}

void LoopSupervisor::Wakeups::settingsChanged() {
  {
    Lock hold(mutex_);
    ++seen_.settings;
  }
  changed_.notify_all();
}

void LoopSupervisor::Wakeups::loopEnded() {
  {
    Lock hold(mutex_);
    ++seen_.endedLoops;
  }
  changed_.notify_all();
}

void LoopSupervisor::Wakeups::holdChanged() {
  {
    Lock hold(mutex_);
    ++seen_.holds;
  }
  changed_.notify_all();
}

LoopSupervisor::Wakeups::Seen LoopSupervisor::Wakeups::now() const {
  Lock hold(mutex_);
  return seen_;
}

bool LoopSupervisor::Wakeups::waitPast(const Seen& seen, std::optional<double> seconds, const std::stop_token& stop) {
  Lock hold(mutex_);
  const auto moved = [&]() REQUIRES(mutex_) {
    return seen_.changes != seen.changes || seen_.settings != seen.settings || seen_.endedLoops != seen.endedLoops ||
           seen_.holds != seen.holds;
  };
  if (!seconds) return changed_.wait(hold.forWait(), stop, moved);
  changed_.wait_for(hold.forWait(), stop, std::chrono::duration<double>(*seconds), moved);
  return !stop.stop_requested();
}

LoopSupervisor::LoopSupervisor(Session& session, Setup setup, Listener listener)
    : session_(session), setup_(std::move(setup)), listener_(std::move(listener)) {
  endpoint_ = std::make_unique<SenderEndpoint>(
      session_.stateDir(), session_.log(),
      SenderEndpoint::Links{[this] { return commands(); }, [this] { folderListChangedSomewhere(); },
                            [this] { settingsChangedSomewhere(); }, session_.activity()});
  watch_ = std::make_unique<StateFolderWatch>(
      session_.stateDir(), Preferences::defaultPath(),
      StateFolderWatch::Listener{[this] { folderListChangedSomewhere(); }, [this] { settingsChangedSomewhere(); }},
      session_.log());
  watch_->start();
}

void LoopSupervisor::folderListChangedSomewhere() {
  wakeups_->folderListChanged();
  if (listener_.folderListChanged) listener_.folderListChanged();
}

void LoopSupervisor::settingsChangedSomewhere() {
  session_.reloadSettings();
  wakeups_->settingsChanged();
  if (listener_.settingsChanged) listener_.settingsChanged();
}

LoopSupervisor::~LoopSupervisor() {
  watch_->stop();  // no more calls to the listener
  stop();
  wait();
}

LoopSupervisor::Started LoopSupervisor::start(std::shared_ptr<SyncEngine> engine, const std::string& token) {
  Lock hold(mutex_);
  auto lock = session_.runLock(setup_.who);
  if (!lock->held()) return Started::sendingElsewhere;
  const Run run{++starts_, engine, !session_.preferences().pauseOnMetered(), std::move(lock),
                timingFrom(session_.preferences(), setup_.timing)};
  generation_ = run.generation;
  SenderCommands::Sender sender = session_.sender(std::move(engine), token);
  sender.activity = session_.activity();
  sender.sendDue = [running = running_] { running->sendDue(); };
  commands_ = std::make_shared<const SenderCommands>(std::move(sender));
  session_.activity()->sending(setup_.who == RunLock::daemonHolder ? "daemon" : "app");
  std::jthread previous = std::move(thread_);
  previous.request_stop();
  // The new loop begins once the stopped one has ended: two never send together.
  thread_ = std::jthread([this, run, previous = std::move(previous)](std::stop_token stop) mutable {
    if (previous.joinable()) previous.join();
    endpoint_->start();
    supervise(run, stop);
    stopServing();
  });
  return Started::yes;
}

void LoopSupervisor::RunningLoop::sendDue() {
  Lock hold(mutex_);
  if (loop_) loop_->sendDue();
}

LoopSupervisor::RunningLoop::Guard::Guard(RunningLoop& running, SyncLoop& loop) : running_(running) {
  Lock hold(running_.mutex_);
  running_.loop_ = &loop;
}

LoopSupervisor::RunningLoop::Guard::~Guard() {
  Lock hold(running_.mutex_);
  running_.loop_ = nullptr;
}

void LoopSupervisor::stop() {
  Lock hold(mutex_);
  // From here tell drops the stopped run's calls: for run 3, 0 != 3.
  generation_ = 0;
  commands_.reset();
  thread_.request_stop();
}

// The join happens outside mutex_, which the ending run may need. Without a stop first, this
// blocks until the run ends by itself. A listener callback must not call it, as it would wait for
// its own thread.
void LoopSupervisor::wait() {
  std::jthread thread;
  {
    Lock hold(mutex_);
    thread = std::move(thread_);
  }
  if (thread.joinable()) thread.join();
}

void LoopSupervisor::hold(std::optional<double> pausedSince) {
  {
    Lock hold(mutex_);
    if (pausedSince.has_value() == pausedSince_.has_value()) return;
    pausedSince_ = pausedSince;
  }
  session_.activity()->paused(pausedSince);
  session_.log()(pausedSince ? "paused: nothing is sent until resumed" : "resumed");
  wakeups_->holdChanged();
}

bool LoopSupervisor::held() const {
  Lock hold(mutex_);
  return pausedSince_.has_value();
}

void LoopSupervisor::stopServing() {
  {
    Lock hold(mutex_);
    // A newer start runs on the next thread, which serves on: its requests are not cut off.
    if (generation_ != 0) return;
  }
  endpoint_->stop();
}

void LoopSupervisor::foldersChanged() { wakeups_->folderListChanged(); }

SyncLoop::Timing LoopSupervisor::timingFrom(const Preferences& preferences, SyncLoop::Timing base) {
  base.rescanEvery = preferences.seconds(PreferenceKey::rescanInterval).value_or(base.rescanEvery);
  base.quietFor = preferences.seconds(PreferenceKey::quietPeriod).value_or(base.quietFor);
  base.sharePollEvery = preferences.seconds(PreferenceKey::sharePollInterval).value_or(base.sharePollEvery);
  return base;
}

bool LoopSupervisor::started() const {
  Lock hold(mutex_);
  return generation_ != 0;
}

std::shared_ptr<const SenderCommands> LoopSupervisor::commands() const {
  Lock hold(mutex_);
  return commands_;
}

// The mutex is released before the call, so a callback may itself use start, stop or started. One
// that has passed the check can still be running when stop returns.
void LoopSupervisor::tell(const Run& run, const std::function<void()>& call) const {
  {
    Lock hold(mutex_);
    if (generation_ != run.generation) return;
  }
  call();
}

void LoopSupervisor::supervise(const Run& run, const std::stop_token& stop) {
  const LogFunction& log = session_.log();
  Wakeups::Seen seen = wakeups_->now();
  bool saidNoFolders = false;
  while (!stop.stop_requested()) {
    if (held()) {
      waitForWakeup(seen, std::nullopt, stop);
      continue;
    }
    const auto folders = readFolders();
    if (!folders) {
      waitForWakeup(seen, setup_.restartAfter, stop);
      continue;
    }
    if (folders->empty()) {
      if (!saidNoFolders) log("no approved folders yet: sending begins when one is added");
      saidNoFolders = true;
      waitForWakeup(seen, std::nullopt, stop);
      continue;
    }
    saidNoFolders = false;
    log("sending from " + std::to_string(folders->size()) + " folder(s)");
    switch (runLoop(run, *folders, seen, stop)) {
      case LoopEnd::stopped:
        return;
      case LoopEnd::signedOut:
        return signOut(run);
      case LoopEnd::folderListChanged:
        log("the folder list changed: watching the new list");
        break;
      case LoopEnd::held:
        break;
      case LoopEnd::fault:
        waitForWakeup(seen, setup_.restartAfter, stop);
        break;
    }
  }
}

LoopSupervisor::LoopEnd LoopSupervisor::runLoop(const Run& run, const std::vector<std::string>& folders,
                                                Wakeups::Seen& seen, const std::stop_token& stop) {
  const LogFunction& log = session_.log();
  auto network = setup_.network ? setup_.network() : std::make_shared<PathMonitor>();
  std::atomic<bool> ended{false};
  bool signedOut = false;  // written by the loop's thread before `ended`
  std::jthread loop([&](std::stop_token loopStop) {
    const auto onHold = [this, &run](std::optional<NetworkHold> hold) {
      session_.activity()->networkHold(hold);
      if (listener_.networkHold) tell(run, [&] { listener_.networkHold(hold); });
    };
    const auto onRetry = [this](double seconds) { session_.activity()->nextTry(nowSeconds() + seconds); };
    SyncLoop syncLoop(*run.engine, folders, run.timing, network, run.allowRestricted, onHold, log, onRetry);
    const RunningLoop::Guard running(*running_, syncLoop);
    try {
      syncLoop.run(loopStop);
    } catch (const Cancelled&) {
      // stopped: nothing to tell
    } catch (const SyncError& error) {
      signedOut = error.kind() == SyncError::Kind::signedOut;
      if (!signedOut) log("!! the loop ended: " + error.description());
    } catch (const std::exception& error) {
      log(std::string("!! the loop ended: ") + error.what());
    }
    ended = true;
    wakeups_->loopEnded();
  });
  for (;;) {
    const uint64_t changesBefore = seen.changes;
    waitForWakeup(seen, std::nullopt, stop);
    if (stop.stop_requested()) break;
    if (ended) {
      loop.join();
      return signedOut ? LoopEnd::signedOut : LoopEnd::fault;
    }
    if (held()) {
      loop.request_stop();
      loop.join();
      return signedOut ? LoopEnd::signedOut : LoopEnd::held;
    }
    if (seen.changes == changesBefore) continue;
    // A folder waiting for its OK changes the list but not what is sent: the loop goes on.
    const auto now = readFolders();
    if (now && *now != folders) {
      loop.request_stop();
      loop.join();
      return signedOut ? LoopEnd::signedOut : LoopEnd::folderListChanged;
    }
  }
  loop.request_stop();
  loop.join();
  return signedOut ? LoopEnd::signedOut : LoopEnd::stopped;
}

void LoopSupervisor::waitForWakeup(Wakeups::Seen& seen, std::optional<double> seconds, const std::stop_token& stop) {
  wakeups_->waitPast(seen, seconds, stop);
  seen = wakeups_->now();
}

std::optional<std::vector<std::string>> LoopSupervisor::readFolders() const {
  try {
    // Those who follow the sender hear of folders added, waiting or removed.
    session_.activity()->folders(session_.store()->folderInfos());
    return session_.store()->syncableFolders();
  } catch (const SyncError& error) {
    session_.log()("!! cannot read the folder list: " + error.description());
    return std::nullopt;
  }
}

void LoopSupervisor::signOut(const Run& run) {
  session_.forgetToken();
  bool current = false;
  {
    Lock hold(mutex_);
    current = generation_ == run.generation;
    if (current) {
      generation_ = 0;
      commands_.reset();
    }
  }
  session_.log()("!! the service signed this computer out: the device key is forgotten");
  if (current && listener_.signedOut) listener_.signedOut();
}

}  // namespace quorvel
