// Setting a damaged state file aside and building a fresh one that keeps the
// list of watched folders.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "state/FolderListFile.h"
#include "state/StateRebuild.h"
#include "state/StateSchema.h"
#include "state/StateStore.h"
#include "support/Clock.h"
#include "support/Text.h"

namespace quorvel {

namespace {

// The file first, then every file SQLite may keep beside it.
constexpr const char* kCompanions[] = {"", "-journal", "-wal", "-shm"};

bool isCompanion(const std::string& name) {
  return name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
}

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::vector<std::string> directoryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

struct DamagedCopies {
  std::string directory;          // with its trailing "/", or empty for the working folder
  std::vector<std::string> names;  // main files only, without companions
};

DamagedCopies damagedCopies(const std::string& path) {
  const auto slash = path.rfind('/');
  DamagedCopies copies{slash == std::string::npos ? "" : path.substr(0, slash + 1), {}};
  const std::string prefix = path.substr(copies.directory.size()) + ".damaged-";
  for (auto& name : directoryNames(copies.directory)) {
    if (name.starts_with(prefix) && !isCompanion(name)) copies.names.push_back(name);
  }
  std::sort(copies.names.begin(), copies.names.end());
  return copies;
}

// A stamp later than every copy already set aside, so that the newest copy
// always sorts last, even for two rebuilds within one millisecond.
int64_t nextStamp(const std::string& path) {
  int64_t stamp = nowMilliseconds();
  const std::string marker = ".damaged-";
  for (const auto& name : damagedCopies(path).names) {
    const std::string digits = name.substr(name.rfind(marker) + marker.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 18) continue;
    stamp = std::max<int64_t>(stamp, std::stoll(digits) + 1);
  }
  return stamp;
}

// Keeps the two newest damaged copies of `path` with their companions.
void pruneDamagedCopies(const std::string& path) {
  const DamagedCopies copies = damagedCopies(path);
  for (size_t i = 0; i + 2 < copies.names.size(); ++i) {
    for (const char* suffix : kCompanions) std::remove((copies.directory + copies.names[i] + suffix).c_str());
  }
}

}  // namespace

namespace {

// Tells a file put in place by another process from the one that failed to open.
std::optional<std::pair<dev_t, ino_t>> identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return std::pair{info.st_dev, info.st_ino};
}

std::optional<StateStore::Recovery> finished(const std::optional<StateRebuild::Installed>& installed) {
  if (!installed) return std::nullopt;
  return StateStore::Recovery{"an interrupted rebuild of the state file was finished", installed->movedTo,
                              installed->folders};
}

struct FolderRows {
  std::vector<FolderInfo> folders;
  bool complete = false;  // read to the end, not stopped by damage
};

// The rows of `sql` (path first, then approved, since and the two counts
// when `full`); none when it does not prepare.
std::optional<FolderRows> folderRows(sqlite3* db, const char* sql, bool full) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return std::nullopt;
  }
  Statement rows(db, stmt);
  FolderRows read;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows.isNull(0)) continue;
    FolderInfo info{rows.text(0), true, std::nullopt, std::nullopt, std::nullopt};
    if (full) {
      info.approved = rows.integer(1) != 0;
      info.since = rows.optionalReal(2);
      info.foundFiles = rows.optionalInteger(3);
      info.foundBytes = rows.optionalInteger(4);
    }
    read.folders.push_back(std::move(info));
  }
  read.complete = rc == SQLITE_DONE;
  return read;
}

// The folder table of the (possibly damaged) file at `path`, read on a
// connection that runs none of the file's SQL; none when it cannot be read
// at all, or is no plain table.
std::optional<FolderRows> folderTable(const std::string& path) {
  sqlite3* db = nullptr;
  try {
    db = openStateFile(path, SQLITE_OPEN_READONLY);
  } catch (const SyncError&) {
    return std::nullopt;  // nothing of it can be read: the caller looks elsewhere
  }
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(db, &sqlite3_close);
  try {
    if (!StateSchema::hasPlainTable(db, "folder")) return std::nullopt;
  } catch (const SyncError&) {
    return std::nullopt;  // a schema that cannot be read holds no folders to read
  }
  auto rows = folderRows(db, "SELECT path, approved, since, found_files, found_bytes FROM folder ORDER BY path", true);
  if (!rows) rows = folderRows(db, "SELECT path FROM folder ORDER BY path", false);
  return rows;
}

