#pragma once
// Scanner: reads one watched folder into the state file. It walks the folder,
// recognises media files, skips what is unchanged since the last reading,
// leaves files still being written (and cloud placeholders) for a later pass,
// hashes new and changed files, records them — which makes new contents
// pending — and forgets the rows of files the walk no longer saw. It compares
// a folder at a time with the rows of that folder, so that a walk over a
// million files never holds the million rows.
// It reads the whole tree, or only the folders that changed (FolderChanges),
// by the same rules: then it forgets the rows of files directly in a listed
// folder (or anywhere below a folder read whole) that it no longer saw there;
// the files of a folder deleted or moved out are forgotten at the next walk
// of the whole tree, as are those of a changed folder it could not reach.
//
// A Scanner is a short-lived value built for one pass; it keeps nothing
// between scans. Not to be shared between threads while a scan runs.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "folders/DownloadBudget.h"
#include "folders/FolderChanges.h"
#include "folders/HashPool.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"

namespace quorvel {

// Photos and videos of one kind that the media rules leave out.
struct SkippedFiles {
  int64_t count = 0;
  std::string first;  // the first one the walk met, for the log

  bool operator==(const SkippedFiles&) const = default;
};

// The counters of one scan.
struct ScanReport {
  int64_t files = 0;              // media files considered
  int64_t hashed = 0;             // hashed and recorded with their digest
  int64_t settling = 0;           // modified too recently (or while being read): hashed later
  int64_t downloading = 0;        // cloud placeholders that needed their content
  int64_t downloadsDeferred = 0;  // of those, left for a later pass by the budget
  bool accessDenied = false;      // the folder exists but may not be read
  bool missing = false;           // the folder is not there (deleted, or its disk not mounted)
  int64_t gone = 0;               // rows forgotten because the walk no longer saw them
  int64_t unreadable = 0;         // files whose bytes could not be read
  int64_t leftOut = 0;            // photos, videos and folders a .quorvelignore left out
  int64_t foldersListed = 0;      // folders whose entries the walk listed
  std::map<std::string, SkippedFiles> skipped;  // by kind (MediaFiles::skippedKind)

  bool operator==(const ScanReport&) const = default;
};

class Scanner {
 public:
  using Progress = std::function<void(const std::string& folder, int64_t done, int64_t total)>;
  using StartDownload = std::function<void(const std::string& path)>;

  // How long a file must have been left alone before it is read, unless a
  // program says otherwise (tests): one modified more recently may still be being written.
  static constexpr double standardSettleSeconds = 5;

  Scanner(StateStore& store, double settleSeconds = standardSettleSeconds,
          DownloadLimits limits = DownloadLimits::standard(),
          LogFunction log = silentLog(), Progress progress = {});

  // Replaces the call that asks the system to fetch one placeholder's content.
  void setStartDownload(StartDownload startDownload) { startDownload_ = std::move(startDownload); }
  // A group of hashed files (but a pass's first) grows past `flushEvery` (see scan) while its
  // files take less than `seconds` to hash, up to kMostInGroup files. Every
  // commit rewrites each index page its random digests land on: a first sync
  // of small files in groups of a hundred wrote many times the state's size.
  void setGroupSeconds(double seconds) { groupSeconds_ = seconds; }
  // What a sync's scans use: small files in groups of half a second's hashing.
  static constexpr double kGroupSeconds = 0.5;
  static constexpr int64_t kMostInGroup = 20'000;
  // A walk lists at most `files` for reading before it hands them over and
  // goes on, while they are read and recorded: a first walk over a million
  // new files holds two such lists, not the million. Its first lists are
  // shorter (kFirstListed, then twice as many each time), so that the
  // readers start as the walk does. The total its progress tells grows as
  // the walk goes on.
  void setMostListed(size_t files) { mostListed_ = std::max<size_t>(files, 1); }
  static constexpr size_t kMostListed = kMostInGroup;
  static constexpr size_t kFirstListed = 1'000;
  // A walk compares the files of one folder with the state's rows for them
  // at most `files` at a time: a folder of more is compared in parts, each
  // with the rows of its own names, and no more rows are read at once.
  void setComparedAtOnce(size_t files) { comparedAtOnce_ = std::max<size_t>(files, 1); }
  static constexpr size_t kComparedAtOnce = 5'000;

  // Reads `folder` (as stored) into the state. After every `flushEvery` files
  // taken up for hashing, while more remain, awaits `flush` (the engine sends
  // what was hashed so far). Raises SyncError::state, whatever `flush` raises,
  // and Cancelled, checked before each file it hashes and during the walk.
  ScanReport scan(const std::string& folder, int flushEvery, const std::function<void()>& flush,
                  std::stop_token stop = {});
  // The same over what `changes` says changed in `folder`: the whole tree,
  // or only the folders it names.
  ScanReport scan(const std::string& folder, const FolderChanges& changes, int flushEvery,
                  const std::function<void()>& flush, std::stop_token stop = {});

  // Whether the share or disk `folder` lay on when it was last read (a
  // network share, or a file system mounted on the folder itself, kept in
  // `store`) is no longer mounted, while the folder now lies on a local disk:
  // what stands there is the mount point left behind, not the folder.
  static bool mountIsGone(StateStore& store, const std::string& folder);

  // The free space of the volume holding `path`, in bytes, if it can be read.
  static std::optional<int64_t> freeSpace(const std::string& path);

 private:
  class Walk;
  class Handover;

  // One folder's reading, across the lists its walk hands over from a
  // thread of its own.
  struct Reading {
    const std::string& folder;
    const FolderRoot& root;  // what every file of the folder is opened through
    double passStart;
    int flushEvery;
    const std::function<void()>& flush;
    const std::stop_token& stop;
    ScanReport report;  // what the reading counted: hashed, settling, unreadable
    int64_t listed = 0;  // files listed for reading so far
    int64_t done = 0;    // of them, read and recorded
  };

  // Runs `walk` on a thread of its own while `read` takes what it hands over
  // to `lists`; returns the walk's enumeration errors, raises the first failure.
  int walkBeside(Walk& walk, Handover& lists, const std::stop_token& stop, const std::function<void()>& read);
  // Hashes `files` on every core; after each group of them (at least
  // `flushEvery`), records the group in one transaction and, while more
  // remain (`last`: this list is the walk's last), awaits `flush`.
  void hashAll(const FileList& files, bool last, Reading& reading);
  // Records the outcomes of `files` from `first` on in one transaction.
  void record(const FileList& files, size_t first, const std::vector<HashPool::Outcome>& group, Reading& reading);

  StateStore& store_;
  double settleSeconds_;
  DownloadLimits limits_;
  LogFunction log_;
  Progress progress_;
  StartDownload startDownload_;
  double groupSeconds_ = 0;
  size_t mostListed_ = kMostListed;
  size_t comparedAtOnce_ = kComparedAtOnce;
};

}  // namespace quorvel
