#include "WatchedFolders.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "Log.h"
#include "Texts.h"
#include "support/ByteCount.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace quorvel {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// A folder flagged by a pass stays flagged until a pass reads it again unflagged.
std::vector<std::string> flaggedAfter(const std::vector<std::string>& flagged, const SyncReport& report,
                                      const std::vector<std::string>& flaggedNow) {
  // With flagged A and B, scanned A and C, and C flagged now: A was read without trouble and goes,
  // B was not read and stays, C is appended. The result is B, C, with older entries first.
  const std::set<std::string> scanned(report.scannedFolders.begin(), report.scannedFolders.end());
  const std::set<std::string> now(flaggedNow.begin(), flaggedNow.end());
  std::vector<std::string> list;
  for (const auto& folder : flagged) {
    if (!scanned.contains(folder) || now.contains(folder)) list.push_back(folder);
  }
  for (const auto& folder : flaggedNow) {
    if (!contains(list, folder)) list.push_back(folder);
  }
  return list;
}

}  // namespace

WatchedFolders::WatchedFolders(std::shared_ptr<StateStore> store, FirstRunGuard firstRun, ActivityList& activity,
                               Links links, QObject* parent)
    : Published(parent), store_(std::move(store)), firstRun_(firstRun), activity_(activity), links_(std::move(links)) {
  // Fills the lists from the store at once, so they are usable before a first pass or census.
  refresh();
}

WatchedFolders::~WatchedFolders() {
  // Cancel all first, then wait: the tasks end sooner together.
  cancelTasks();
  // Released here, while the other members still exist, because the tasks' code holds a pointer to
  // this object.
  intakes_.clear();
  drops_.clear();
}

void WatchedFolders::cancelTasks() {
  // Only asks the tasks to stop; they stay in their containers until the destructor or their
  // normal end removes them.
  for (const auto& [path, task] : intakes_) task->cancel();
  for (const auto& task : drops_) task->cancel();
}

void WatchedFolders::add(const std::vector<std::string>& paths) {
  for (const auto& given : paths) {
    // The lists hold canonical paths, so comparing the given spelling would miss a folder that is
    // already there.
    const std::string path = StateStore::canonicalFolder(given);
    if (contains(folders_, path) || contains(counting_, path)) continue;
    std::optional<std::string> overlapping;
    try {
      overlapping = store_->overlappingFolder(path);
    } catch (const SyncError& error) {
      // A failed check does not stop the adding: the census can still answer that the folder
      // overlaps another one.
      Log::info("overlap not checked: " + error.description());
    }
    if (overlapping) {
      activity_.note(Texts::overlaps(shortPath(path), shortPath(*overlapping)), true);
      continue;
    }
    auto counting = counting_;
    counting.push_back(path);
    // Published before the census starts, so a second request for the same path, even later in
    // this same call, is skipped by the test above.
    update(counting_, counting);
    intake(path);
  }
}

void WatchedFolders::intake(const std::string& path) {
  // The store and the guard are captured by value, so the counting does not read this object's
  // members from the background thread.
  intakes_[path] = std::make_shared<BackgroundTask>(
      "app.quorvel.census", [this, store = store_, guard = firstRun_, path](std::stop_token stop) {
        try {
          const FolderIntake::Outcome outcome = FolderIntake::add(path, *store, guard, stop);
          onMain([this, path, outcome] { intakeEnded(path, [this, path, outcome] { intakeOutcome(path, outcome); }); });
        } catch (const Cancelled&) {
          // The app is ending: nothing to report.
        } catch (const std::exception& error) {
          onMain([this, path, text = Texts::describe(error)] {
            intakeEnded(path, [this, text] { activity_.note(text, true); });
          });
        }
      });
}

void WatchedFolders::intakeOutcome(const std::string& path, const FolderIntake::Outcome& outcome) {
  using Kind = FolderIntake::Outcome::Kind;
  switch (outcome.kind) {
    case Kind::started:
      activity_.note(Texts::watching(shortPath(path)), false);
      break;
    case Kind::needsConfirmation: {
      activity_.note(
          Texts::waitsForConfirmation(shortPath(path), outcome.count.files, Texts::byteSize(outcome.count.bytes)), false);
      Log::info("folder waits for confirmation: " + counted(outcome.count.files, "file", "files") + ", " +
                byteCount(outcome.count.bytes));
      break;
    }
    case Kind::accessDenied:
      if (!contains(denied_, path)) {
        auto denied = denied_;
        denied.push_back(path);
        update(denied_, denied);
      }
      activity_.note(Texts::accessDenied(shortPath(path)), true);
      break;
    case Kind::missing:
      activity_.note(Texts::noSuchFolder(shortPath(path)), true);
      break;
    case Kind::notAFolder:
      activity_.note(Texts::notAFolder(shortPath(path)), true);
      break;
    case Kind::alreadyWatched:
      // Added meanwhile by another program: the refreshed list shows it.
      Log::info(path + ": already watched");
      break;
    case Kind::overlapping:
      activity_.note(Texts::overlaps(shortPath(path), shortPath(outcome.other)), true);
      break;
  }
}

