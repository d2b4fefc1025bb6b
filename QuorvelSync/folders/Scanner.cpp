#include "folders/Scanner.h"

#include <sys/statvfs.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <future>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "folders/FileSystemKind.h"
#include "folders/FolderWalk.h"
#include "folders/HashPool.h"
#include "folders/KnownFiles.h"
#include "folders/ListingQueue.h"
#include "folders/MediaFiles.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/StopLink.h"
#include "support/Text.h"
#include "support/ThreadSafety.h"

namespace quorvel {

namespace {

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// Keeps the mount point of a folder on a network share or with a file system
// mounted on it, so that a later pass knows the mount point left behind.
void rememberMount(StateStore& store, const std::string& folder) {
  const FileSystemKind kind = FileSystemKind::of(folder);
  if (kind.mountPoint().empty() || kind.mountPoint() == "/") return;
  if (kind.polled() || FileSystemKind::isMountPoint(folder)) store.setFolderMount(folder, kind.mountPoint());
}

bool isEmptyFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_empty(path, ec) && !ec;
}

// What the walk writes for files it does not hash (still settling,
// placeholders) and single touches, grouped into one transaction per batch of
// rows: a commit per row costs more than reading the file's attributes.
class WriteBatch {
 public:
  explicit WriteBatch(StateStore& store) : store_(store) {}

  void touch(const std::string& path) { add({path, false, 0, 0}); }
  void recordUnhashed(const std::string& path, int64_t size, double mtime) { add({path, true, size, mtime}); }

  void write(const std::string& folder, double seenAt) {
    if (rows_.empty()) return;
    store_.transaction([&] {
      for (const auto& row : rows_) {
        if (row.unhashed) {
          store_.upsertFile(row.path, folder, row.size, row.mtime, std::nullopt, seenAt);
        } else {
          store_.touchFile(row.path, seenAt);
        }
      }
    });
    rows_.clear();
  }

  bool full() const { return rows_.size() >= kRows; }

 private:
  struct Row {
    std::string path;
    bool unhashed;  // recorded without a digest; otherwise only marked seen
    int64_t size;
    double mtime;
  };
  static constexpr size_t kRows = 1000;

  void add(Row row) { rows_.push_back(std::move(row)); }

  StateStore& store_;
  std::vector<Row> rows_;
};

// The places a pass over `changes` below `folder` reads: each tree once,
// each listed folder not inside one of them.
std::vector<FolderWalk::Place> placesOf(const std::string& folder, const FolderChanges& changes) {
  if (changes.whole) return {{folder, true}};
  const auto inTree = [&](const std::string& path, const std::vector<FolderWalk::Place>& trees) {
    return std::any_of(trees.begin(), trees.end(), [&](const FolderWalk::Place& tree) {
      return path == tree.path || tree.path == folder || path.starts_with(tree.path + "/");
    });
  };
  std::vector<FolderWalk::Place> places;
  for (const auto& tree : changes.trees) {  // sorted: a tree comes before those inside it
    if (!inTree(tree, places)) places.push_back({tree, true});
  }
  const std::vector<FolderWalk::Place> trees = places;
  for (const auto& listed : changes.listed) {
    if (!inTree(listed, trees)) places.push_back({listed, false});
  }
  return places;
}

// The folder a recorded file lies directly in, as a walk names it.
std::string_view directoryOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return path.substr(0, std::max<size_t>(slash, 1));
}

// Whether `path` is `tree` or lies below it.
bool within(std::string_view path, const std::string& tree) {
  if (tree == "/") return true;
  return path.starts_with(tree) && (path.size() == tree.size() || path[tree.size()] == '/');
}

}  // namespace

