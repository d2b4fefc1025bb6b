#include "LibraryStore.h"

#include <stdexcept>

LibraryStore::LibraryStore(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the message and must be closed; it
    // is null only when there was no memory for one. The message is copied first because closing
    // frees it. The destructor would not do this, as it does not run when the constructor throws.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + message);
  }
  exec("PRAGMA journal_mode = WAL");
  exec("PRAGMA synchronous = NORMAL");
  // Waits up to five seconds for a lock held by another connection before a statement fails as
  // busy.
  exec("PRAGMA busy_timeout = 5000");
  // Runs at every start: IF NOT EXISTS leaves the tables and rows of an existing file as they are.
  exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
       "CREATE TABLE IF NOT EXISTS device (code TEXT PRIMARY KEY, body TEXT NOT NULL);"
       "CREATE TABLE IF NOT EXISTS token (token TEXT PRIMARY KEY, user TEXT NOT NULL);"
       "CREATE TABLE IF NOT EXISTS media (sha256 TEXT PRIMARY KEY, body TEXT NOT NULL);");
}

LibraryStore::~LibraryStore() { sqlite3_close(db_); }

// Takes no lock, so the caller holds mutex_, except in the constructor, where no other thread can
// have the object yet. Taking it here would deadlock transaction, which already holds it.
void LibraryStore::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("library state: " + message);
  }
}

void LibraryStore::run(const std::string& sql, const std::vector<std::string>& values) {
  emulator::Lock hold(mutex_);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("library state: ") + sqlite3_errmsg(db_));
  }
  for (size_t i = 0; i < values.size(); ++i) {
    sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), static_cast<int>(values[i].size()),
                      SQLITE_TRANSIENT);
  }
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("library state: ") + sqlite3_errmsg(db_));
}

std::map<std::string, std::string> LibraryStore::pairs(const std::string& sql) {
  emulator::Lock hold(mutex_);
  std::map<std::string, std::string> result;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return result;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    result[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
  }
  sqlite3_finalize(stmt);
  return result;
}

void LibraryStore::transaction(const std::function<void()>& body) {
  {
    emulator::Lock hold(mutex_);
    exec("BEGIN IMMEDIATE");
  }
  try {
    body();
  } catch (...) {
    emulator::Lock hold(mutex_);
    exec("ROLLBACK");
    throw;
  }
  emulator::Lock hold(mutex_);
  exec("COMMIT");
}

std::string LibraryStore::secret() {
  const auto meta = pairs("SELECT key, value FROM meta WHERE key = 'secret'");
  return meta.empty() ? std::string() : meta.begin()->second;
}

void LibraryStore::setSecret(const std::string& secret) {
  // Inserts, or replaces the value when the key exists, so a second call leaves one row. The other
  // put methods do the same.
  run("INSERT INTO meta (key, value) VALUES ('secret', ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
      {secret});
}

void LibraryStore::putDevice(const std::string& code, const nlohmann::json& device) {
  run("INSERT INTO device (code, body) VALUES (?, ?) ON CONFLICT (code) DO UPDATE SET body = excluded.body",
      {code, device.dump()});
}

void LibraryStore::dropDevice(const std::string& code) { run("DELETE FROM device WHERE code = ?", {code}); }

void LibraryStore::putToken(const std::string& token, const std::string& user) {
  run("INSERT INTO token (token, user) VALUES (?, ?) ON CONFLICT (token) DO UPDATE SET user = excluded.user",
      {token, user});
}

void LibraryStore::dropToken(const std::string& token) { run("DELETE FROM token WHERE token = ?", {token}); }

void LibraryStore::putMedia(const std::string& sha256, const nlohmann::json& media) {
  run("INSERT INTO media (sha256, body) VALUES (?, ?) ON CONFLICT (sha256) DO UPDATE SET body = excluded.body",
      {sha256, media.dump()});
}

std::map<std::string, nlohmann::json> LibraryStore::devices() {
  std::map<std::string, nlohmann::json> result;
  for (const auto& [code, body] : pairs("SELECT code, body FROM device")) result[code] = nlohmann::json::parse(body);
  return result;
}

std::map<std::string, std::string> LibraryStore::tokens() { return pairs("SELECT token, user FROM token"); }

void LibraryStore::dropMedia(const std::string& sha256) { run("DELETE FROM media WHERE sha256 = ?", {sha256}); }

std::map<std::string, nlohmann::json> LibraryStore::media() {
  std::map<std::string, nlohmann::json> result;
  for (const auto& [sha, body] : pairs("SELECT sha256, body FROM media")) result[sha] = nlohmann::json::parse(body);
  return result;
}
