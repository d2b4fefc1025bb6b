#pragma once
// StateStore: the sync library's memory of what it has seen and sent — one
// SQLite file per installation (or ":memory:"): watched folders, files by path,
// contents by digest with their state in the library, saved upload parts, and
// the account the state belongs to.
//
// Thread safety: one store is shared by the engine, the scanner, the intake and
// the application. Every operation holds the store's recursive lock from its
// first statement to its last, so operations never interleave and a
// transaction's statements are never separated by another caller's. Other
// processes are covered by the write-ahead log and the busy timeout.
//
// Errors: every operation raises SyncError::state with the engine's message
// and result code when a statement fails (a transaction is rolled back first). Opening may
// also raise StateStore::Unusable, which openOrRebuild answers by setting the
// file aside and building a fresh one that keeps the watched folders.
//
// The file's own SQL never runs: opening reads its schema before any table
// and refuses (as Unusable) one that holds anything not ours (StateSchema),
// and every connection distrusts the schema (distrustSchema). The folder
// table is also kept in a file of its own beside the state file
// (FolderListFile), for a rebuild when the state file cannot be read at all.

#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "state/FolderListFile.h"
#include "state/Records.h"
#include "state/StateRebuild.h"
#include "state/Statement.h"
#include "state/SyncError.h"
#include "support/LogFunction.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class QuickCheck;
class WalCheckpointer;

struct StateStoreOptions {
  // How long a statement waits for a lock held by another connection.
  int busyTimeoutMs = 5000;
  // Where work done in the background says that it failed (empty: standard error).
  LogFunction log;
  // Hears each step of a rebuild of an unusable file (tests stop the process there).
  RebuildStepHook rebuildStep;
  // The integrity check at opening runs beside the first reads, on a
  // connection of its own, and the first statement that writes waits for it:
  // for a command that walks its folders before it writes. A file the check
  // finds damaged raises, from then on, SyncError::state (damaged) at every
  // statement; the caller asks checkFailure() and opens the file again
  // (the check then runs at opening, and finds it unusable).
  bool checkBesideReads = false;
};

class StateStore {
 public:
  using Value = SqlValue;

  // The file cannot be used in its present form and must be set aside and rebuilt.
  class Unusable : public std::exception {
   public:
    explicit Unusable(std::string reason) : reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }
    const char* what() const noexcept override { return reason_.c_str(); }