// One walk over the folder's tree, or over the folders that changed: sorts
// every media file into unchanged, placeholder, still settling, or to be
// hashed. The walk's thread lists; a thread of the walk's own compares each
// folder it listed with the rows the state holds for that folder alone, and
// forgets those of files no longer there, while the next folders are listed.
// What it holds is bounded by the largest folder's part, never the tree:
// the rows of a million files are not read at once.
class Scanner::Walk {
 public:
  // `readListed` takes what the walk listed for reading, whenever the list is full.
  Walk(Scanner& scanner, const std::string& folder, const FolderChanges& changes, double passStart,
       ScanReport& report, std::function<void(FileList&&)> readListed)
      : scanner_(scanner), folder_(folder), whole_(changes.whole), places_(placesOf(folder, changes)),
        complete_(places_.size(), true), passStart_(passStart), report_(report),
        readListed_(std::move(readListed)), batch_(scanner.store_),
        now_(nowSeconds()), since_(scanner.store_.since(folder)),
        budget_(scanner.limits_, Scanner::freeSpace(folder)), heldFiles_(scanner.store_.holdsFiles(folder)),
        // What an unmounted share or card leaves behind forgets nothing (Scanner::scan says so).
        forgetting_(!(heldFiles_ && isEmptyFolder(folder))) {}

  // Returns the number of enumeration errors; raises Cancelled.
  int run(const std::stop_token& stop) {
    countKnown();
    StopLink stopping(stop);
    ListingQueue queue(kPartsWaiting * scanner_.comparedAtOnce_);
    std::exception_ptr failure;
    std::thread comparing([&] {
      try {
        while (auto part = queue.take()) {
          if (stopping.token().stop_requested()) break;
          compare(*part);
        }
      } catch (...) {
        failure = std::current_exception();
        stopping.requestStop();
        queue.abandon();
      }
    });
    const auto visit = [&](const FolderWalk::Entry& entry) { arrive(entry, queue); };
    const auto listed = [&](const std::string& directory) { endFolder(directory, queue); };
    const auto onError = [this](const std::string& path, const std::string& error) {
      scanner_.log_("! " + path + ": " + error);
    };
    int errors = 0;
    bool cancelled = false;
    try {
      for (size_t i = 0; i < places_.size() && !cancelled; ++i) {
        part_ = {};
        const auto enumeration =
            whole_ ? FolderWalk::enumerate(folder_, visit, onError, stopping.token(), listed)
                   : FolderWalk::enumerateWithin(folder_, places_[i], visit, onError, stopping.token(), listed);
        // A place not reached (gone, a link now) forgets nothing: the next full walk does.
        complete_[i] = enumeration.errors == 0 && enumeration.reached;
        report_.leftOut += enumeration.leftOut;
        report_.foldersListed += enumeration.listed;
        errors += enumeration.errors;
        cancelled = enumeration.cancelled;
      }
    } catch (...) {
      queue.abandon();
      comparing.join();
      throw;
    }
    queue.close();
    comparing.join();
    if (failure) std::rethrow_exception(failure);
    batch_.write(folder_, passStart_);
    if (cancelled) throw Cancelled();
    return errors;
  }

  FileList& toHash() { return toHash_; }
  // Whether the state held rows for the folder before the walk.
  bool heldFiles() const { return heldFiles_; }
  // The rows forgotten so far: of files no longer in a folder the walk listed.
  int64_t gone() const { return gone_; }

  // After a walk without errors: forgets also the rows of the folders it
  // did not list below what it read whole (deleted, moved out, left out
  // now), and after a complete walk notes its start as the time the rest
  // were last seen — one value for the folder, so that a walk over unchanged
  // files writes no file row. Returns every row the walk forgot.
  int64_t forgetUnseen() {
    if (!forgetting_) return 0;
    std::vector<std::string> unlisted;
    const auto add = [&](std::string_view path, int64_t, double, bool) {
      if (!listed_.contains(std::string(directoryOf(path)))) unlisted.emplace_back(path);
    };
    for (size_t i = 0; i < places_.size(); ++i) {
      if (!places_[i].whole || !complete_[i] || comparedIn(places_[i]) == knownIn_[i]) continue;
      if (places_[i].path == folder_) {
        scanner_.store_.fileStamps(folder_, add);
      } else {
        scanner_.store_.fileStampsIn(folder_, places_[i].path, true, add);
      }
    }
    scanner_.store_.transaction([&] {
      for (const auto& path : unlisted) gone_ += scanner_.store_.forgetFile(path);
      if (whole_) scanner_.store_.setFolderWalked(folder_, passStart_);
    });
    return gone_;
  }

