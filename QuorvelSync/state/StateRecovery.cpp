// Setting a damaged state file aside and building a fresh one that keeps the
// list of watched folders.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "state/StateStore.h"
#include "support/Clock.h"

namespace quorvel {

namespace {

constexpr const char* kCompanions[] = {"", "-wal", "-shm"};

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
    if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) copies.names.push_back(name);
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

StateStore::Opened StateStore::openOrRebuild(const std::string& path, Options options) {
  try {
    return {std::make_unique<StateStore>(path, builtInMigrations(), options), std::nullopt};
  } catch (const Unusable& unusable) {
    const std::optional<std::string> movedTo = setAside(path);
    std::vector<FolderInfo> saved;
    if (movedTo) saved = savedFolders(*movedTo).value_or(std::vector<FolderInfo>{});
    auto store = std::make_unique<StateStore>(path, builtInMigrations(), options);
    for (const auto& folder : saved) store->restoreFolder(folder);
    return {std::move(store), Recovery{unusable.reason(), movedTo, static_cast<int>(saved.size())}};
  }
}

std::optional<std::string> StateStore::setAside(const std::string& path) {
  const std::string target = path + ".damaged-" + std::to_string(nextStamp(path));

  bool moved = false;
  for (const char* suffix : kCompanions) {
    const std::string from = path + suffix;
    if (!exists(from)) continue;
    std::remove((target + suffix).c_str());
    if (std::rename(from.c_str(), (target + suffix).c_str()) == 0) {
      if (*suffix == '\0') moved = true;
    } else {
      // Nothing damaged may stay under the state file's name.
      std::remove(from.c_str());
    }
  }
  pruneDamagedCopies(path);
  if (moved) return target;
  return std::nullopt;
}

std::optional<std::vector<FolderInfo>> StateStore::savedFolders(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return std::nullopt;
  }
  auto read = [db](const char* sql, bool full) -> std::optional<std::vector<FolderInfo>> {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return std::nullopt;
    }
    Statement rows(db, stmt);
    std::vector<FolderInfo> folders;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (rows.isNull(0)) continue;
      FolderInfo info{rows.text(0), true, std::nullopt, std::nullopt, std::nullopt};
      if (full) {
        info.approved = rows.integer(1) != 0;
        info.since = rows.optionalReal(2);
        info.foundFiles = rows.optionalInteger(3);
        info.foundBytes = rows.optionalInteger(4);
      }
      folders.push_back(std::move(info));
    }
    return folders;
  };
  auto folders = read("SELECT path, approved, since, found_files, found_bytes FROM folder ORDER BY path", true);
  if (!folders) folders = read("SELECT path FROM folder ORDER BY path", false);
  sqlite3_close(db);
  return folders;
}

void StateStore::restoreFolder(const FolderInfo& info) {
  run("INSERT INTO folder (path, added_at, approved, since, found_files, found_bytes) VALUES (?, ?, ?, ?, ?, ?) "
      "ON CONFLICT DO NOTHING",
      {info.path, nowSeconds(), int64_t{info.approved ? 1 : 0}, sqlReal(info.since), sqlInt(info.foundFiles),
       sqlInt(info.foundBytes)});
}

}  // namespace quorvel
