// Opening the state file: connection, integrity check, migrations, and the
// primitives every operation is built from.
#include "state/StateStore.h"

#include <iostream>
#include <set>
#include <utility>

#include "state/QuickCheck.h"
#include "state/StateSchema.h"
#include "state/WalCheckpointer.h"
#include "support/Paths.h"

namespace quorvel {

const std::vector<std::string>& StateStore::builtInMigrations() {
  static const std::vector<std::string> migrations{
      "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);\n"
      "CREATE TABLE IF NOT EXISTS folder (path TEXT PRIMARY KEY, added_at REAL NOT NULL);\n"
      "CREATE TABLE IF NOT EXISTS file (\n"
      "  path TEXT PRIMARY KEY, folder TEXT NOT NULL, size INTEGER NOT NULL, mtime REAL NOT NULL,\n"
      "  sha256 TEXT, seen_at REAL NOT NULL);\n"
      "CREATE INDEX IF NOT EXISTS file_sha ON file (sha256);\n"
      "CREATE INDEX IF NOT EXISTS file_folder ON file (folder);\n"
      "CREATE TABLE IF NOT EXISTS content (\n"
      "  sha256 TEXT PRIMARY KEY, state TEXT NOT NULL, media_id TEXT, attempts INTEGER NOT NULL DEFAULT 0,\n"
      "  last_error TEXT, updated_at REAL NOT NULL);\n"
      "CREATE TABLE IF NOT EXISTS part (\n"
      "  upload_id TEXT NOT NULL, part_number INTEGER NOT NULL, etag TEXT NOT NULL,\n"
      "  PRIMARY KEY (upload_id, part_number));",
      "ALTER TABLE folder ADD COLUMN since REAL;\n"
      "ALTER TABLE folder ADD COLUMN approved INTEGER NOT NULL DEFAULT 1;\n"
      "ALTER TABLE folder ADD COLUMN found_files INTEGER;\n"
      "ALTER TABLE folder ADD COLUMN found_bytes INTEGER;",
  };
  return migrations;
}

StateStore::StateStore(const std::string& path) : StateStore(path, builtInMigrations()) {}

LogFunction StateStore::backgroundLog(const Options& options) {
  if (options.log) return options.log;
  return [](const std::string& line) { std::cerr << line << '\n'; };
}

StateStore::StateStore(const std::string& path, std::vector<std::string> migrations, Options options)
    : log_(backgroundLog(options)) {
  if (path != ":memory:") {
    // The folder holds the user's file paths: private to the user.
    const std::string parent = parentPath(path);
    if (!parent.empty()) makeDirectories(parent, 0700);
  }

  try {
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    db_ = openStateFile(path, kFlags, "cannot open " + path);
  } catch (const SyncError& failure) {
    if (failure.stateFailure() == SyncError::StateFailure::damaged) throw Unusable(failure.text());
    throw;
  }

  try {
    const bool builtIn = &migrations == &builtInMigrations() || migrations == builtInMigrations();
    waitForLocks(options);
    // Before any statement reads a table: the file's own SQL must not run.
    checkSchema(builtIn);
    configure();
    if (options.checkBesideReads && path != ":memory:" && builtIn && upToDate(migrations)) {
      checkBeside(path);
    } else {
      check();
    }
    migrate(migrations);
    if (builtIn) {
      checkTablesAreOurs();
      // Outside the numbered migrations: an older version reads the file as
      // before, and simply does not use it.
      execLocked("CREATE INDEX IF NOT EXISTS content_state ON content (state)");
    }
    if (path != ":memory:") {
      checkpointer_ = std::make_unique<WalCheckpointer>(path, db_, log_, WalCheckpointer::Limits{});
      if (builtIn) keepFolderList(path);
    }
  } catch (const SyncError& error) {
    close();
    if (error.stateFailure() == SyncError::StateFailure::damaged) throw Unusable(error.text());
    throw;
  } catch (...) {
    close();
    throw;
  }
}

StateStore::~StateStore() { close(); }

void StateStore::close() {
  Lock hold(lock_);
  pendingCheck_.reset();
  // First, so that closing the writer finds no other connection and copies
  // the rest of a long log back itself.
  checkpointer_.reset();
  for (auto& [sql, prepared] : prepared_) sqlite3_finalize(prepared.stmt);
  prepared_.clear();
  // The log stays valid where it is: a short one is left to the next opening.
  if (db_ && WalCheckpointer::leaveAtClose(db_, WalCheckpointer::Limits{})) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void StateStore::waitForLocks(const Options& options) {
  Lock hold(lock_);
  // Reading the schema may already wait for another connection's lock.
  execLocked("PRAGMA busy_timeout = " + std::to_string(options.busyTimeoutMs));
}

void StateStore::checkSchema(bool builtIn) {
  Lock hold(lock_);
  if (auto foreign = StateSchema::foreignObject(db_, builtIn)) throw Unusable(std::move(*foreign));
}

void StateStore::configure() {
  Lock hold(lock_);
  // Pages of 16 KiB for a new file (an existing one keeps its own): the
  // indexes of random digests take each commit of a large first sync to most
  // of their pages, and fewer, larger pages cost fewer reads, log frames and
  // tree levels for the same bytes. A first sync of a million small files
  // took 43-45 s instead of 60-61 s with pages of 4 KiB; a rescan, the same.
  // Set before the log is chosen: that makes the file.
  execLocked("PRAGMA page_size = 16384");
  execLocked("PRAGMA journal_mode = WAL");
  // With the write-ahead log, NORMAL syncs at checkpoints rather than at every
  // commit: the file stays sound after a crash, and at worst the last few
  // outcomes are learnt again from the library's answers.
  execLocked("PRAGMA synchronous = NORMAL");
  // A small page cache to begin with: the check at open and a pass over
  // unchanged files read each page once, and a small cache recycles its pages
  // where a large one takes (and faults in) fresh memory for every page read
  // until it is full. It grows once new contents arrive (growCache).
  execLocked("PRAGMA cache_size = -256");
  // The log is copied back by the WalCheckpointer, not inside commits. Its
  // file keeps the length a pass gave it until the pass is over (cutBackLog),
  // rather than shrinking at every copy and growing again.
  execLocked("PRAGMA journal_size_limit = " + std::to_string(WalCheckpointer::Limits{}.writerBytes));
}

void StateStore::cutBackLog() {
  Lock hold(lock_);
  if (checkpointer_) checkpointer_->cutBack();
}

void StateStore::growCache() {
  Lock hold(lock_);
  if (largeCache_) return;
  // New digests go in at random places in two indexes (the files' and the
  // contents'): a large cache keeps the pages those inserts and the library's
  // answers come back to. At a million files the two indexes are about
  // 230 MB, and no cache within the memory a pass may take holds them: 8 MiB
  // sends a first sync of 100,000 or 1,000,000 small files as fast as 24 did
  // (the pages it misses are in the system's cache), and a commit writes the
  // pages it changed whatever the cache.
  execLocked("PRAGMA cache_size = -8192");
  largeCache_ = true;
}

void StateStore::check() {
  Lock hold(lock_);
  if (const auto problem = QuickCheck::run(db_)) throw Unusable("integrity check failed: " + *problem);
}

bool StateStore::upToDate(const std::vector<std::string>& migrations) {
  Lock hold(lock_);
  int64_t stored = 0;
  query("PRAGMA user_version", {}, [&](Statement& row) { stored = row.integer(0); });
  bool indexed = false;
  query("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'content_state'", {},
        [&](Statement&) { indexed = true; });
  return stored == static_cast<int64_t>(migrations.size()) && indexed;
}

void StateStore::checkBeside(const std::string& path) {
  Lock hold(lock_);
  try {
    pendingCheck_ = std::make_unique<QuickCheck>(path, log_);
  } catch (const SyncError& error) {
    log_("state: the integrity check runs before the first reads (" + error.description() + ")");
    check();
  }
}

std::optional<std::string> StateStore::checkFailure() {
  Lock hold(lock_);
  const auto failure = awaitCheck();
  // Only a file found sound may speak for the folders.
  if (!failure && std::exchange(folderListAfterCheck_, false)) foldersChanged();
  return failure;
}

std::optional<std::string> StateStore::awaitCheck() {
  if (pendingCheck_) {
    checkFailure_ = pendingCheck_->failure();
    pendingCheck_.reset();
  }
  return checkFailure_;
}

void StateStore::checkBefore(sqlite3_stmt* stmt) {
  if (!checkFailure_ && !(pendingCheck_ && !sqlite3_stmt_readonly(stmt))) return;
  if (const auto failure = awaitCheck()) throw SyncError::state(*failure, SQLITE_CORRUPT);
}

void StateStore::checkTablesAreOurs() {
  // A file of another program can carry a version number we know; its tables
  // would break every command. Each of ours must have the columns we use.
  Lock hold(lock_);
  for (const auto& [table, columns] : StateSchema::tables()) {
    std::set<std::string> present;
    query("SELECT name FROM pragma_table_info(?)", {table}, [&](Statement& row) { present.insert(row.text(0)); });
    for (const auto& column : columns) {
      if (!present.contains(column)) {
        throw Unusable("the file's tables are not Quorvel's (" + table + " has no " + column + ")");
      }
    }
  }
}

void StateStore::migrate(const std::vector<std::string>& migrations) {
  Lock hold(lock_);
  int64_t stored = 0;
  query("PRAGMA user_version", {}, [&](Statement& row) { stored = row.integer(0); });
  const auto known = static_cast<int64_t>(migrations.size());
  // A negative version was never written by this system: treated as foreign, like a newer one.
  if (stored > known || stored < 0) {
    throw Unusable("state file is from a newer version (schema " + std::to_string(stored) + ", this one knows " +
                   std::to_string(known) + ")");
  }
  for (int64_t i = stored; i < known; ++i) {
    try {
      execLocked("BEGIN IMMEDIATE");
      try {
        execLocked(migrations[static_cast<size_t>(i)]);
        execLocked("PRAGMA user_version = " + std::to_string(i + 1));
        execLocked("COMMIT");
      } catch (const SyncError&) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    } catch (const SyncError& error) {
      // A busy file, a full disk or failing I/O is no fault of the file: the
      // error is raised and the file left alone, to be migrated at a later start.
      if (!migrationRefusedByFile(error)) throw;
      throw Unusable("migration to schema " + std::to_string(i + 1) + " failed: " + error.description());
    }
  }
}

bool StateStore::migrationRefusedByFile(const SyncError& error) {
  switch (error.stateFailure()) {
    case SyncError::StateFailure::damaged:
      return true;
    case SyncError::StateFailure::busy:
    case SyncError::StateFailure::full:
      return false;
    case SyncError::StateFailure::other:
      break;
  }
  switch (error.sqliteCode() & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
      return false;
    default:
      // The script's own statements failed on this file's tables.
      return true;
  }
}

void StateStore::execLocked(const std::string& sql) {
  execute(db_, sql);
}

Statement StateStore::prepare(const std::string& sql, const std::vector<Value>& values) {
  // Statements are prepared once per store and reused: a rescan runs the same
  // few statements for every file. A statement already in use (an operation
  // re-entered from a transaction body) gets a fresh copy of its own.
  auto& prepared = prepared_[sql];
  sqlite3_stmt* stmt = nullptr;
  bool* lease = nullptr;
  if (prepared.stmt && !prepared.inUse) {
    stmt = prepared.stmt;
  } else {
    const unsigned flags = prepared.stmt ? 0 : SQLITE_PREPARE_PERSISTENT;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()) + 1, flags, &stmt, nullptr);
    if (rc != SQLITE_OK) {
      const SyncError failure = engineError(db_, rc);
      sqlite3_finalize(stmt);
      throw failure;
    }
    if (!prepared.stmt) prepared.stmt = stmt;
  }
  try {
    checkBefore(stmt);
  } catch (const SyncError&) {
    if (stmt != prepared.stmt) sqlite3_finalize(stmt);
    throw;
  }
  if (stmt == prepared.stmt) {
    prepared.inUse = true;
    lease = &prepared.inUse;
  }
  Statement statement(db_, stmt, lease);
  statement.bind(values);
  return statement;
}

