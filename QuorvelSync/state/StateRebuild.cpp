#include "state/StateRebuild.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "state/StateStore.h"
#include "state/Statement.h"
#include "support/Clock.h"
#include "support/Paths.h"

namespace quorvel {

namespace {

// Every file SQLite may keep beside a database, besides the database itself.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string folderOf(const std::string& path) {
  const std::string parent = parentPath(path);
  return parent.empty() ? "." : parent;
}

std::string systemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Makes the file's contents durable: its name is not, until its folder is synced.
void syncFile(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) throw SyncError::state(systemError("cannot open", path));
  const int rc = ::fsync(fd);
  const std::string failure = rc == 0 ? "" : systemError("cannot sync", path);
  ::close(fd);
  if (rc != 0) throw SyncError::state(failure);
}

// Makes the renames done in the folder of `path` durable.
void syncFolder(const std::string& path) { syncFile(folderOf(path), O_RDONLY | O_DIRECTORY); }

// One connection to the file being built, closed on every way out.
class BuildConnection {
 public:
  explicit BuildConnection(const std::string& path) {
    db_ = openStateFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  }
  ~BuildConnection() { sqlite3_close(db_); }
  BuildConnection(const BuildConnection&) = delete;
  BuildConnection& operator=(const BuildConnection&) = delete;

  void exec(const std::string& sql) {
    execute(db_, sql);
  }

  void insertFolder(const FolderInfo& info, double now) {
    Statement insert = prepareStatement(
        db_,
        "INSERT INTO folder (path, added_at, approved, since, found_files, found_bytes) "
        "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
    insert.bind({info.path, now, int64_t{info.approved ? 1 : 0}, sqlReal(info.since), sqlInt(info.foundFiles),
                 sqlInt(info.foundBytes)});
    insert.step();
  }

  // Closes now, so that a failure to write the last pages is heard.
  void close() {
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) throw engineError(db_, rc);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

StateRebuild::StateRebuild(std::string path, RebuildStepHook hook, LogFunction log)
    : path_(std::move(path)),
      building_(path_ + ".rebuilding"),
      ready_(path_ + ".rebuilt"),
      hook_(std::move(hook)),
      log_(log ? std::move(log) : silentLog()) {
  // A lock on the folder rather than on a file of it: it leaves no file
  // behind, and it cannot meet SQLite's own locks on the state file.
  const std::string folder = folderOf(path_);
  folderLock_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int rc = folderLock_ < 0 ? -1 : 0;
  if (rc == 0) {
    while ((rc = ::flock(folderLock_, LOCK_EX)) != 0 && errno == EINTR) {
    }
  }
  if (rc != 0) log_("! " + systemError("cannot lock the state folder", folder) + "; rebuilding without the lock");
}

StateRebuild::~StateRebuild() {
  if (folderLock_ >= 0) ::close(folderLock_);
}

bool StateRebuild::leftBehind(const std::string& path) {
  return exists(path + ".rebuilding") || exists(path + ".rebuilt");
}

void StateRebuild::step(RebuildStep reached) const {
  if (hook_) hook_(reached);
}

std::optional<StateRebuild::Installed> StateRebuild::finishEarlier() {
  removeUnfinished();
  if (!exists(ready_)) return std::nullopt;
  log_("finishing the rebuild of the state file " + path_ + " that was interrupted");
  const int folders = static_cast<int>(StateStore::savedFolders(ready_).value_or(std::vector<FolderInfo>{}).size());
  Installed installed = install();
  installed.folders = folders;
  return installed;
}

StateRebuild::Installed StateRebuild::replace(const std::vector<FolderInfo>& folders) {
  removeUnfinished();
  build(folders);
  Installed installed = install();
  installed.folders = static_cast<int>(folders.size());
  return installed;
}

void StateRebuild::removeUnfinished() const {
  // Companions first: a journal left without its file would otherwise be
  // played back into the next file built under that name.
  for (const char* suffix : kCompanions) {
    const std::string companion = building_ + suffix;
    if (::unlink(companion.c_str()) != 0 && errno != ENOENT) log_("! " + systemError("cannot remove", companion));
  }
  if (::unlink(building_.c_str()) != 0 && errno != ENOENT) {
    throw SyncError::state(systemError("cannot remove the unfinished rebuild", building_));
  }
}

void StateRebuild::build(const std::vector<FolderInfo>& folders) const {
  {
    BuildConnection db(building_);
    // A rollback journal, not the write-ahead log: once committed and closed,
    // the whole file is the one file that is renamed.
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("PRAGMA synchronous = FULL");
    db.exec("BEGIN IMMEDIATE");
    const auto& migrations = StateStore::builtInMigrations();
    for (const auto& migration : migrations) db.exec(migration);
    db.exec("PRAGMA user_version = " + std::to_string(migrations.size()));
    const double now = nowSeconds();
    for (const auto& folder : folders) db.insertFolder(folder, now);
    step(RebuildStep::buildUncommitted);
    db.exec("COMMIT");
    db.close();
  }
  step(RebuildStep::buildCommitted);
  syncFile(building_, O_RDONLY);
  step(RebuildStep::buildSynced);
  if (::rename(building_.c_str(), ready_.c_str()) != 0) {
    throw SyncError::state(systemError("cannot rename the rebuilt state file", building_));
  }
  syncFolder(path_);
  step(RebuildStep::ready);
}

StateRebuild::Installed StateRebuild::install() const {
  Installed installed;
  // The unusable file's companions go with it: a log left under the state
  // file's name would be played into the fresh file.
  installed.movedTo = StateStore::setAside(path_, [this] { step(RebuildStep::oldMoved); });
  step(RebuildStep::companionsMoved);
  if (::rename(ready_.c_str(), path_.c_str()) != 0) {
    throw SyncError::state(systemError("cannot put the rebuilt state file in place", ready_));
  }
  step(RebuildStep::installed);
  try {
    syncFolder(path_);
  } catch (const SyncError& error) {
    // In place for this run and the next, unless the machine stops before the folder reaches the disk.
    log_("! " + error.description());
  }
  return installed;
}

}  // namespace quorvel