// Common end of a census, on success and on error. The path leaves counting_ only after refresh(),
// so an added folder is not absent from both lists in between. The task is erased last; path
// belongs to the queued call, not to the task, and so outlives it.
void WatchedFolders::intakeEnded(const std::string& path, const std::function<void()>& outcome) {
  outcome();
  refresh();
  links_.restart();
  auto counting = counting_;
  std::erase(counting, path);
  update(counting_, counting);
  intakes_.erase(path);
}

void WatchedFolders::confirm(const std::string& given, bool fromNowOn) {
  const std::string path = StateStore::canonicalFolder(given);
  try {
    // "From now on" passes the current time in seconds as the limit; otherwise no limit is passed.
    // If the store refuses, the lists and the loop are left as they were.
    store_->approveFolder(path, fromNowOn ? std::optional(nowSeconds()) : std::nullopt);
  } catch (const SyncError& error) {
    return activity_.note(Texts::describe(error), true);
  }
  activity_.note(fromNowOn ? Texts::watchingFromNowOn(shortPath(path)) : Texts::watching(shortPath(path)), false);
  refresh();
  links_.restart();
}

void WatchedFolders::remove(const std::string& given) {
  const std::string path = StateStore::canonicalFolder(given);
  try {
    store_->removeFolder(path);
  } catch (const SyncError& error) {
    Log::info(path + ": not removed: " + error.description());
  }
  // Besides the list itself, this drops the removed folder's denied and missing flags.
  refresh();
  activity_.note(Texts::noLongerWatching(shortPath(path)), false);
  links_.restart();
}

void WatchedFolders::refresh() {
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
  // folders_ must be updated before the filter below, which reads it to decide which flags still
  // belong to a watched folder.
  update(folders_, folders);
  update(awaiting_, awaiting);
  const auto watchedOnly = [&](std::vector<std::string> list) {
    std::erase_if(list, [&](const std::string& folder) { return !contains(folders_, folder); });
    return list;
  };
  update(denied_, watchedOnly(denied_));
  update(missing_, watchedOnly(missing_));
}

void WatchedFolders::passRead(const SyncReport& report) {
  // Taken before the update, so that only folders newly denied get a line; a folder that stays
  // denied pass after pass is not noted again. Missing folders are flagged without a line.
  const std::set<std::string> before(denied_.begin(), denied_.end());
  update(denied_, flaggedAfter(denied_, report, report.deniedFolders));
  for (const auto& folder : report.deniedFolders) {
    if (!before.contains(folder)) activity_.note(Texts::accessDenied(shortPath(folder)), true);
  }
  update(missing_, flaggedAfter(missing_, report, report.missingFolders));
}

void WatchedFolders::drop(const std::vector<std::string>& paths) {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  for (const auto& path : paths) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) folders.push_back(path);
    else files.push_back(path);
  }
  if (!folders.empty()) add(folders);
  if (files.empty()) return;
  if (links_.sendElsewhere && links_.sendElsewhere(files)) return;
  if (const auto sender = links_.dropSender()) send(files, *sender);
}

void WatchedFolders::send(const std::vector<std::string>& files, const DropSender& sender) {
  // A new drop does not cancel the one before: both finish.
  std::erase_if(drops_, [](const auto& task) { return task->finished(); });
  drops_.push_back(std::make_shared<BackgroundTask>(
      "app.quorvel.drop", [this, engine = sender.engine, lock = sender.lock, files](std::stop_token stop) {
        try {
          const SyncReport report = engine->sendFiles(files, stop);
          if (report.sent + report.alreadyThere + report.failed == 0) {
            onMain([this] { activity_.note(Texts::nothingToSend(), true); });
          }
        } catch (const Cancelled&) {
          Log::info("sending dropped files stopped");
        } catch (const std::exception& error) {
          onMain([this, text = Texts::describe(error)] { activity_.note(text, true); });
        }
      }));
}

void WatchedFolders::showInFiles(const std::string& path) const {
  // Opens the folder around the path; a path without a parent is opened itself.
  const std::string folder = parentPath(path).empty() ? path : parentPath(path);
  links_.openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

}  // namespace quorvel