int64_t StateStore::run(const std::string& sql, const std::vector<Value>& values) {
  Lock hold(lock_);
  Statement statement = prepare(sql, values);
  statement.step();
  return sqlite3_changes64(db_);
}

void StateStore::query(const std::string& sql, const std::vector<Value>& values,
                       const std::function<void(Statement&)>& row) {
  Lock hold(lock_);
  Statement statement = prepare(sql, values);
  while (statement.step()) row(statement);
}

int64_t StateStore::stepsOf(const std::function<void()>& body) {
  Lock hold(lock_);
  int64_t steps = 0;
  // Called after every instruction while installed; returning 0 lets the statement go on.
  sqlite3_progress_handler(db_, 1, [](void* counter) { return ++*static_cast<int64_t*>(counter), 0; }, &steps);
  try {
    body();
  } catch (...) {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    throw;
  }
  sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  return steps;
}

void StateStore::transaction(const std::function<void()>& body) {
  Lock hold(lock_);
  if (transactionDepth_ > 0) {
    body();
    return;
  }
  execLocked("BEGIN IMMEDIATE");
  ++transactionDepth_;
  try {
    body();
    execLocked("COMMIT");
  } catch (...) {
    --transactionDepth_;
    folderListDue_ = false;
    if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
      // Nothing left to roll back (the engine ended the transaction itself).
    }
    throw;
  }
  --transactionDepth_;
  if (std::exchange(folderListDue_, false)) saveFolderList();
}

