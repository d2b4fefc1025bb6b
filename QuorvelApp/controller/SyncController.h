#pragma once
// SyncController: the one object of the app that owns the sync library's
// objects — the state store, the token store, the engine and the loop. It
// reads the preferences, opens the state file, decides on every change
// whether the loop runs, and publishes what the tray icon and the panel show.
// Observers connect to changed() and re-read the whole state.
//
// It composes the parts the panel shows, each published on its own and
// re-published here: the activity list (ActivityList), the announcements of
// photos sent (Announcer), what holds sending back (SendingHolds), the
// watched folders and drops (WatchedFolders), and the passes' progress
// (PassStatus). What stays here is the lifecycle — the start, the loop's
// start and stop, the engine, the run lock (SyncController.cpp) — the
// connection (SyncControllerConnection.cpp), with the phase and the account
// they decide, and, while another process sends, following it
// (SyncControllerFollow.cpp).
//
// The state folder, the token store, the service, the engine and the run
// lock come from the Session the command-line tool also runs on; the loop is
// the LoopSupervisor's, as in the daemon.
//
// Threads: every published property and every operation belongs to the Qt
// main thread. Work that waits (the connection check, the device login, a
// folder census, a drop) runs as a BackgroundTask, the loop on the
// supervisor's thread; their results and the engine's events come back
// queued to the main thread, in order. What the supervisor reports for a
// start that was since stopped is recognised by `loopGeneration_` and
// ignored. The destructor cancels every task and waits for it, so no queued
// call can outlive the controller.

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActivityList.h"
#include "Announcer.h"
#include "BackgroundTask.h"
#include "LoginItem.h"
#include "PassStatus.h"
#include "Phase.h"
#include "PowerState.h"
#include "Published.h"
#include "SendingHolds.h"
#include "WatchedFolders.h"
#include "setup/LoopSupervisor.h"
#include "setup/Session.h"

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
  Announcer::Notify notify;                                 // none: the desktop's notifications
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

class SyncController : public Published {
  Q_OBJECT

 public:
  explicit SyncController(ControllerSetup setup, QObject* parent = nullptr);
  ~SyncController() override;

  // --- Published state ---
  const Phase& phase() const { return phase_; }
  const std::optional<std::string>& account() const { return account_; }
  const std::deque<Activity>& activity() const { return activity_->lines(); }
  const std::vector<std::string>& folders() const { return folders_->folders(); }
  const std::vector<FolderInfo>& awaiting() const { return folders_->awaiting(); }
  const std::vector<std::string>& counting() const { return folders_->counting(); }
  const std::vector<std::string>& deniedFolders() const { return folders_->denied(); }
  // Watched folders that are not there (deleted, or their disk not mounted), as the last passes found.
  const std::vector<std::string>& missingFolders() const { return folders_->missing(); }
  // The seconds between two looks at `folder` when it lies on a network
  // share (its changes from elsewhere reach no watch); none when watched alone.
  std::optional<double> sharePollSeconds(const std::string& folder) const;
  const std::optional<QDateTime>& lastPass() const { return passes_->lastPass(); }
  int64_t passSent() const { return passes_->passSent(); }
  int64_t passAlreadyThere() const { return passes_->passAlreadyThere(); }
  int64_t passDeletedThere() const { return passes_->passDeletedThere(); }
  int64_t downloadingFromCloud() const { return passes_->downloadingFromCloud(); }
  int64_t downloadsDeferred() const { return passes_->downloadsDeferred(); }
  int64_t refusedCount() const { return passes_->refusedCount(); }
  // Contents that wait to be sent, as last counted.
  int64_t waiting() const { return passes_->waiting(); }
  bool batteryPaused() const { return holds_->batteryPaused(); }
  bool userPaused() const { return holds_->userPaused(); }
  bool pauseOnBattery() const { return holds_->pauseOnBattery(); }
  bool pauseOnMetered() const { return holds_->pauseOnMetered(); }
  const std::optional<NetworkHold>& networkHold() const { return holds_->networkHold(); }
  // Sending waits for the network (metered), and neither a pause nor the power holds it.
  bool isHeldByNetwork() const { return holds_->isHeldByNetwork(); }
  bool launchAtLogin() const { return launchAtLogin_; }
  // The upload limit this app's uploads keep to (also as the tool or a
  // daemon set it since), and the rate it sets now: none without a limit.
  UploadLimit uploadLimit() const { return session_->uploadLimit(); }
  std::optional<int64_t> uploadRate() const { return session_->uploadRate(); }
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
  const std::string& api() const { return api_; }
  // The commands the tool hands to this app while it sends (with the loop's
  // engine); none while it does not. Called from any thread.
  std::shared_ptr<const SenderCommands> senderCommands() const;
  const std::string& stateDir() const { return stateDir_; }
  StateStore& store() { return *store_; }
  Preferences& preferences() { return preferences_; }
  bool loopRunning() const;
  // How many connection checks begun by start() have had their answer (what
  // follows from one is shown by then).
  int connectionChecksAnswered() const { return connectionChecksAnswered_; }
  // Whether a device key for the service can be read (the computer was connected).
  bool hasToken() { return readToken().has_value(); }

  // --- Activity and pass events ---
  void note(const QString& text, bool error) { activity_->note(text, error); }
  // One event of the engine, on the main thread.
  void handle(const SyncEvent& event) { passes_->handle(event); }
  // A path with the home folder written "~".
  static std::string shortPath(const std::string& path);

