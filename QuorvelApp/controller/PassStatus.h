#pragma once
// PassStatus: what the panel shows of the passes, kept from the engine's
// events — the running pass's counts (sent, already there, deleted before),
// the status line while it reads and sends, when the last pass ended, how many
// files the library refused, how many wait to be sent, and how many wait to
// download from a cloud. Between events a timer keeps "what is left to send"
// current. The results of a pass, finished or stopped early (a pause, a
// folder removed, a network hold, a failure), become lines of the activity
// list and an announcement, each file once; the folders a finished pass
// found denied or not there are flagged.

#include <QDateTime>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ActivityList.h"
#include "Announcer.h"
#include "Phase.h"
#include "Published.h"
#include "WatchedFolders.h"
#include "engine/SyncEngine.h"
#include "state/StateStore.h"

namespace quorvel {

class PassStatus : public Published {
  Q_OBJECT

 public:
  // Where the status line rests between passes.
  enum class Resting {
    paused,     // by hand or by low power
    idle,       // connected
    untouched,  // no account: signed out or connecting, which the connection shows
  };
  // The status line, which the connection and the loop's start set too.
  struct StatusLine {
    std::function<const Phase&()> phase;
    std::function<void(Phase)> show;
    std::function<Resting()> resting;
  };

  PassStatus(std::shared_ptr<StateStore> store, StatusLine status, ActivityList& activity, Announcer& announcer,
             WatchedFolders& folders, int refreshEveryMs, QObject* parent = nullptr);

  const std::optional<QDateTime>& lastPass() const { return lastPass_; }
  int64_t passSent() const { return passSent_; }
  int64_t passAlreadyThere() const { return passAlreadyThere_; }
  int64_t passDeletedThere() const { return passDeletedThere_; }
  int64_t refusedCount() const { return refusedCount_; }
  // Contents that wait to be sent, as last counted (what Paused and Offline show).
  int64_t waiting() const { return waiting_; }
  int64_t downloadingFromCloud() const { return downloadingFromCloud_; }
  int64_t downloadsDeferred() const { return downloadsDeferred_; }

  // One event of the engine, on the main thread.
  void handle(const SyncEvent& event);
  // Reads how many files the library refused and how many wait to be sent
  // (at start, and when sending stops).
  void recount();
  // Offers the refused files again at the next pass.
  void retryRefused();
  // The loop has stopped: what is left is no longer refreshed.
  void stopRefreshing() { refreshTimer_.stop(); }

 private:
  friend class ControllerPreview;

  void passStarted();
  void reading(const SyncEvent::Reading& reading);
  void sending();
  void passFinished(const SyncReport& report);
  void passStopped(const SyncReport& report);
  void passFailed(const SyncError& error);
  void dropFinished(const SyncReport& report);
  void refreshLeft();
  // Reads the counts: updates refusedCount_ and waiting_, and returns the pending contents.
  int64_t readCounts();
  // The phase of a running pass: reading, or sending `pending` contents, or idle when done.
  void showProgress(int64_t pending);
  void noteResults(const SyncReport& report);

  std::shared_ptr<StateStore> store_;
  StatusLine status_;
  ActivityList& activity_;
  Announcer& announcer_;
  WatchedFolders& folders_;
  std::optional<QDateTime> lastPass_;
  int64_t passSent_ = 0;
  int64_t passAlreadyThere_ = 0;
  int64_t passDeletedThere_ = 0;
  int64_t refusedCount_ = 0;
  int64_t waiting_ = 0;
  int64_t downloadingFromCloud_ = 0;
  int64_t downloadsDeferred_ = 0;
  bool passRunning_ = false;
  bool sendingInPass_ = false;                // this pass has begun sending, maybe while still reading
  std::optional<Phase::Reading> readingNow_;  // the folders' reading while it goes on
  QTimer refreshTimer_;
};

}  // namespace quorvel
