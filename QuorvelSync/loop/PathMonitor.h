#pragma once
// PathMonitor: the network signal on GIO's network monitor (NetworkManager's
// connectivity and metered flag where it runs, netlink otherwise), with the
// names of the interfaces that are up from getifaddrs. It runs its own GLib
// main context on a thread of its own ("app.quorvel.network").
//
// PathState holds the rule that turns path updates into nudges, apart from
// any real network so that it can be fed snapshots.

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "loop/NetworkSignal.h"
#include "support/ThreadSafety.h"

namespace quorvel {

struct PathSnapshot {
  bool usable = false;                 // a network is available (full internet access or not)
  std::vector<std::string> interfaces;  // sorted
  NetworkConditions conditions;
  bool operator==(const PathSnapshot&) const = default;
};

class PathState {
 public:
  // Records a path update; true when the loop should be nudged: the update is
  // a change from the previous one (the first never is) and the path is usable.
  bool update(PathSnapshot snapshot) EXCLUDES(lock_);
  // The conditions of the last update, if any came.
  std::optional<NetworkConditions> conditions() const EXCLUDES(lock_);
  // Waits up to 40 looks 50 ms apart for a first update; `open` when none came.
  NetworkConditions awaitConditions(const std::stop_token& stop, int looks = 40, double every = 0.05) const;

 private:
  mutable Mutex lock_;
  std::optional<PathSnapshot> last_ GUARDED_BY(lock_);
};

class PathMonitor : public NetworkSignal {
 public:
  PathMonitor();
  ~PathMonitor() override;

  void start(std::function<void()> onChange) EXCLUDES(mutex_) override;
  void stop() EXCLUDES(mutex_) override;
  NetworkConditions conditions(std::stop_token stop) override;

  static constexpr const char* queueLabel = "app.quorvel.network";

 private:
  void run(std::function<void()> onChange) EXCLUDES(mutex_);

  PathState state_;
  std::thread thread_;
  Mutex mutex_;
  void* loop_ GUARDED_BY(mutex_) = nullptr;  // the GMainLoop of the monitor's thread
  bool stopped_ GUARDED_BY(mutex_) = false;
};

// The names of the interfaces that are up and running, loopback aside, sorted.
std::vector<std::string> upInterfaces();

}  // namespace quorvel