  // --- Folders ---
  void addFolders(const std::vector<std::string>& paths) { folders_->add(paths); }
  void confirmFolder(const std::string& path, bool fromNowOn) { folders_->confirm(path, fromNowOn); }
  void removeFolder(const std::string& path) { folders_->remove(path); }
  // Files and folders dropped on the panel: folders are watched, files sent once.
  void drop(const std::vector<std::string>& paths) { folders_->drop(paths); }
  // Opens the folder that holds `path` in the file manager (the denied-folder notice's button).
  void showInFiles(const std::string& path) const { folders_->showInFiles(path); }
  // Opens `folder` itself in the file manager (a click on its row in the panel).
  void openFolder(const std::string& folder) const { openUrl(QUrl::fromLocalFile(QString::fromStdString(folder))); }

  // --- Connection ---
  void connect();
  void cancelConnect();
  void disconnect();
  void openWeb();
  // Opens the approval page of a running connection again (web addresses only).
  void openConnectPage();

  // --- Power, pause, start at login, refused files ---
  void checkPower();
  void setUserPaused(bool paused);
  void setPauseOnBattery(bool on);
  void setPauseOnMetered(bool on);
  void setLaunchAtLogin(bool on);
  void retryRefused();
  // The tool changed the settings file while this app sends nothing (paused,
  // say): the upload limit and the pauses hold as it says.
  void takeSettingsFile();
  // Kept in the preferences; in force for the uploads running now within a
  // second, here or in the daemon that sends instead of this app.
  void setUploadLimit(const UploadLimit& limit);

 private:
  friend class ControllerPreview;

  void setPhase(Phase phase) { update(phase_, std::move(phase)); }
  PassStatus::Resting resting() const;
  // Keeps a value learnt from the service: in the preferences, or for this run
  // only when the service address itself was given for this run only.
  void remember(const std::string& key, const std::string& value);
  void openUrl(const QUrl& url) const;
  void makeParts();
  void makeSupervisor();

  // Lifecycle.
  std::optional<std::string> readToken();
  void startLoop(const std::string& token);
  // The folder list changed here: the running loop is replaced, or one started or stopped.
  void foldersChanged();
  // The state folder's watch saw the folder list change (here or in another process).
  void folderListChanged();
  // The service signed this computer out (the supervisor forgot the key).
  void loopSignedOut();
  // Forgets the device key and the account: signed out.
  void forgetDevice();
  void forgetAccount();
  // The engine and the run lock for sending dropped files, or none (said in the activity list).
  std::optional<WatchedFolders::DropSender> dropSender();
  // The settings file changed (the state folder's watch saw it): the pauses
  // hold as it says (the upload limit already does).
  void settingsChangedElsewhere();
  void stopDrops();

  // While another process sends, this app follows its events and shows them
  // as its own; when that sender ends, the app tries to send again itself.
  void followSender();
  void followed(const SenderEvent& event);
  void followEnded();
  // Files dropped while another process sends: that process sends them.
  void sendThere(const std::vector<std::string>& files);

  // Tasks no longer wanted: cancelled (retire) or not, and kept until they have finished.
  void retire(std::shared_ptr<BackgroundTask> task);
  void keepUntilFinished(std::shared_ptr<BackgroundTask> task);

  // Connection.
  void loggedIn(const Me& me);
  void showCode(const DeviceStart& start);
  void runLogin(const DeviceLogin& login, const std::string& name, uint64_t generation, std::stop_token stop);
  void showSavingKey(bool saving);
  void resume();
  void resumed(const std::optional<std::string>& token, const std::optional<Me>& me,
               const std::optional<SyncError>& failure);
  void keyAdopted(const std::string& build, const std::optional<std::string>& failure);

  ControllerSetup setup_;
  Preferences& preferences_;

  // Published here.
  Phase phase_;
  std::optional<std::string> account_;
  bool launchAtLogin_ = false;

  // Internal. The session is made first and let go last; the supervisor sends within it.
  std::unique_ptr<Session> session_;
  std::unique_ptr<LoopSupervisor> supervisor_;
  std::string api_;
  std::string stateDir_;
  std::shared_ptr<StateStore> store_;
  std::optional<QString> stateNotice_;
  LoginItem loginItem_;
  std::shared_ptr<BackgroundTask> loginTask_;
  uint64_t loginGeneration_ = 0;
  std::shared_ptr<BackgroundTask> resumeTask_;
  uint64_t resumeLoginGeneration_ = 0;  // loginGeneration_ when the connection check began
  int connectionChecksAnswered_ = 0;
  std::vector<std::shared_ptr<BackgroundTask>> retiredTasks_;
  std::optional<std::pair<std::string, std::shared_ptr<SyncEngine>>> engine_;
  bool lockRefused_ = false;
  std::shared_ptr<BackgroundTask> followTask_;
  std::atomic<uint64_t> loopGeneration_{0};  // read on the supervisor's thread

  // The parts, made once the state file is open; each later one may use the earlier ones.
  std::unique_ptr<ActivityList> activity_;
  std::unique_ptr<Announcer> announcer_;
  std::unique_ptr<SendingHolds> holds_;
  std::unique_ptr<WatchedFolders> folders_;
  std::unique_ptr<PassStatus> passes_;
};

}  // namespace quorvel
