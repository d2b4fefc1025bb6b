#pragma once
// SyncController: the one object of the app that owns the sync library's
// objects — the state store, the token store, the engine and the loop. It
// reads the preferences, opens the state file, decides on every change
// whether the loop runs, and publishes what the tray icon and the panel show.
// Observers connect to changed() and re-read the whole state.
//
// Threads: every published property and every operation belongs to the Qt
// main thread. Work that waits (the connection check, the device login, a
// folder census, a drop, the loop) runs as a BackgroundTask; its results and
// the engine's events come back queued to the main thread, in order. At most
// one loop works at a time: a new loop task first waits until the stopped
// one has finished, and callbacks of an older loop are recognised by
// `loopGeneration_` and ignored. The destructor cancels every task and waits
// for it, so no queued call can outlive the controller.
//
// The operations are split by concern: lifecycle (SyncController.cpp), pass
// events and announcements (SyncControllerEvents.cpp), folders
// (SyncControllerFolders.cpp), connection (SyncControllerConnection.cpp),
// power, pause and start at login (SyncControllerPower.cpp).

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackgroundTask.h"
#include "LoginItem.h"
#include "NotificationRouter.h"
#include "Phase.h"
#include "PowerState.h"
#include "engine/SyncEngine.h"
#include "loop/NetworkSignal.h"
#include "loop/SyncLoop.h"
#include "service/DeviceLogin.h"
#include "service/TokenStore.h"
#include "setup/Preferences.h"
#include "setup/RunLock.h"
#include "setup/SenderCommands.h"
#include "setup/StateFolder.h"
#include "support/ThreadSafety.h"

namespace quorvel {

// What the controller is given. The defaults are the real computer's; tests
// replace the parts they drive and shorten the intervals.
struct ControllerSetup {
  Preferences preferences;                                  // launch options already laid over
  std::shared_ptr<TokenStore> tokens;                       // none: the shared choice (Secret Service or files)
  std::function<std::shared_ptr<NetworkSignal>()> network;  // none: a PathMonitor per loop
  std::string powerSupplyRoot = PowerState::sysfsRoot;
  std::function<bool()> powerSaver;                         // none: the power profile on the system bus
  std::string autostartDir;                                 // empty: $XDG_CONFIG_HOME/autostart
  std::string launchCommand = "quorvel";                    // what start at login runs
  std::function<void(const QUrl&)> openUrl;                 // none: xdg-open
  std::string machineInfo = "/etc/machine-info";            // where the pretty host name is
  std::string build;                                        // empty: this build's number
  SyncLoop::Timing loopTiming;                              // 600 s rescan, 3 s quiet, 1 s tick
  DeviceLoginTiming loginTiming;
  std::optional<double> settleSeconds;                      // the engine's settle time, when not the standard
  int powerEveryMs = 60'000;
  int progressEveryMs = 1'000;
  int announceAfterMs = 60'000;
  int announceAfterAutomationMs = 3'000;
};

class SyncController : public QObject {
  Q_OBJECT

 public:
  static constexpr size_t activityLimit = 30;

  explicit SyncController(ControllerSetup setup, QObject* parent = nullptr);
  ~SyncController() override;

  // --- Published state ---
  const Phase& phase() const { return phase_; }
  const std::optional<std::string>& account() const { return account_; }
  const std::vector<std::string>& folders() const { return folders_; }
  const std::deque<Activity>& activity() const { return activity_; }
  const std::optional<QDateTime>& lastPass() const { return lastPass_; }
  int64_t passSent() const { return passSent_; }
  int64_t passAlreadyThere() const { return passAlreadyThere_; }
  int64_t passForgotten() const { return passForgotten_; }
  bool batteryPaused() const { return batteryPaused_; }
  bool userPaused() const { return userPaused_; }
  bool pauseOnBattery() const { return pauseOnBattery_; }
  bool pauseOnMetered() const { return pauseOnMetered_; }
  const std::optional<NetworkHold>& networkHold() const { return networkHold_; }
  const std::vector<FolderInfo>& awaiting() const { return awaiting_; }
  const std::vector<std::string>& counting() const { return counting_; }
  const std::vector<std::string>& deniedFolders() const { return deniedFolders_; }
  // Watched folders that are not there (deleted, or their disk not mounted), as the last passes found.
  const std::vector<std::string>& missingFolders() const { return missingFolders_; }
  int64_t downloadingFromCloud() const { return downloadingFromCloud_; }
  int64_t downloadsDeferred() const { return downloadsDeferred_; }
  bool launchAtLogin() const { return launchAtLogin_; }
  int64_t refusedCount() const { return refusedCount_; }
  // The daemon (or another program) holds the state folder's run lock: this app sends nothing.
  bool sendingElsewhere() const { return lockRefused_; }

