#pragma once
// WatchedFolders: the folders the user asked to watch as the panel shows
// them — watched, waiting for the user's confirmation, being counted, denied
// by the system, or not there — and what is dropped on the panel: dropped
// folders are watched, dropped files sent once.
//
// Counting a new folder (its census) and sending dropped files wait, so each
// runs as a BackgroundTask; its outcome comes back queued to the main thread.
// The destructor waits for every task (cancelTasks() asks them to end first).

#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActivityList.h"
#include "BackgroundTask.h"
#include "Published.h"
#include "engine/SyncEngine.h"
#include "folders/FolderIntake.h"
#include "setup/RunLock.h"
#include "state/StateStore.h"

namespace quorvel {

class WatchedFolders : public Published {
  Q_OBJECT

 public:
  // What sends dropped files: an engine, and the state folder's run lock held while it sends.
  struct DropSender {
    std::shared_ptr<SyncEngine> engine;
    std::shared_ptr<RunLock> lock;
  };
  // What the folders ask of the controller.
  struct Links {
    // The watched folders changed: the loop starts again with them.
    std::function<void()> restart;
    // What sends dropped files now; none when nothing here may (the activity list then says why).
    std::function<std::optional<DropSender>()> dropSender;
    std::function<void(const QUrl&)> openUrl;
    // Hands dropped files to the process that sends instead of this app, when one does; false when none does.
    std::function<bool(const std::vector<std::string>& files)> sendElsewhere;
  };

  // Starts with the folders of the state file.
  WatchedFolders(std::shared_ptr<StateStore> store, FirstRunGuard firstRun, ActivityList& activity, Links links,
                 QObject* parent = nullptr);
  ~WatchedFolders() override;

  const std::vector<std::string>& folders() const { return folders_; }
  const std::vector<FolderInfo>& awaiting() const { return awaiting_; }
  const std::vector<std::string>& counting() const { return counting_; }
  const std::vector<std::string>& denied() const { return denied_; }
  // Watched folders that are not there (deleted, or their disk not mounted), as the last passes found.
  const std::vector<std::string>& missing() const { return missing_; }

  void add(const std::vector<std::string>& paths);
  void confirm(const std::string& path, bool fromNowOn);
  void remove(const std::string& path);
  // Reads the watched and the waiting folders from the state file again.
  void refresh();
  // A pass has read folders: those it found denied or not there are flagged until a pass reads them again.
  void passRead(const SyncReport& report);
  // Files and folders dropped on the panel: folders are watched, files sent once.
  void drop(const std::vector<std::string>& paths);
  // The running sends of dropped files, handed over to be stopped.
  std::vector<std::shared_ptr<BackgroundTask>> takeDrops() { return std::exchange(drops_, {}); }
  // Opens the folder that holds `path` in the file manager (the denied-folder notice's button).
  void showInFiles(const std::string& path) const;
  // Asks every task to end, without waiting for it.
  void cancelTasks();

 private:
  friend class ControllerPreview;

  void intake(const std::string& path);
  void intakeEnded(const std::string& path, const std::function<void()>& outcome);
  void intakeOutcome(const std::string& path, const FolderIntake::Outcome& outcome);
  void send(const std::vector<std::string>& files, const DropSender& sender);

  std::shared_ptr<StateStore> store_;
  FirstRunGuard firstRun_;
  ActivityList& activity_;
  Links links_;
  std::vector<std::string> folders_;
  std::vector<FolderInfo> awaiting_;
  std::vector<std::string> counting_;
  std::vector<std::string> denied_;
  std::vector<std::string> missing_;
  std::map<std::string, std::shared_ptr<BackgroundTask>> intakes_;  // censuses of added folders, by folder
  std::vector<std::shared_ptr<BackgroundTask>> drops_;               // running sends of dropped files
};

}  // namespace quorvel