 private:
  // Parts waiting between the two threads: a few MB at most.
  static constexpr size_t kPartsWaiting = 4;

  // The rows each place read whole held before the walk: when the folders
  // it listed held as many, no folder it did not list holds one.
  void countKnown() {
    knownIn_.assign(places_.size(), 0);
    for (size_t i = 0; i < places_.size(); ++i) {
      if (!places_[i].whole) continue;
      if (places_[i].path == folder_) {
        knownIn_[i] = scanner_.store_.fileCount(folder_);
      } else {
        scanner_.store_.fileStampsIn(folder_, places_[i].path, true,
                                     [&](std::string_view, int64_t, double, bool) { ++knownIn_[i]; });
      }
    }
  }

  // The rows compared in the folders listed in `place`.
  int64_t comparedIn(const FolderWalk::Place& place) const {
    int64_t rows = 0;
    for (const auto& [directory, count] : listed_) {
      if (within(directory, place.path)) rows += count;
    }
    return rows;
  }

  // On the walk's thread: the file joins its folder's part, which goes to be
  // compared once it is full.
  void arrive(const FolderWalk::Entry& entry, ListingQueue& queue) {
    const size_t nameAt = entry.path.size() - entry.name.size();
    if (part_.files.empty() && !part_.names.after) part_.directory = directoryOf(entry.path);
    part_.files.push_back(ListedFile{entry.path, nameAt, entry.values});
    if (part_.files.size() < scanner_.comparedAtOnce_) return;
    std::string last(part_.files.back().name());
    part_.names.upTo = last;
    queue.put(std::move(part_));
    part_ = FolderPart{};
    part_.directory = directoryOf(entry.path);
    part_.names.after = std::move(last);
  }

  // On the walk's thread: the folder was listed whole; its last part goes.
  void endFolder(const std::string& directory, ListingQueue& queue) {
    part_.directory = directory;
    queue.put(std::move(part_));
    part_ = FolderPart{};
  }

  // On the comparing thread: the part's files against the rows of the names
  // it covers; the rows of files it no longer holds go.
  void compare(FolderPart& part) {
    KnownFiles known(folder_);
    scanner_.store_.fileStampsIn(folder_, part.directory, part.names,
                                 [&](std::string_view path, int64_t size, double mtime, bool hashed) {
                                   known.add(path, size, mtime, hashed);
                                 });
    known.seal();
    listed_[part.directory] += static_cast<int64_t>(known.size());
    for (const auto& file : part.files) visit(FolderWalk::Entry{file.path, file.name(), file.values}, known);
    if (!forgetting_) return;
    std::vector<std::string> unseen;
    known.forEach([&](const std::string& path, const KnownFiles::File& row) {
      if (!row.visited) unseen.push_back(path);
    });
    if (unseen.empty()) return;
    scanner_.store_.transaction([&] {
      for (const auto& path : unseen) gone_ += scanner_.store_.forgetFile(path);
    });
  }

  void visit(const FolderWalk::Entry& entry, KnownFiles& known) {
    const auto size = FolderWalk::sendableSize(entry.values, entry.name);
    const double mtime = entry.values.modified.value_or(now_);
    if (since_ && FolderWalk::arrival(entry.values, mtime) < *since_) return;
    if (!size) {
      countSkipped(entry);
      return;
    }
    report_.files += 1;

    if (isUnchanged(entry.path, *size, mtime, known)) return;
    if (FolderWalk::isPlaceholder(entry.values)) {
      if (budget_.take(*size)) {
        if (scanner_.startDownload_) scanner_.startDownload_(entry.path);
      } else {
        report_.downloadsDeferred += 1;
      }
      batch_.recordUnhashed(entry.path, *size, mtime);
      report_.downloading += 1;
    } else if (now_ - mtime < scanner_.settleSeconds_) {
      batch_.recordUnhashed(entry.path, *size, mtime);
      report_.settling += 1;
    } else {
      toHash_.add(entry.path, *size, mtime, entry.values.id);
      if (toHash_.size() >= listLimit_) handOver();
    }
    if (batch_.full()) batch_.write(folder_, passStart_);
  }