   private:
    std::string reason_;
  };

  // What happened when a damaged file was set aside and rebuilt.
  struct Recovery {
    std::string reason;
    std::optional<std::string> movedTo;  // absent when nothing could be moved
    int foldersKept = 0;

    bool operator==(const Recovery&) const = default;
  };

  using Options = StateStoreOptions;

  // A refused content is offered again after this many seconds.
  static constexpr double refusedRetryAfter = 86400;

  // The built-in migration scripts; their number is the current schema version.
  static const std::vector<std::string>& builtInMigrations();

  // Opens (creating if needed) the file at `path`, ":memory:" for a store in
  // memory. Raises Unusable, SyncError::state, or the file system's error when
  // the parent folder cannot be made.
  explicit StateStore(const std::string& path);
  StateStore(const std::string& path, std::vector<std::string> migrations, Options options = {});
  ~StateStore();
  StateStore(const StateStore&) = delete;
  StateStore& operator=(const StateStore&) = delete;

  struct Opened {
    std::unique_ptr<StateStore> store;
    std::optional<Recovery> recovery;  // present only when the file was rebuilt
  };
  // Opens the file; when it is unusable, sets it aside, builds a fresh one and
  // carries the watched folders over (see StateRebuild for the order that a
  // kill cannot lose them in), and first finishes or clears a rebuild an
  // earlier process was stopped in. Raises every other error of the opening.
  static Opened openOrRebuild(const std::string& path, Options options = {});

  // Inserts a folder unless one with that path exists.
  void restoreFolder(const FolderInfo& info);

  // --- Watched folders ---
  // Adds a folder, approved at once unless `waiting` holds its census numbers.
  // A folder already present keeps its approval and numbers.
  void addFolder(const std::string& path, const std::optional<FolderCount>& waiting = std::nullopt);
  void approveFolder(const std::string& path, std::optional<double> since);
  void removeFolder(const std::string& path);
  std::vector<std::string> folders();
  std::vector<std::string> syncableFolders();
  std::vector<std::string> waitingFolders();  // oldest first
  std::vector<FolderInfo> folderInfos();
  std::optional<FolderInfo> folderInfo(const std::string& path);
  std::optional<double> since(const std::string& folder);
  // The first watched folder that contains `path` or lies inside it.
  std::optional<std::string> overlappingFolder(const std::string& path);
  // The form in which folders are stored: "~" expanded, absolute, without "."
  // and ".." components or doubled separators, symbolic links resolved, no
  // trailing separator.
  static std::string canonicalFolder(const std::string& path);

  // --- Files ---
  // Records one file as a scan read it; a new digest becomes a pending content.
  void upsertFile(const std::string& path, const std::string& folder, int64_t size, double mtime,
                  const std::optional<std::string>& sha256, double seenAt);
  void touchFile(const std::string& path, double seenAt);
  std::optional<FileRow> file(const std::string& path);
  // The files recorded under one folder, for a walk that compares them all at
  // once: `row` sees each path (valid during the call), size, time and
  // whether it has a digest.
  using FileStampRow = std::function<void(std::string_view path, int64_t size, double mtime, bool hashed)>;
  void fileStamps(const std::string& folder, const FileStampRow& row);
  // The same for the files of `folder` directly in the folder `directory`
  // below it (anywhere below `directory` when `below`), in the order of
  // their paths. Rows of the folders inside `directory` are stepped over, not
  // read: a folder with a large tree below it costs its own files.
  void fileStampsIn(const std::string& folder, const std::string& directory, bool below, const FileStampRow& row)
      EXCLUDES(lock_);
  // Names of the files directly in a folder, from after `after` (none: from
  // the first) up to and including `upTo` (none: to the last).
  struct NameRange {
    std::optional<std::string> after;
    std::optional<std::string> upTo;
  };
  // The files of `folder` directly in `directory` whose names lie in `names`:
  // a folder of many files compared a part at a time.
  void fileStampsIn(const std::string& folder, const std::string& directory, const NameRange& names,
                    const FileStampRow& row) EXCLUDES(lock_);
  // How many files are recorded under `folder`.
  int64_t fileCount(const std::string& folder);
  // A complete walk of `folder` began at `at` and saw every row it left: the
  // time each of them was last seen, unless its own seen_at is later. One
  // value per folder, so that a walk over unchanged files writes no row.
  void setFolderWalked(const std::string& folder, double at);
  std::optional<double> folderWalkedAt(const std::string& folder);
  // Whether any file is recorded under `folder`.
  bool holdsFiles(const std::string& folder);
  // The contents the files recorded under `folder` hold, by where they stand.
  FolderCounts folderCounts(const std::string& folder);
  // The mount point of the share or disk `folder` lay on when it was last
  // read (kept for those a pass must not read once it is gone); none when not kept.
  void setFolderMount(const std::string& folder, const std::string& mountPoint);
  std::optional<std::string> folderMount(const std::string& folder);
  // The file recorded at `path` with where its content stands; none when no row.
  std::optional<RecordedFile> recordedFile(const std::string& path);
  // The bytes of the file at `path` were found changed with its size and
  // time kept: its digest is forgotten, so that the next pass reads it again
  // (and sends its new content). Its size and time stay recorded.
  void readAgain(const std::string& path);
  // Forgets one file row; returns how many rows went (0 or 1).
  int64_t forgetFile(const std::string& path);
  // The folders the files of a content are recorded under (the dropped
  // files' pseudo-folder among them), each once.
  std::vector<std::string> foldersOf(const std::string& sha256);
  // Forgets the files of `folder` last seen before `before` (the later of the
  // row's seen_at and the folder's last complete walk); returns how many.
  int64_t dropUnseen(const std::string& folder, double before);

  // Gives every recorded digest without a content row (left by an older
  // version that wrote the two apart, or by a crash between them) a pending
  // content; returns how many. Once per state file: later calls do nothing.
  int64_t repairMissingContents(double now);

  // --- Contents ---
  void setContent(const std::string& sha256, ContentState state,
                  const std::optional<std::string>& mediaId = std::nullopt,
                  const std::optional<std::string>& error = std::nullopt);
  std::optional<ContentState> contentState(const std::string& sha256);
  // The error last recorded for a content; empty when none.
  std::string contentError(const std::string& sha256);
  // The whole row of a content; none when there is none, or its state is no
  // word this version knows.
  std::optional<ContentRow> content(const std::string& sha256);
  // The contents due to be offered at `now`, one file each, oldest file first.
  std::vector<Candidate> candidates(double now);
  // The contents of `digests` recorded as in the library that it no longer
  // holds: pending again, so that the next pass sends them. Contents in any
  // other state are left alone. Returns how many were put back.
  int64_t sendAgain(const std::vector<std::string>& digests);
  // Makes every refused content due again; returns how many.
  int64_t retryRefused();
  // The most recently failed or refused contents, newest first.
  std::vector<UnsentContent> unsent(int limit);
  // When the first failed or refused content that is not yet due will be: its
  // next try after `now`, or none.
  std::optional<double> earliestRetry(double now);
  StateCounts counts();

  // --- Upload parts (resuming multipart uploads) ---
  std::map<int, std::string> parts(const std::string& uploadId);
  void savePart(const std::string& uploadId, int partNumber, const std::string& etag);
  void clearParts(const std::string& uploadId);
  // Remembers which content an upload's parts belong to ("upload:ID" in meta).
  void saveUploadOwner(const std::string& uploadId, const std::string& sha256);
  // Removes the parts of uploads whose content is settled or gone; returns how many rows went.
  int64_t clearFinishedParts();
  static constexpr const char* uploadOwnerPrefix = "upload:";

  // --- Meta and the account binding ---
  std::optional<std::string> meta(const std::string& key);
  void setMeta(const std::string& key, const std::string& value);
  // Makes the state belong to `account` (origin + "|" + user id). A change of
  // account resets every content to pending and forgets saved parts; returns
  // whether it changed.
  bool bind(const std::string& account);
  // Moves the binding from one origin of the service to another, keeping everything.
  bool rebindServer(const std::string& from, const std::string& to);

  // Runs `body` in one transaction ("BEGIN IMMEDIATE" ... "COMMIT", rolled back
  // when the body or the commit raises). A transaction started inside another
  // joins it. Callers use it to group many writes into one commit.
  void transaction(const std::function<void()>& body);

  // A pass is over: a write-ahead log its commits made long is copied back
  // and its file cut back, in the background, without waiting for readers
  // (one still reading leaves it to the next pass).
  void cutBackLog();

  // Waits for an integrity check still running beside the first reads
  // (checkBesideReads): none when the file is sound, else what is wrong with it.
  std::optional<std::string> checkFailure();

  // The steps of SQLite's virtual machine that `body`'s statements took on this
  // connection: a measure of how much a query reads, independent of timing.
  int64_t stepsOf(const std::function<void()>& body);

  // --- Opening and recovery helpers ---
  // Whether a migration that raised `error` found a file that cannot take the
  // schema (damaged, or tables its statements do not fit), rather than a sound
  // file the machine failed around (busy, a full disk, I/O): decided on the
  // storage engine's result code.
  static bool migrationRefusedByFile(const SyncError& error);
  // Moves a damaged file and its companions to path + ".damaged-" + milliseconds
  // and keeps only the two newest such copies. Returns the new path of the file.
  static std::optional<std::string> setAside(const std::string& path);
  // The same, calling `fileMoved` once the file is moved and before its companions are.
  // Companions found without their file join the newest copy.
  static std::optional<std::string> setAside(const std::string& path, const std::function<void()>& fileMoved);
  // The watched folders a (possibly damaged) file still holds, or none: also
  // when its folder table is no plain table (a view is SQL of the file's, and
  // is never run).
  static std::optional<std::vector<FolderInfo>> savedFolders(const std::string& path);

 private:
  static LogFunction backgroundLog(const Options& options);
  // How long statements wait for another connection's lock (the connection
  // distrusts the file's own SQL from its opening, openStateFile).
  void waitForLocks(const Options& options);
  // Raises Unusable when the file's schema holds anything not ours
  // (StateSchema); with `builtIn` false only views, triggers and virtual tables count.
  void checkSchema(bool builtIn);
  void configure();
  void check();
  // Whether the file can be checked beside the first reads: nothing will be
  // written at opening (no migration is due).
  bool upToDate(const std::vector<std::string>& migrations);
  void checkBeside(const std::string& path);
  // Raises the check's failure before a statement that writes (any statement
  // once the file is known to be damaged).
  void checkBefore(sqlite3_stmt* stmt) REQUIRES(lock_);
  // checkFailure() without its part in keeping the folder list, for inside a statement.
  std::optional<std::string> awaitCheck() REQUIRES(lock_);
  void migrate(const std::vector<std::string>& migrations);
  void checkTablesAreOurs();
  // From now on the folder list of the file at `path` (FolderListFile) is
  // kept up to date, starting now (or once the check beside the first reads
  // has passed).
  void keepFolderList(const std::string& path);
  // An operation changed the folder table: the list is written now, or after
  // the commit of the transaction around it.
  void foldersChanged();
  // Writes the folder table to the folder list, unless it holds it already;
  // a failure is logged, never raised: the change itself is committed.
  void saveFolderList() REQUIRES(lock_);
  void execLocked(const std::string& sql) REQUIRES(lock_);
  // The rows of fileStampsIn, the names directly in `directory` bounded by
  // `after` and `upTo` (not when `below`).
  void stampsBelow(const std::string& folder, const std::string& directory, const std::optional<std::string>& after,
                   const std::optional<std::string>& upTo, bool below, const FileStampRow& visit) EXCLUDES(lock_);
  Statement prepare(const std::string& sql, const std::vector<Value>& values) REQUIRES(lock_);
  int64_t run(const std::string& sql, const std::vector<Value>& values);
  void query(const std::string& sql, const std::vector<Value>& values, const std::function<void(Statement&)>& row);
  void close();
  // Gives the page cache room for a state that takes in new contents.
  void growCache();

  // Recursive: a transaction's body calls operations that take it again, so
  // the functions that take it carry no EXCLUDES.
  RecursiveMutex lock_;
  sqlite3* db_ GUARDED_BY(lock_) = nullptr;
  std::unique_ptr<WalCheckpointer> checkpointer_ GUARDED_BY(lock_);  // none in memory
  std::unique_ptr<QuickCheck> pendingCheck_ GUARDED_BY(lock_);  // a check still beside the reads
  std::optional<std::string> checkFailure_ GUARDED_BY(lock_);
  struct Prepared {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  std::unordered_map<std::string, Prepared> prepared_ GUARDED_BY(lock_);
  int transactionDepth_ GUARDED_BY(lock_) = 0;
  bool largeCache_ GUARDED_BY(lock_) = false;
  LogFunction log_;  // set at construction
  std::optional<FolderListFile> folderList_ GUARDED_BY(lock_);  // none in memory or with other migrations
  bool folderListDue_ GUARDED_BY(lock_) = false;         // at the commit of the transaction under way
  bool folderListAfterCheck_ GUARDED_BY(lock_) = false;  // once the check beside the first reads has passed
};

}  // namespace quorvel