  // --- Lifecycle ---
  void start();
  void restart();
  void stopLoop();
  std::shared_ptr<SyncEngine> engine(const std::string& token);
  // The web app's origin: the stored one, the built-in one, or the service's host less "api.".
  QUrl webURL() const;
  // The web library: webURL + "app/library/".
  QUrl libraryURL() const;
  // Sending waits for the network (metered), and neither a pause nor the power holds it.
  bool isHeldByNetwork() const { return networkHold_ && !userPaused_ && !batteryPaused_; }
  void note(const QString& text, bool error);
  const std::string& api() const { return api_; }
  // The commands the tool hands to this app while it sends (with the loop's
  // engine); none while it does not. Called from any thread.
  std::shared_ptr<const SenderCommands> senderCommands() const EXCLUDES(senderMutex_);
  const std::string& stateDir() const { return stateDir_; }
  StateStore& store() { return *store_; }
  Preferences& preferences() { return preferences_; }
  bool loopRunning() const { return loopTask_ != nullptr; }
  // Whether a device key for the service can be read (the computer was connected).
  bool hasToken() { return readToken().has_value(); }

  // --- Pass events, activity and announcements ---
  void handle(const SyncEvent& event);
  void refreshLeft();
  // The phase of a running pass: reading, or sending `pending` contents, or idle when done.
  void showProgress(int64_t pending);
  // "Tuesday 3 June" in the user's locale ("Tuesday 3 June 2024" in another year); unchanged when not a day.
  static QString dayName(const std::string& day);
  // The user text of any error.
  static QString describe(const std::exception& error);
  // A path with the home folder written "~".
  static std::string shortPath(const std::string& path);

  // --- Folders ---
  void addFolders(const std::vector<std::string>& paths);
  void confirmFolder(const std::string& path, bool fromNowOn);
  void removeFolder(const std::string& path);
  // Files and folders dropped on the panel: folders are watched, files sent once.
  void drop(const std::vector<std::string>& paths);
  void refreshFolders();
  // Opens the folder that holds `path` in the file manager (the denied-folder notice's button).
  void showInFiles(const std::string& path);

  // --- Connection ---
  void connect();
  void cancelConnect();
  void disconnect();
  void openWeb();

  // --- Power, pause and start at login ---
  void checkPower();
  void setUserPaused(bool paused);
  void setPauseOnBattery(bool on);
  void setPauseOnMetered(bool on);
  void setLaunchAtLogin(bool on);
  void retryRefused();

  // --- For the shell ---
  // Opens the approval page of a running connection again (web addresses only).
  void openConnectPage();
  // The panel-growth test of the growTest launch option: the panel must grow.
  void debugGrow();

  // A state to show without a server: the preview pictures of the panel.
  struct Preview {
    Phase phase{};
    std::optional<std::string> account{};
    std::vector<std::string> folders{};
    std::vector<Activity> activity{};
    std::vector<FolderInfo> awaiting{};
    std::vector<std::string> counting{};
    std::vector<std::string> denied{};
    std::vector<std::string> missing{};
    std::optional<NetworkHold> networkHold{};
    int64_t downloading = 0;
    int64_t deferred = 0;
  };
  // A controller showing `state`: it reads no preference, starts nothing, and
  // keeps its state file and tokens in `scratchFolder`, never the user's.
  static std::unique_ptr<SyncController> preview(const Preview& state, const std::string& scratchFolder);

 signals:
  // Something published changed: re-read the whole state.
  void changed();

 private:
  void setSenderCommands(std::shared_ptr<const SenderCommands> commands) EXCLUDES(senderMutex_);
  template <class T>
  void update(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    emit changed();
  }
  void setPhase(Phase phase) { update(phase_, std::move(phase)); }
  // Keeps a value learnt from the service: in the preferences, or for this run
  // only when the service address itself was given for this run only.
  void remember(const std::string& key, const std::string& value);
  // Runs `work` on the main thread, after what is already queued.
  void onMain(std::function<void()> work);
  void openUrl(const QUrl& url) const;

  // Lifecycle.
  std::optional<std::string> readToken();
  bool takeRunLock();
  void startLoop(const std::string& token, const std::vector<std::string>& folders);
  void loopSignedOut(uint64_t generation);
  // Forgets the device key and the account: signed out.
  void forgetDevice();

