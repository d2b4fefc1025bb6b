// SyncController: adding, confirming and removing folders, and dropped files.
#include <QFileInfo>

#include <filesystem>

#include "Log.h"
#include "SyncController.h"
#include "Texts.h"
#include "folders/FolderIntake.h"
#include "support/ByteCount.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/Paths.h"

namespace quorvel {

namespace {

// Keeps the list of watched folders and sends files dropped on the app. addFolders starts one
// background intake for each new path; its outcome returns through onMain to intakeEnded, which
// reports it, reloads the lists and calls restart. confirmFolder and removeFolder change the store
// directly, then refresh and restart the same way. A drop is split into folders, which go to
// addFolders, and files, which sendDropped sends under the run lock. The store is the source:
// folders_ and awaiting_ are copies that refreshFolders replaces.
bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

void SyncController::addFolders(const std::vector<std::string>& paths) {
  for (const auto& given : paths) {
    const std::string path = StateStore::canonicalFolder(given);
    // A path still being counted is skipped too: a second intake would replace the first task
    // under the same key in intakeTasks_.
    if (contains(folders_, path) || contains(counting_, path)) continue;
    std::optional<std::string> overlapping;
    try {
      overlapping = store_->overlappingFolder(path);
    } catch (const SyncError& error) {
      Log::info("overlap not checked: " + error.description());
    }
    if (overlapping) {
      note(Texts::overlaps(shortPath(path), shortPath(*overlapping)), true);
      continue;
    }
    auto counting = counting_;
    counting.push_back(path);
    // Updated before the intake starts, so the same folder given twice in one call is taken once.
    update(counting_, counting);
    intake(path);
  }
}

void SyncController::intake(const std::string& path) {
  // Copied on the calling thread, so the task does not read these members from its own.
  auto store = store_;
  const FirstRunGuard guard = firstRun_;
  intakeTasks_[path] = std::make_shared<BackgroundTask>("app.quorvel.census", [this, store, guard, path](std::stop_token stop) {
    try {
      const FolderIntake::Outcome outcome = FolderIntake::add(path, *store, guard, stop);
      onMain([this, path, outcome] {
        intakeEnded(path, [this, path, outcome] {
          switch (outcome.kind) {
            case FolderIntake::Outcome::Kind::started:
              note(Texts::watching(shortPath(path)), false);
              break;
            // The folder is not approved yet: it shows in awaiting_ until confirmFolder approves
            // it.
            case FolderIntake::Outcome::Kind::needsConfirmation: {
              const std::string size = byteCount(outcome.count.bytes);
              note(Texts::waitsForConfirmation(shortPath(path), outcome.count.files, size), false);
              Log::info("folder waits for confirmation: " + std::to_string(outcome.count.files) + " files, " + size);
              break;
            }
            case FolderIntake::Outcome::Kind::accessDenied:
              // An earlier pass may have listed it already. The entry lasts only if the store has
              // the folder, because refreshFolders, called next by intakeEnded, removes the
              // others.
              if (!contains(deniedFolders_, path)) {
                auto denied = deniedFolders_;
                denied.push_back(path);
                update(deniedFolders_, denied);
              }
              note(Texts::accessDenied(shortPath(path)), true);
              break;
          }
        });
      });
    } catch (const Cancelled&) {
      // The app is ending: nothing to report.
    } catch (const std::exception& error) {
      // Turned into text here, since the exception does not outlive this block and the main thread
      // runs the note later.
      const QString text = describe(error);
      onMain([this, path, text] { intakeEnded(path, [this, text] { note(text, true); }); });
    }
  });
}

void SyncController::intakeEnded(const std::string& path, const std::function<void()>& outcome) {
  // Runs first, so that a denied folder it adds goes through the filter in refreshFolders.
  outcome();
  refreshFolders();
  restart();
  auto counting = counting_;
  // Done after refreshFolders, so a folder the store accepted is already in the reloaded lists
  // when it leaves counting_.
  std::erase(counting, path);
  update(counting_, counting);
  intakeTasks_.erase(path);
}

void SyncController::confirmFolder(const std::string& given, bool fromNowOn) {
  const std::string path = StateStore::canonicalFolder(given);
  try {
    // From now on passes the current time with the approval; otherwise no time is given.
    store_->approveFolder(path, fromNowOn ? std::optional(nowSeconds()) : std::nullopt);
  } catch (const SyncError& error) {
    return note(describe(error), true);
  }
  note(fromNowOn ? Texts::watchingFromNowOn(shortPath(path)) : Texts::watching(shortPath(path)), false);
  refreshFolders();
  restart();
}

void SyncController::removeFolder(const std::string& given) {
  const std::string path = StateStore::canonicalFolder(given);
  try {
    store_->removeFolder(path);
  } catch (const SyncError& error) {
    Log::info(path + ": not removed: " + error.description());
  }
  refreshFolders();
  note(Texts::noLongerWatching(shortPath(path)), false);
  restart();
}

void SyncController::refreshFolders() {
  std::vector<std::string> folders;
  std::vector<FolderInfo> awaiting;
  try {
    folders = store_->folders();
  } catch (const SyncError& error) {
    Log::info("folders not read: " + error.description());
  }
  try {
    for (auto& info : store_->folderInfos()) {
      if (!info.approved) awaiting.push_back(std::move(info));
    }
  } catch (const SyncError& error) {
    Log::info("waiting folders not read: " + error.description());
  }
  update(folders_, folders);
  update(awaiting_, awaiting);
  const auto watchedOnly = [&](std::vector<std::string> list) {
    std::erase_if(list, [&](const std::string& folder) { return !contains(folders_, folder); });
    return list;
  };
  // The filter reads folders_, so it must follow the update above. A folder no longer watched
  // loses its denied and missing flags this way.
  update(deniedFolders_, watchedOnly(deniedFolders_));
  update(missingFolders_, watchedOnly(missingFolders_));
}

void SyncController::drop(const std::vector<std::string>& paths) {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  for (const auto& path : paths) {
    std::error_code error;
    // With the error code a path that cannot be examined does not throw; it is treated as a file.
    if (std::filesystem::is_directory(path, error)) folders.push_back(path);
    else files.push_back(path);
  }
  // Folders are added even without a connection; only files need the token.
  if (!folders.empty()) addFolders(folders);
  if (files.empty()) return;
  const auto token = account_ ? readToken() : std::nullopt;
  if (!token) return note(Texts::connectFirst(), true);
  sendDropped(files, *token);
}

void SyncController::sendDropped(const std::vector<std::string>& files, const std::string& token) {
  // A drop sends, so it needs the state folder's run lock like a pass: the
  // loop's when one runs, or one of its own for the time of the drop.
  std::shared_ptr<RunLock> lock = runLock_ ? runLock_ : heldRunLock_.lock();
  if (!lock) {
    lock = std::make_shared<RunLock>(stateDir_, RunLock::appHolder);
    if (!lock->held()) return note(Texts::daemonSending(RunLock::describe(RunLock::holder(stateDir_))), true);
    // Remembered without owning it: the drop tasks hold the lock, so a second drop shares it while
    // the first still runs, and it goes with its last owner.
    heldRunLock_ = lock;
  }
  auto engine = this->engine(token);
  // A new drop does not cancel the one before: both finish.
  std::erase_if(dropTasks_, [](const auto& task) { return task->finished(); });
  // The task captures the lock to keep it held while the files are sent.
  dropTasks_.push_back(std::make_shared<BackgroundTask>("app.quorvel.drop", [this, engine, files, lock](std::stop_token stop) {
    try {
      const SyncReport report = engine->sendFiles(files, stop);
      // Only an empty result is noted here; the counts of a drop are noted by dropFinished.
      if (report.sent + report.alreadyThere + report.alreadySending + report.failed == 0) {
        onMain([this] { note(Texts::nothingToSend(), true); });
      }
    } catch (const Cancelled&) {
      Log::info("sending dropped files stopped");
    } catch (const std::exception& error) {
      const QString text = describe(error);
      onMain([this, text] { note(text, true); });
    }
  }));
}

void SyncController::showInFiles(const std::string& path) {
  // A path without a parent is opened itself.
  const std::string folder = parentPath(path).empty() ? path : parentPath(path);
  openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

}  // namespace quorvel
