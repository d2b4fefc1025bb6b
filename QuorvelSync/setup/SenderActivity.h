#pragma once
// SenderActivity: what the process that sends is doing, told to whoever
// follows it (`quorvel-sync events`, the app while the daemon sends). Every
// part of the sender reports here — the engine's events (through the engine
// Session makes), the loop's network holds, a pause, the folder list — and
// it publishes them as SenderEvents, adding what follows from them: offline
// when a pass fails for want of the service and online when one ends again,
// a folder found missing, added, removed or waiting. It keeps what a new
// follower must know first (SenderEvent::Hello), and the bytes of the
// uploads of every call (ByteProgress), which it publishes as progress
// events at most every `progressEvery` while they go, and once more before
// the next other event when the last change was held back.
//
// Thread safety: a monitor; every method may be called from any thread.
// Nothing is called out while its lock is held but the publisher, which
// never calls back.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/SyncReport.h"
#include "loop/NetworkSignal.h"
#include "setup/ByteProgress.h"
#include "setup/SenderEvent.h"
#include "setup/SenderEvents.h"
#include "state/Records.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class SenderActivity {
 public:
  using Clock = ByteProgress::Clock;
  // Below the engine's own pace (UploadProgress::tellEvery): one call's counts all go out.
  static constexpr auto progressEvery = std::chrono::milliseconds(200);

  // `now`: the clock the rate and the progress events are timed on (tests give their own).
  explicit SenderActivity(std::string stateDir, std::shared_ptr<SenderEvents> events = nullptr,
                          std::function<Clock::time_point()> now = Clock::now);

  // Who sends ("app" or "daemon"), said to new followers.
  void sending(const std::string& who) EXCLUDES(mutex_);
  void engineEvent(const SyncEvent& event) EXCLUDES(mutex_);
  void networkHold(const std::optional<NetworkHold>& hold) EXCLUDES(mutex_);
  // Paused since a time (seconds since 1970), or resumed (none).
  void paused(const std::optional<double>& since) EXCLUDES(mutex_);
  // The folder list as it is now; the first call only learns it.
  void folders(const std::vector<FolderInfo>& folders) EXCLUDES(mutex_);
  // The sender ends: followers are told and their streams end.
  void stopping() EXCLUDES(mutex_);

  // The events from now on, what the sender is doing now (its Hello) first.
  std::shared_ptr<SenderEvents::Subscription> follow() EXCLUDES(mutex_);

  // The bytes of the uploads now: sent of all to send since the sending
  // began from nothing outstanding, with the rate and the time left.
  ByteProgress::Figures progress() const EXCLUDES(mutex_);

 private:
  void publish(SenderEvent::Value value) REQUIRES(mutex_);
  // Folds `event` into the bytes; whether it is the engine's count of them
  // (Uploading, Unsent), which goes out as a progress event (now, or held
  // back) and not itself.
  bool countBytes(const SyncEvent& event) REQUIRES(mutex_);
  void publishProgress(Clock::time_point now) REQUIRES(mutex_);

  const std::string stateDir_;
  const std::shared_ptr<SenderEvents> events_;
  const std::function<Clock::time_point()> now_;
  mutable Mutex mutex_;
  std::string who_ GUARDED_BY(mutex_);
  std::optional<double> pausedSince_ GUARDED_BY(mutex_);
  std::optional<std::string> offline_ GUARDED_BY(mutex_);
  std::optional<std::string> held_ GUARDED_BY(mutex_);
  std::optional<std::vector<FolderInfo>> folders_ GUARDED_BY(mutex_);
  std::set<std::string> missing_ GUARDED_BY(mutex_);
  ByteProgress bytes_ GUARDED_BY(mutex_);
  std::optional<Clock::time_point> progressAt_ GUARDED_BY(mutex_);  // when the last progress event went out
  bool progressHeld_ GUARDED_BY(mutex_) = false;     // a change since then is not out yet
};

}  // namespace quorvel
