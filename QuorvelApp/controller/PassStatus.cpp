#include "PassStatus.h"

#include <map>
#include <string>

#include "Log.h"
#include "Texts.h"

namespace quorvel {

namespace {

// A state missing from the map counts as zero.
int64_t countIn(const StateCounts& counts, ContentState state) {
  const auto found = counts.byState.find(state);
  return found == counts.byState.end() ? int64_t{0} : found->second;
}

}  // namespace

PassStatus::PassStatus(std::shared_ptr<StateStore> store, StatusLine status, ActivityList& activity,
                       Announcer& announcer, WatchedFolders& folders, int refreshEveryMs, QObject* parent)
    : Published(parent),
      store_(std::move(store)),
      status_(std::move(status)),
      activity_(activity),
      announcer_(announcer),
      folders_(folders) {
  // Only configured here: sending() starts the timer, and the end of a pass or of a drop outside a
  // pass stops it.
  refreshTimer_.setInterval(refreshEveryMs);
  QObject::connect(&refreshTimer_, &QTimer::timeout, this, &PassStatus::refreshLeft);
}

void PassStatus::handle(const SyncEvent& event) {
  std::visit(
      [this](const auto& value) {
        using Event = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Event, SyncEvent::PassStarted>) {
          passStarted();
        } else if constexpr (std::is_same_v<Event, SyncEvent::Reading>) {
          reading(value);
        } else if constexpr (std::is_same_v<Event, SyncEvent::ToSend>) {
          sending();
        } else if constexpr (std::is_same_v<Event, SyncEvent::Sent>) {
          update(passSent_, passSent_ + 1);
          sending();
        } else if constexpr (std::is_same_v<Event, SyncEvent::Checked>) {
          update(passAlreadyThere_, passAlreadyThere_ + value.alreadyThere);
          update(passDeletedThere_, passDeletedThere_ + value.deletedThere);
        } else if constexpr (std::is_same_v<Event, SyncEvent::PassFinished>) {
          passFinished(value.report);
        } else if constexpr (std::is_same_v<Event, SyncEvent::PassStopped>) {
          passStopped(value.report);
        } else if constexpr (std::is_same_v<Event, SyncEvent::PassFailed>) {
          passFailed(value.error);
        } else if constexpr (std::is_same_v<Event, SyncEvent::DropFinished>) {
          dropFinished(value.report);
        }
      },
      event.value);
}

void PassStatus::passStarted() {
  passRunning_ = true;
  sendingInPass_ = false;
  readingNow_.reset();
  // Offline stays on show here: with Idle in its place, passFailed() would note the same outage
  // again at the next failure.
  if (status_.resting() == Resting::idle && !status_.phase().is<Phase::Offline>()) status_.show({Phase::Idle{}});
  update(passSent_, int64_t{0});
  update(passAlreadyThere_, int64_t{0});
  update(passDeletedThere_, int64_t{0});
}

void PassStatus::reading(const SyncEvent::Reading& reading) {
  // 3 of 10 is still reading; 10 of 10, or 0 of 0, ends it and goes on to refreshLeft().
  if (reading.done < reading.total) readingNow_ = Phase::Reading{reading.done, reading.total};
  else readingNow_.reset();
  // While photos already go out, the refresh timer keeps "what is left" current.
  if (readingNow_) {
    if (!sendingInPass_) status_.show({*readingNow_});
    return;
  }
  refreshLeft();
}

void PassStatus::sending() {
  sendingInPass_ = true;
  refreshLeft();
  // Not restarted while active: photos sent faster than the interval would keep pushing the
  // timeout back, and it would never fire.
  if (!refreshTimer_.isActive()) refreshTimer_.start();
}

void PassStatus::passFinished(const SyncReport& report) {
  passRunning_ = false;
  readingNow_.reset();
  refreshTimer_.stop();
  update(lastPass_, std::optional<QDateTime>(QDateTime::currentDateTime()));
  switch (status_.resting()) {
    case Resting::paused: status_.show({Phase::Paused{}}); break;
    case Resting::idle: status_.show({Phase::Idle{}}); break;
    case Resting::untouched: break;
  }
  folders_.passRead(report);
  readCounts();
  update(downloadsDeferred_, report.scanned.downloadsDeferred);
  update(downloadingFromCloud_, report.scanned.downloading - report.scanned.downloadsDeferred);
  noteResults(report);
}

