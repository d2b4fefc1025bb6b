#pragma once
// SenderActivity: what the process that sends is doing, told to whoever
// follows it (`quorvel-sync events`, the app while the daemon sends). Every
// part of the sender reports here — the engine's events (through the engine
// Session makes), the loop's network holds, a pause, the folder list — and
// it publishes them as SenderEvents, adding what follows from them: offline
// when a pass fails for want of the service and online when one ends again,
// a folder found missing, added, removed or waiting. It keeps what a new
// follower must know first (SenderEvent::Hello), and for `status` the
// progress of the latest pass and when the loop tries the service again.
//
// Thread safety: a monitor; every method may be called from any thread.
// Nothing is called out while its lock is held but the publisher, which
// never calls back.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/SyncReport.h"
#include "loop/NetworkSignal.h"
#include "setup/SenderEvent.h"
#include "setup/SenderEvents.h"
#include "state/Records.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class SenderActivity {
 public:
  explicit SenderActivity(std::string stateDir, std::shared_ptr<SenderEvents> events = nullptr);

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
  };
  Now now() const EXCLUDES(mutex_);

  // The events from now on, what the sender is doing now (its Hello) first.
  std::shared_ptr<SenderEvents::Subscription> follow() EXCLUDES(mutex_);

 private:
  void publish(SenderEvent::Value value) REQUIRES(mutex_);
  SenderEvent::Hello hello() const REQUIRES(mutex_);
  void count(const SyncEvent& event) REQUIRES(mutex_);

  const std::string stateDir_;
  const std::shared_ptr<SenderEvents> events_;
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
};

}  // namespace quorvel
