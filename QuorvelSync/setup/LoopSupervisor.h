#pragma once
// LoopSupervisor: keeps a sync loop running over the approved folders of a
// session for as long as it is started — the app's and the daemon's one way
// of sending. It holds the state folder's run lock exactly while it may send,
// and meanwhile serves what the sender offers the other processes (its
// SenderEndpoint: their commands, its events). It watches the state folder
// all along (StateFolderWatch): it replaces the loop when the folder list
// changes, whichever process changed it (foldersChanged() says so at once for
// a change made in this process), and tells the listener of such changes and
// of the settings' even while not started. It runs no loop while held
// (hold(): paused) though it keeps the lock, starts it again a moment after
// it ended by a fault, and when the service signs this computer out it
// forgets the device key, lets the run lock go and says so
// (Listener::signedOut).
//
// Threads: the loop runs on the supervisor's own thread. start(), stop() and
// foldersChanged() may be called from any thread and never wait; wait() and
// the destructor wait for the loop to end. A start after a stop runs its loop
// only once the stopped one has ended, so two loops never send together. The
// listener is called on the supervisor's thread, and only for the current
// start: what a stopped loop reports late is dropped.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "loop/NetworkSignal.h"
#include "loop/SyncLoop.h"
#include "setup/RunLock.h"
#include "setup/SenderCommands.h"
#include "setup/SenderEndpoint.h"
#include "setup/StateFolderWatch.h"
#include "setup/Session.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class LoopSupervisor {
 public:
  struct Setup {
    std::string who;  // the run lock's holder: RunLock::appHolder or daemonHolder
    SyncLoop::Timing timing;  // the intervals the preferences leave unset (see timingFrom)
    std::function<std::shared_ptr<NetworkSignal>()> network;  // none: a PathMonitor per loop
    double restartAfter = 2;  // after a loop ended by a fault
  };
  struct Listener {
    std::function<void(std::optional<NetworkHold>)> networkHold;
    // The folder list changed, in this process or another (the state
    // folder's watch saw it): whether started or not, from the watch's thread.
    std::function<void()> folderListChanged;
    // The service signed this computer out: the key is forgotten, the lock let go, the supervisor stopped.
    std::function<void()> signedOut;
    // The settings file changed, here or elsewhere, whether started or not.
    // The upload limit already holds; the rest is the listener's to read.
    std::function<void()> settingsChanged{};
  };

  LoopSupervisor(Session& session, Setup setup, Listener listener);
  ~LoopSupervisor();
  LoopSupervisor(const LoopSupervisor&) = delete;
  LoopSupervisor& operator=(const LoopSupervisor&) = delete;

  enum class Started { yes, sendingElsewhere };
  // Starts sending with `engine` (made with `token`), unless another process
  // holds the run lock; on metered networks too unless the preferences say
  // to pause there. A start while started replaces the loop.
  Started start(std::shared_ptr<SyncEngine> engine, const std::string& token) EXCLUDES(mutex_);
  // Stops sending; the loop ends soon after, and the run lock is let go then.
  void stop() EXCLUDES(mutex_);
  // Waits until the loop of the last start has ended.
  void wait() EXCLUDES(mutex_);
  // Paused since a time (seconds since 1970): the loop stops within a moment
  // and none runs until resumed (none), while the run lock is kept, so that
  // the paused sender stays the one the others ask. Applies to later starts too.
  void hold(std::optional<double> pausedSince) EXCLUDES(mutex_);
  // The folder list changed: the loop is replaced by one over the new list.
  void foldersChanged() EXCLUDES(mutex_);
  bool started() const EXCLUDES(mutex_);
  // `base` with the intervals the preferences set laid over it
  // (rescanInterval, quietPeriod, sharePollInterval): what each start runs with.
  static SyncLoop::Timing timingFrom(const Preferences& preferences, SyncLoop::Timing base);
  // The commands this process answers for the others while it may send; none otherwise.
  std::shared_ptr<const SenderCommands> commands() const EXCLUDES(mutex_);

 private:
  // The loop running now, for the commands answered for the others to ask
  // it for a pass (SyncLoop::sendDue); shared with them, since they may be
  // held a moment longer than the supervisor lives.
  class RunningLoop {
   public:
    void sendDue() EXCLUDES(mutex_);
    // Names `loop` as the one running, for as long as the guard lives.
    class Guard {
     public:
      Guard(RunningLoop& running, SyncLoop& loop);
      ~Guard();
      Guard(const Guard&) = delete;
      Guard& operator=(const Guard&) = delete;

     private:
      RunningLoop& running_;
    };

   private:
    Mutex mutex_;
    SyncLoop* loop_ GUARDED_BY(mutex_) = nullptr;
  };

  // Changes of the folder list and the end of a loop, which the supervisor's
  // thread waits for. Shared with the commands answered for the others, which
  // may be held a moment longer than the supervisor lives.
  class Wakeups {
   public:
    void folderListChanged() EXCLUDES(mutex_);
    void settingsChanged() EXCLUDES(mutex_);
    void loopEnded() EXCLUDES(mutex_);
    void holdChanged() EXCLUDES(mutex_);
    struct Seen {
      uint64_t changes = 0;
      uint64_t settings = 0;
      uint64_t endedLoops = 0;
      uint64_t holds = 0;
    };
    Seen now() const EXCLUDES(mutex_);
    // Waits until something differs from `seen`, at most `seconds` (none: no limit). False when stopped.
    bool waitPast(const Seen& seen, std::optional<double> seconds, const std::stop_token& stop) EXCLUDES(mutex_);

   private:
    mutable Mutex mutex_;
    std::condition_variable_any changed_;
    Seen seen_ GUARDED_BY(mutex_);
  };

  // What one start runs with.
  struct Run {
    uint64_t generation;
    std::shared_ptr<SyncEngine> engine;
    bool allowRestricted;
    std::shared_ptr<RunLock> lock;
    SyncLoop::Timing timing;
  };
  // How one loop ended.
  enum class LoopEnd { stopped, folderListChanged, held, fault, signedOut };
  void supervise(const Run& run, const std::stop_token& stop);
  // Runs one loop over `folders` until it ends, `stop`, or the list changes.
  LoopEnd runLoop(const Run& run, const std::vector<std::string>& folders, Wakeups::Seen& seen,
                  const std::stop_token& stop);
  // Waits for a change of the folder list or the settings, a pause or the end of the loop.
  void waitForWakeup(Wakeups::Seen& seen, std::optional<double> seconds, const std::stop_token& stop);
  std::optional<std::vector<std::string>> readFolders() const;
  // Calls the listener when `run` is still the current start.
  void tell(const Run& run, const std::function<void()>& call) const EXCLUDES(mutex_);
  // The service signed out: forget the key, answer no more commands.
  void signOut(const Run& run) EXCLUDES(mutex_);
  bool held() const EXCLUDES(mutex_);
  // At the end of a start's thread: the others are no longer served unless a newer start sends.
  void stopServing() EXCLUDES(mutex_);
  // The state folder's watch, or a notice over the control socket, saw a change.
  void folderListChangedSomewhere();
  void settingsChangedSomewhere();

  Session& session_;
  const Setup setup_;
  const Listener listener_;
  const std::shared_ptr<Wakeups> wakeups_ = std::make_shared<Wakeups>();
  const std::shared_ptr<RunningLoop> running_ = std::make_shared<RunningLoop>();

  // Served from the supervisor's threads only, one after the other.
  std::unique_ptr<SenderEndpoint> endpoint_;
  // Watching from construction to destruction, sending or not.
  std::unique_ptr<StateFolderWatch> watch_;

  mutable Mutex mutex_;
  uint64_t generation_ GUARDED_BY(mutex_) = 0;  // of the current start; 0 when stopped
  std::optional<double> pausedSince_ GUARDED_BY(mutex_);
  uint64_t starts_ GUARDED_BY(mutex_) = 0;
  std::shared_ptr<const SenderCommands> commands_ GUARDED_BY(mutex_);
  std::jthread thread_ GUARDED_BY(mutex_);
};

}  // namespace quorvel
