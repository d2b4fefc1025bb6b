#pragma once
// SenderActivity: what the process that sends is doing, told to whoever
// follows it (`quorvel-sync events`, the app while the daemon sends). Every
// part of the sender reports here — the engine's events (through the engine
// Session makes), the loop's network holds, a pause, the folder list — and
// it publishes them as SenderEvents, adding what follows from them: offline
// when a pass fails for want of the service and online when one ends again,
// a folder found missing, added, removed or waiting. It keeps what a new
// follower must know first (SenderEvent::Hello), for `status` the progress
// of the latest pass and when the loop tries the service again, and the
// bytes of the uploads of every call (ByteProgress), which it publishes as
// progress events at most every `progressEvery` while they go, and once more
// before the next other event when the last change was held back.
//
// Thread safety: a monitor; every method may be called from any thread.
// Nothing is called out while its lock is held but the publisher, which
// never calls back.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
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
  // After a failed pass: the loop tries again at `at` (seconds since 1970).
  void nextTry(double at) EXCLUDES(mutex_);
  // The sender ends: followers are told and their streams end.
  void stopping() EXCLUDES(mutex_);

  // The latest pass's progress, from its events; all 0 before any.
  struct PassCounts {
    int64_t read = 0;         // files read (hashed) so far
    int64_t toRead = 0;       // of those the walk found to read
    int64_t sent = 0;         // files sent, or found in the library already
    int64_t toSend = 0;       // of those the pass had to send
    int64_t sentBytes = 0;    // the size of the files sent whole
    int64_t toSendBytes = 0;  // of the files to send
    bool operator==(const PassCounts&) const = default;
  };
  // What the sender is doing now, for `status`: what a new follower is told,
  // the latest pass's progress, and the loop's next try while offline.
  struct Now {
    SenderEvent::Hello hello;
    PassCounts pass;
    std::optional<double> nextTry;  // while offline; seconds since 1970
    ByteProgress::Figures bytes;    // of the uploads now, as progress()
  };
  Now now() const EXCLUDES(mutex_);

  // The events from now on, what the sender is doing now (its Hello) first.
  std::shared_ptr<SenderEvents::Subscription> follow() EXCLUDES(mutex_);

  // The bytes of the uploads now: sent of all to send since the sending
  // began from nothing outstanding, with the rate and the time left.
  ByteProgress::Figures progress() const EXCLUDES(mutex_);

 private:
  void publish(SenderEvent::Value value) REQUIRES(mutex_);
  SenderEvent::Hello hello() const REQUIRES(mutex_);
  void count(const SyncEvent& event) REQUIRES(mutex_);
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
  std::optional<double> nextTry_ GUARDED_BY(mutex_);
  PassCounts pass_ GUARDED_BY(mutex_);
  // Each folder's reading of the latest pass: done and total.
  std::map<std::string, std::pair<int64_t, int64_t>> reading_ GUARDED_BY(mutex_);
  ByteProgress bytes_ GUARDED_BY(mutex_);
  std::optional<Clock::time_point> progressAt_ GUARDED_BY(mutex_);  // when the last progress event went out
  bool progressHeld_ GUARDED_BY(mutex_) = false;     // a change since then is not out yet
};

}  // namespace quorvel