  // The first lists are short, so that the reading starts as the walk
  // does; each is twice the one before, up to the scanner's limit.
  void handOver() {
    readListed_(std::move(toHash_));
    toHash_ = FileList(folder_);
    listLimit_ = std::min(listLimit_ * 2, scanner_.mostListed_);
  }

  void countSkipped(const FolderWalk::Entry& entry) {
    if (!entry.values.isRegularFile || entry.values.isHidden) return;
    const auto kind = MediaFiles::skippedKind(entry.name, entry.values.size.value_or(0));
    if (!kind) return;
    SkippedFiles& skipped = report_.skipped[*kind];
    if (skipped.count++ == 0) skipped.first = entry.path;
  }

  // Unchanged: a row with the same size, exactly the same time, and a digest.
  bool isUnchanged(const std::string& path, int64_t size, double mtime, KnownFiles& known) {
    if (KnownFiles::File* row = known.find(path)) {
      row->visited = true;
      return row->hashed && row->size == size && row->mtime == mtime;
    }
    // A row recorded under another folder (a dropped file) is touched on its own.
    const auto row = scanner_.store_.file(path);
    if (!(row && row->sha256 && row->size == size && row->mtime == mtime)) return false;
    batch_.touch(path);
    return true;
  }

  Scanner& scanner_;
  const std::string& folder_;
  const bool whole_;
  const std::vector<FolderWalk::Place> places_;
  std::vector<bool> complete_;  // by place: read without error, its unlisted rows may go
  std::vector<int64_t> knownIn_;  // by place read whole: its rows before the walk
  double passStart_;
  ScanReport& report_;
  std::function<void(FileList&&)> readListed_;
  size_t listLimit_ = std::min(kFirstListed, scanner_.mostListed_);
  WriteBatch batch_;
  double now_;
  std::optional<double> since_;
  DownloadBudget budget_;
  const bool heldFiles_;
  const bool forgetting_;
  FolderPart part_;  // on the walk's thread: the folder's files not yet handed to be compared
  // On the comparing thread (read once it has ended):
  std::unordered_map<std::string, int64_t> listed_;  // the folders listed, with the rows compared in each
  int64_t gone_ = 0;
  FileList toHash_{folder_};
};

// The lists a walk hands over, one at a time, from the walk's thread to the
// scan's: the walk lists the next files while the last are read, and the
// readers start on the first files found, not once the tree is listed.
class Scanner::Handover {
 public:
  struct Listed {
    FileList files;
    bool last;  // the walk's last list
  };

  // From the walk: waits while a list waits to be read. A list handed over
  // after `close` is dropped (the walk is being stopped).
  void put(FileList&& files, bool last) EXCLUDES(mutex_) {
    Lock hold(mutex_);
    changed_.wait(hold.forWait(), [&]() REQUIRES(mutex_) { return !slot_ || closed_; });
    if (!closed_) slot_.emplace(Listed{std::move(files), last});
    changed_.notify_all();
  }