void PassStatus::passStopped(const SyncReport& report) {
  // Its status is what stopped it (paused, offline) or the next pass's: only its results count here.
  passRunning_ = false;
  readingNow_.reset();
  refreshTimer_.stop();
  readCounts();
  noteResults(report);
}

void PassStatus::passFailed(const SyncError& error) {
  passRunning_ = false;
  readingNow_.reset();
  refreshTimer_.stop();
  readCounts();
  if (status_.resting() != Resting::idle) return;
  if (error.kind() == SyncError::Kind::transient) {
    // One line for an unreachable service, however many passes fail in a row.
    if (!status_.phase().is<Phase::Offline>()) activity_.note(Texts::describe(error), true);
    status_.show({Phase::Offline{Texts::describe(error)}});
    return;
  }
  status_.show({Phase::Idle{}});
  activity_.note(Texts::describe(error), true);
}

void PassStatus::dropFinished(const SyncReport& report) {
  if (!passRunning_) {
    refreshTimer_.stop();
    const Resting resting = status_.resting();
    if (resting == Resting::paused) status_.show({Phase::Paused{}});
    else if (resting == Resting::idle && !status_.phase().is<Phase::Offline>()) status_.show({Phase::Idle{}});
  }
  noteResults(report);
}

void PassStatus::refreshLeft() { showProgress(readCounts()); }

int64_t PassStatus::readCounts() {
  try {
    const StateCounts counts = store_->counts();
    update(refusedCount_, countIn(counts, ContentState::refused));
    update(waiting_, countIn(counts, ContentState::pending));
  } catch (const SyncError& error) {
    Log::info("contents not counted: " + error.description());
  }
  return waiting_;
}

void PassStatus::showProgress(int64_t pending) {
  // The last uploads of a pass stopped by a pause may still end: the status stays paused.
  if (status_.resting() == Resting::paused) return status_.show({Phase::Paused{}});
  // Once photos go out while the folders are still read, what is left to send
  // is what the user waits for: the reading shows only until then.
  if (pending >= 1 && (sendingInPass_ || !readingNow_)) return status_.show({Phase::Sending{pending}});
  if (readingNow_) return status_.show({*readingNow_});
  const Phase& phase = status_.phase();
  if (phase.is<Phase::Sending>() || phase.is<Phase::Reading>()) status_.show({Phase::Idle{}});
}

void PassStatus::recount() { readCounts(); }

void PassStatus::retryRefused() {
  int64_t count = 0;
  try {
    count = store_->retryRefused();
  } catch (const SyncError& error) {
    Log::info("refused files not retried: " + error.description());
  }
  update(refusedCount_, int64_t{0});
  // Nothing is noted when the store had no refused files to retry.
  if (count > 0) activity_.note(Texts::tryingRefused(count), false);
}

void PassStatus::noteResults(const SyncReport& report) {
  if (report.sent > 0) {
    activity_.note(Texts::photosSent(report.sent), false);
    // What another call sent while this one awaited it is announced from that call's report.
    std::map<std::string, int64_t> sentHere = report.sentByDay;
    for (const auto& [day, count] : report.sentByDayElsewhere) {
      if ((sentHere[day] -= count) <= 0) sentHere.erase(day);
    }
    if (!sentHere.empty()) announcer_.add(sentHere);
  }
  if (report.alreadyThere > 0) activity_.note(Texts::alreadyInLibrary(report.alreadyThere), false);
  if (report.deletedThere > 0) activity_.note(Texts::deletedBefore(report.deletedThere), false);
  if (report.failed > 0) activity_.note(Texts::notSentThisTime(report.failed), true);
  if (report.refused > 0) activity_.note(Texts::refusedByQuorvel(report.refused), true);
}

}  // namespace quorvel