void StateStore::keepFolderList(const std::string& path) {
  Lock hold(lock_);
  folderList_.emplace(path);
  // A list left behind by a crash between a commit and its writing, or never
  // written by an older version, is brought up to date; when the check runs
  // beside the first reads, once the caller has heard it found the file sound.
  if (pendingCheck_) {
    folderListAfterCheck_ = true;
  } else {
    saveFolderList();
  }
}

void StateStore::foldersChanged() {
  Lock hold(lock_);
  if (!folderList_) return;
  if (transactionDepth_ > 0) {
    folderListDue_ = true;
    return;
  }
  saveFolderList();
}

void StateStore::saveFolderList() {
  const auto leftAsItWas = [this](const SyncError& error) {
    log_("! state: the list of watched folders beside the state file is left as it was (" + error.description() + ")");
  };
  try {
    if (folderList_->holds(FolderListFile::encode(folderInfos()))) return;
    // Read and written under the file's write lock: two processes that change
    // the folders one after the other write the list in that order, the
    // second with the first one's change.
    execLocked("BEGIN IMMEDIATE");
  } catch (const SyncError& error) {
    return leftAsItWas(error);
  }
  try {
    folderList_->write(FolderListFile::encode(folderInfos()), log_);
  } catch (const SyncError& error) {
    leftAsItWas(error);
  }
  // Nothing was written to the state: ending the transaction either way loses nothing.
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

}  // namespace quorvel