  // Events.
  void passStarted();
  void reading(const SyncEvent::Reading& reading);
  void passFinished(const SyncReport& report);
  void passFailed(const SyncError& error);
  void dropFinished(const SyncReport& report);
  void startProgressTimer();
  void stopProgressTimer();
  void noteResults(const SyncReport& report);
  void noteFolderAccess(const SyncReport& report);
  void scheduleAnnouncement();
  void announce();

  // Folders.
  void intake(const std::string& path);
  void intakeEnded(const std::string& path, const std::function<void()>& outcome);
  void sendDropped(const std::vector<std::string>& files, const std::string& token);

  // Tasks no longer wanted: cancelled (retire) or not, and kept until they have finished.
  void retire(std::shared_ptr<BackgroundTask> task);
  void keepUntilFinished(std::shared_ptr<BackgroundTask> task);

  // Connection.
  void loggedIn(const Me& me);
  void showCode(const DeviceStart& start);
  void runLogin(const DeviceLogin& login, const std::string& name, uint64_t generation, std::stop_token stop);
  void showSavingKey(bool saving);
  // The error line of a failed connection, which the next successful one removes.
  void noteConnectionError(const QString& text);
  void forgetConnectionErrors();
  void resume();
  void resumed(const std::optional<std::string>& token, const std::optional<Me>& me,
               const std::optional<SyncError>& failure);
  void keyAdopted(const std::string& build, const std::optional<std::string>& failure);

  ControllerSetup setup_;
  Preferences& preferences_;

  // Published.
  Phase phase_;
  std::optional<std::string> account_;
  std::vector<std::string> folders_;
  std::deque<Activity> activity_;
  std::optional<QDateTime> lastPass_;
  int64_t passSent_ = 0;
  int64_t passAlreadyThere_ = 0;
  int64_t passForgotten_ = 0;
  bool batteryPaused_ = false;
  bool userPaused_ = false;
  bool pauseOnBattery_ = true;
  bool pauseOnMetered_ = true;
  std::optional<NetworkHold> networkHold_;
  std::vector<FolderInfo> awaiting_;
  std::vector<std::string> counting_;
  std::vector<std::string> deniedFolders_;
  std::vector<std::string> missingFolders_;
  int64_t downloadingFromCloud_ = 0;
  int64_t downloadsDeferred_ = 0;
  bool launchAtLogin_ = false;
  int64_t refusedCount_ = 0;

  // Internal.
  std::string api_;
  std::string stateDir_;
  std::shared_ptr<StateStore> store_;
  std::optional<QString> stateNotice_;
  std::shared_ptr<TokenStore> tokens_;
  LoginItem loginItem_;
  NotificationRouter notifications_;
  std::shared_ptr<BackgroundTask> loopTask_;
  std::shared_ptr<BackgroundTask> stoppedTask_;
  std::shared_ptr<BackgroundTask> loginTask_;
  uint64_t loginGeneration_ = 0;
  std::vector<QString> connectionErrors_;  // ids of the activity lines of failed connections
  std::vector<std::shared_ptr<BackgroundTask>> dropTasks_;  // running sends of dropped files
  std::shared_ptr<BackgroundTask> resumeTask_;
  uint64_t resumeLoginGeneration_ = 0;  // loginGeneration_ when the connection check began
  std::map<std::string, std::shared_ptr<BackgroundTask>> intakeTasks_;
  std::vector<std::shared_ptr<BackgroundTask>> retiredTasks_;
  std::optional<std::pair<std::string, std::shared_ptr<SyncEngine>>> engine_;
  mutable Mutex senderMutex_;
  std::shared_ptr<const SenderCommands> senderCommands_ GUARDED_BY(senderMutex_);  // set while the loop runs
  std::shared_ptr<RunLock> runLock_;      // while a loop should run
  std::weak_ptr<RunLock> heldRunLock_;     // the lock as long as any task of ours holds it
  bool lockRefused_ = false;
  bool passRunning_ = false;
  bool sendingInPass_ = false;              // this pass has begun sending, maybe while still reading
  std::optional<Phase::Reading> readingNow_;  // the folders' reading while it goes on
  QTimer powerTimer_;
  QTimer progressTimer_;
  QTimer announceTimer_;
  std::map<std::string, int64_t> toAnnounce_;
  FirstRunGuard firstRun_;
  uint64_t loopGeneration_ = 0;
};

}  // namespace quorvel