// The folders a rebuild of `path` keeps: the unusable file's own while its
// folder table reads to the end; else the folder list kept beside it; else
// what of the table could be read.
std::vector<FolderInfo> keptFolders(const std::string& path, const LogFunction& log) {
  auto table = folderTable(path);
  if (table && table->complete) return std::move(table->folders);
  const FolderListFile list(path);
  if (auto listed = list.read(log)) {
    log("! state: the folders of " + path + " cannot be read; those of " + list.path() + " are kept (" +
        counted(std::ssize(*listed), "folder", "folders") + ")");
    return std::move(*listed);
  }
  return table ? std::move(table->folders) : std::vector<FolderInfo>{};
}

}  // namespace

StateStore::Opened StateStore::openOrRebuild(const std::string& path, Options options) {
  // A rebuild stopped after its point of no return leaves the fresh file
  // beside a state file that may be gone or still unusable: finished first.
  std::optional<Recovery> earlier;
  if (StateRebuild::leftBehind(path)) {
    earlier = finished(StateRebuild(path, options.rebuildStep, options.log).finishEarlier());
  }
  const auto before = identity(path);
  try {
    return {std::make_unique<StateStore>(path, builtInMigrations(), options), earlier};
  } catch (const Unusable& unusable) {
    StateRebuild rebuild(path, options.rebuildStep, options.log);
    if (auto other = finished(rebuild.finishEarlier())) earlier = other;
    // Another process rebuilt it while this one waited for the lock.
    if (identity(path) != before) return {std::make_unique<StateStore>(path, builtInMigrations(), options), earlier};
    // Read before anything is written: until the fresh file is in place, the
    // unusable one stays where the next start reads them again.
    const std::vector<FolderInfo> saved = keptFolders(path, backgroundLog(options));
    if (options.rebuildStep) options.rebuildStep(RebuildStep::foldersRead);
    const StateRebuild::Installed installed = rebuild.replace(saved);
    return {std::make_unique<StateStore>(path, builtInMigrations(), options),
            Recovery{unusable.reason(), installed.movedTo, installed.folders}};
  }
}

std::optional<std::string> StateStore::setAside(const std::string& path) { return setAside(path, {}); }

std::optional<std::string> StateStore::setAside(const std::string& path, const std::function<void()>& fileMoved) {
  // Companions found without their file belong to the copy an interrupted
  // rebuild made last: they join it.
  const DamagedCopies copies = damagedCopies(path);
  const bool fileHere = exists(path);
  const std::string target = fileHere || copies.names.empty()
                                 ? path + ".damaged-" + std::to_string(nextStamp(path))
                                 : copies.directory + copies.names.back();
  bool moved = false;
  for (const char* suffix : kCompanions) {
    const std::string from = path + suffix;
    if (exists(from)) {
      std::remove((target + suffix).c_str());
      if (std::rename(from.c_str(), (target + suffix).c_str()) == 0) {
        moved = true;
      } else {
        // Nothing damaged may stay under the state file's name.
        std::remove(from.c_str());
      }
    }
    if (*suffix == '\0' && fileMoved) fileMoved();
  }
  pruneDamagedCopies(path);
  if (moved && exists(target)) return target;
  return std::nullopt;
}

std::optional<std::vector<FolderInfo>> StateStore::savedFolders(const std::string& path) {
  auto table = folderTable(path);
  if (!table) return std::nullopt;
  return std::move(table->folders);
}

void StateStore::restoreFolder(const FolderInfo& info) {
  run("INSERT INTO folder (path, added_at, approved, since, found_files, found_bytes) VALUES (?, ?, ?, ?, ?, ?) "
      "ON CONFLICT DO NOTHING",
      {info.path, nowSeconds(), int64_t{info.approved ? 1 : 0}, sqlReal(info.since), sqlInt(info.foundFiles),
       sqlInt(info.foundBytes)});
  foldersChanged();
}

}  // namespace quorvel
