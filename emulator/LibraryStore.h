#pragma once
// LibraryStore: where the emulator keeps its library across restarts — one
// SQLite file (state.sqlite in the data folder) with a row per device, token
// and media item, written row by row as each changes, so that a library of
// a hundred thousand items costs what one change costs. The Library keeps
// everything in memory as well and reads the file only when it starts.

#include <sqlite3.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ThreadSafety.h"

class LibraryStore {
 public:
  explicit LibraryStore(const std::string& path);
  ~LibraryStore();
  LibraryStore(const LibraryStore&) = delete;
  LibraryStore& operator=(const LibraryStore&) = delete;

  std::string secret();  // empty when none was stored
  void setSecret(const std::string& secret);

  void putDevice(const std::string& code, const nlohmann::json& device);
  void dropDevice(const std::string& code);
  void putToken(const std::string& token, const std::string& user);
  void dropToken(const std::string& token);
  void putMedia(const std::string& sha256, const nlohmann::json& media);
  void dropMedia(const std::string& sha256);

  std::map<std::string, nlohmann::json> devices();
  std::map<std::string, std::string> tokens();
  std::map<std::string, nlohmann::json> media();

  // Runs `body` in one transaction (an import of a whole older state).
  void transaction(const std::function<void()>& body) EXCLUDES(mutex_);

 private:
  void exec(const std::string& sql) REQUIRES(mutex_);
  void run(const std::string& sql, const std::vector<std::string>& values) EXCLUDES(mutex_);
  std::map<std::string, std::string> pairs(const std::string& sql) EXCLUDES(mutex_);

  emulator::Mutex mutex_;
  sqlite3* db_ GUARDED_BY(mutex_) = nullptr;
};