  // The walk ended without its last list (it failed or was stopped).
  void close() EXCLUDES(mutex_) {
    Lock hold(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

  // The next list; none once the last was taken or the walk ended early.
  std::optional<Listed> take() EXCLUDES(mutex_) {
    Lock hold(mutex_);
    changed_.wait(hold.forWait(), [&]() REQUIRES(mutex_) { return slot_ || closed_ || ended_; });
    if (!slot_) return std::nullopt;
    std::optional<Listed> next = std::move(slot_);
    slot_.reset();
    ended_ = next->last;
    changed_.notify_all();
    return next;
  }

 private:
  Mutex mutex_;
  std::condition_variable changed_;
  std::optional<Listed> slot_ GUARDED_BY(mutex_);
  bool closed_ GUARDED_BY(mutex_) = false;
  bool ended_ GUARDED_BY(mutex_) = false;
};

Scanner::Scanner(StateStore& store, double settleSeconds, DownloadLimits limits, LogFunction log, Progress progress)
    : store_(store), settleSeconds_(settleSeconds), limits_(limits), log_(log ? std::move(log) : silentLog()),
      progress_(std::move(progress)) {}

ScanReport Scanner::scan(const std::string& folder, int flushEvery, const std::function<void()>& flush,
                         std::stop_token stop) {
  return scan(folder, FolderChanges::everything(), flushEvery, flush, std::move(stop));
}

ScanReport Scanner::scan(const std::string& folder, const FolderChanges& changes, int flushEvery,
                         const std::function<void()>& flush, std::stop_token stop) {
  ScanReport report;
  if (!isDirectory(folder)) {
    log_("! " + folder + ": not reachable, skipped");
    report.missing = true;
    return report;
  }
  if (mountIsGone(store_, folder)) {
    log_(folder + ": its share or disk (" + store_.folderMount(folder).value_or("") +
         ") is not mounted; nothing read, nothing forgotten");
    report.missing = true;
    return report;
  }
  rememberMount(store_, folder);
  if (FolderWalk::rootIsDenied(folder)) {
    log_("! " + folder + ": access denied by the system, nothing read");
    report.accessDenied = true;
    return report;
  }

  // Every file is opened through it, for the whole scan: no link below it is followed.
  std::optional<FolderRoot> root;
  try {
    root.emplace(folder);
  } catch (const std::system_error&) {
    log_("! " + folder + ": not reachable, skipped");  // gone since it was looked at
    report.missing = true;
    return report;
  }

  const double passStart = nowSeconds();
  Reading reading{folder, *root, passStart, flushEvery, flush, stop, {}};
  Handover lists;
  Walk walk(*this, folder, changes, passStart, report,
            [&](FileList&& listed) { lists.put(std::move(listed), false); });
  const int walkErrors = walkBeside(walk, lists, stop, [&] {
    while (auto listed = lists.take()) hashAll(listed->files, listed->last, reading);
  });
  report.hashed += reading.report.hashed;
  report.settling += reading.report.settling;
  report.unreadable += reading.report.unreadable;
  if (report.downloadsDeferred > 0) {
    log_(folder + ": " + counted(report.downloading, "file", "files") + " in the cloud, " +
         std::to_string(report.downloadsDeferred) + " left for a later pass (download limit)");
  }
  if (walkErrors == 0 && walk.heldFiles() && isEmptyFolder(folder)) {
    // What an unmounted share or card leaves behind: its mount point, empty,
    // not there until it is mounted again.
    const int64_t known = store_.fileCount(folder);
    log_(folder + ": empty, while " + counted(known, "file was", "files were") +
         " known in it (is its disk mounted?); nothing forgotten");
    report.missing = FolderWalk::looksUnmounted(folder);
  } else if (walkErrors == 0 && isDirectory(folder)) {
    report.gone = walk.forgetUnseen();
  } else {
    report.gone = walk.gone();
    log_("! " + folder + ": walk incomplete (" + counted(walkErrors, "error", "errors") +
         "), the files of what it could not list are kept this pass");
  }
  return report;
}

int Scanner::walkBeside(Walk& walk, Handover& lists, const std::stop_token& stop, const std::function<void()>& read) {
  StopLink walkStop(stop);
  int errors = 0;
  std::exception_ptr walkFailure;
  // The walk's lists are made on its thread and read on this one, which
  // records them as a scan always did.
  std::thread walking([&] {
    try {
      errors = walk.run(walkStop.token());
      lists.put(std::move(walk.toHash()), true);
    } catch (...) {
      walkFailure = std::current_exception();
      lists.close();
    }
  });
  try {
    read();
  } catch (...) {
    walkStop.requestStop();  // what the walk raises then is a consequence of this failure
    lists.close();
    walking.join();
    throw;
  }
  walking.join();
  if (walkFailure) std::rethrow_exception(walkFailure);
  return errors;
}

void Scanner::hashAll(const FileList& files, bool last, Reading& reading) {
  if (files.empty()) return;
  const std::string& folder = reading.folder;
  const auto count = static_cast<int64_t>(files.size());
  reading.listed += count;
  log_(folder + ": hashing " + counted(count, "new or changed file", "new or changed files") + (last ? "" : ", the walk goes on"));
  if (progress_) progress_(folder, reading.done, reading.listed);
  HashPool pool(files, reading.root, 0, reading.stop);  // one reader per core
  int64_t done = 0;
  while (done < count) {
    // A group of outcomes is recorded in one transaction, then offered.
    const auto began = std::chrono::steady_clock::now();
    // The pass's first group is offered as soon as it holds `flushEvery`:
    // the sending starts while the rest is hashed, not after the first
    // half-second of hashing.
    const bool firstOfPass = reading.done + done == 0;
    const auto growing = [&](int64_t size) {
      if (size < std::max(reading.flushEvery, 1)) return true;
      return !firstOfPass && size < kMostInGroup &&
             std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() < groupSeconds_;
    };
    std::vector<HashPool::Outcome> group;  // of the files from `done` on
    // Its largest size at once: grown by doubling, a group of 20,000 took
    // room for 32,768, and held both blocks while it moved.
    const int64_t largest = std::max<int64_t>(kMostInGroup, reading.flushEvery);
    group.reserve(static_cast<size_t>(std::min(count - done, largest)));
    int64_t end = done;
    for (; end < count && growing(end - done); ++end) {
      throwIfCancelled(reading.stop);
      group.push_back(pool.next());
    }
    record(files, static_cast<size_t>(done), group, reading);
    if (progress_) {
      for (int64_t i = done; i < end; ++i) progress_(folder, reading.done + i + 1, reading.listed);
    }
    done = end;
    if (done < count || !last) {
      log_(folder + ": read " + std::to_string(reading.done + done) + "/" + std::to_string(reading.listed));
      reading.flush();
    }
  }
  reading.done += count;
}

void Scanner::record(const FileList& files, size_t first, const std::vector<HashPool::Outcome>& group,
                     Reading& reading) {
  // In the order of their digests: the two indexes of digests take the
  // group's new keys in one sweep, each of their pages read and written once
  // however small the page cache.
  std::vector<size_t> order(group.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return group[a].digest() < group[b].digest(); });
  store_.transaction([&] {
    // Files not read whole are recorded without a digest: hashed at a later pass.
    for (const size_t i : order) {
      const HashPool::Outcome& outcome = group[i];
      const FileList::File file = files.at(first + i);
      const bool hashed = outcome.kind == HashPool::Outcome::Kind::hashed;
      store_.upsertFile(file.path, reading.folder, file.size, file.mtime,
                        hashed ? std::optional<std::string>(outcome.digest()) : std::nullopt, reading.passStart);
    }
  });
  // Counted and logged once the rows are committed, as a single reader would.
  ScanReport& report = reading.report;
  for (size_t i = 0; i < group.size(); ++i) {
    const HashPool::Outcome& outcome = group[i];
    switch (outcome.kind) {
      case HashPool::Outcome::Kind::hashed:
        report.hashed += 1;
        break;
      case HashPool::Outcome::Kind::changed:
        log_(files.at(first + i).path + ": changed while being read, left for a later pass");
        report.settling += 1;
        break;
      case HashPool::Outcome::Kind::unreadable:
        log_("! " + files.at(first + i).path + ": cannot read (" + outcome.error + ")");
        report.unreadable += 1;
        break;
    }
  }
}

bool Scanner::mountIsGone(StateStore& store, const std::string& folder) {
  const auto mount = store.folderMount(folder);
  if (!mount || FileSystemKind::isMountPoint(*mount)) return false;
  // Mounted elsewhere since, or on another share: read as it stands.
  return !FileSystemKind::of(folder).polled() && !FileSystemKind::isMountPoint(folder);
}

std::optional<int64_t> Scanner::freeSpace(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

}  // namespace quorvel
