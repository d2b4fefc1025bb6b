#pragma once
// SenderActivity: what the process that sends is doing, told to whoever
// follows it (`quorvel-sync events`, the app while the daemon sends). Every
// part of the sender reports here — the engine's events (through the engine
// Session makes), the loop's network holds, a pause, the folder list — and
// it publishes them as SenderEvents, adding what follows from them: offline
// when a pass fails for want of the service and online when one ends again,
// a folder found missing, added, removed or waiting. It keeps what a new
// follower must know first (SenderEvent::Hello).
//
// Thread safety: a monitor; every method may be called from any thread.
// Nothing is called out while its lock is held but the publisher, which
// never calls back.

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
  // The sender ends: followers are told and their streams end.
  void stopping() EXCLUDES(mutex_);

  // The events from now on, what the sender is doing now (its Hello) first.
  std::shared_ptr<SenderEvents::Subscription> follow() EXCLUDES(mutex_);

 private:
  void publish(SenderEvent::Value value) REQUIRES(mutex_);

  const std::string stateDir_;
  const std::shared_ptr<SenderEvents> events_;
  mutable Mutex mutex_;
  std::string who_ GUARDED_BY(mutex_);
  std::optional<double> pausedSince_ GUARDED_BY(mutex_);
  std::optional<std::string> offline_ GUARDED_BY(mutex_);
  std::optional<std::string> held_ GUARDED_BY(mutex_);
  std::optional<std::vector<FolderInfo>> folders_ GUARDED_BY(mutex_);
  std::set<std::string> missing_ GUARDED_BY(mutex_);
};

}  // namespace quorvel
