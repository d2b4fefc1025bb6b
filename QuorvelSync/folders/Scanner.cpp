#include "folders/Scanner.h"

#include <sys/statvfs.h>

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "support/Clock.h"

namespace quorvel {

namespace {

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// What the walk writes for files it does not hash, grouped into one
// transaction per batch: a rescan touches every row, and a commit per row
// would cost more than the walk itself. Nothing is forgotten before every
// batch is written, so a batch lost to an error only delays a pass.
class WriteBatch {
 public:
  explicit WriteBatch(StateStore& store) : store_(store) {}

  void touch(const std::string& path) { add({path, std::nullopt, 0, 0}); }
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
    std::optional<bool> unhashed;
    int64_t size;
    double mtime;
  };
  static constexpr size_t kRows = 1000;

  void add(Row row) { rows_.push_back(std::move(row)); }

  StateStore& store_;
  std::vector<Row> rows_;
};

}  // namespace

// One walk over the folder's tree: sorts every media file into unchanged,
// placeholder, still settling, or to be hashed.
class Scanner::Walk {
 public:
  Walk(Scanner& scanner, const std::string& folder, double passStart, ScanReport& report)
      : scanner_(scanner), folder_(folder), passStart_(passStart), report_(report), batch_(scanner.store_),
        now_(nowSeconds()), since_(scanner.store_.since(folder)),
        budget_(scanner.limits_, Scanner::freeSpace(folder)) {
    // One query instead of one lookup per file: a rescan compares every file.
    for (auto& row : scanner.store_.files(folder)) known_.emplace(row.path, std::move(row));
  }

  // Returns the number of enumeration errors; raises Cancelled.
  int run(const std::stop_token& stop) {
    const auto enumeration = FolderWalk::enumerate(
        folder_, [this](const FolderWalk::Entry& entry) { visit(entry); },
        [this](const std::string& path, const std::string& error) { scanner_.log_(path + ": " + error); }, stop);
    batch_.write(folder_, passStart_);
    if (enumeration.cancelled) throw Cancelled();
    return enumeration.errors;
  }

  std::vector<ToHash>& toHash() { return toHash_; }

 private:
  void visit(const FolderWalk::Entry& entry) {
    const auto size = FolderWalk::sendableSize(entry.values, entry.name);
    if (!size) return;
    const double mtime = entry.values.modified.value_or(now_);
    if (since_ && FolderWalk::arrival(entry.values, mtime) < *since_) return;
    report_.files += 1;

    if (isUnchanged(entry.path, *size, mtime)) {
      batch_.touch(entry.path);
    } else if (FolderWalk::isPlaceholder(entry.values)) {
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
      toHash_.push_back({entry.path, *size, mtime});
    }
    if (batch_.full()) batch_.write(folder_, passStart_);
  }

  bool isUnchanged(const std::string& path, int64_t size, double mtime) {
    auto found = known_.find(path);
    std::optional<FileRow> row;
    if (found != known_.end()) {
      row = found->second;
    } else {
      row = scanner_.store_.file(path);  // a row recorded under another folder (a dropped file)
    }
    return row && row->size == size && row->mtime == mtime && row->sha256;
  }

  Scanner& scanner_;
  const std::string& folder_;
  double passStart_;
  ScanReport& report_;
  WriteBatch batch_;
  double now_;
  std::optional<double> since_;
  DownloadBudget budget_;
  std::unordered_map<std::string, FileRow> known_;
  std::vector<ToHash> toHash_;
};

Scanner::Scanner(StateStore& store, double settleSeconds, DownloadLimits limits, LogFunction log, Progress progress)
    : store_(store), settleSeconds_(settleSeconds), limits_(limits), log_(log ? std::move(log) : silentLog()),
      progress_(std::move(progress)) {}

ScanReport Scanner::scan(const std::string& folder, int flushEvery, const std::function<void()>& flush,
                         std::stop_token stop) {
  ScanReport report;
  if (!isDirectory(folder)) {
    log_(folder + ": not reachable, skipped");
    return report;
  }
  if (FolderWalk::rootIsDenied(folder)) {
    log_(folder + ": access denied by the system, nothing read");
    report.accessDenied = true;
    return report;
  }

  const double passStart = nowSeconds();
  Walk walk(*this, folder, passStart, report);
  const int walkErrors = walk.run(stop);
  hashAll(folder, walk.toHash(), passStart, flushEvery, flush, stop, report);

  if (report.downloadsDeferred > 0) {
    log_(folder + ": " + std::to_string(report.downloading) + " files in the cloud, " +
         std::to_string(report.downloadsDeferred) + " left for a later pass (download limit)");
  }
  forget(folder, walkErrors, passStart, report);
  return report;
}

void Scanner::hashAll(const std::string& folder, const std::vector<ToHash>& files, double passStart, int flushEvery,
                      const std::function<void()>& flush, const std::stop_token& stop, ScanReport& report) {
  if (files.empty()) return;
  const auto total = static_cast<int64_t>(files.size());
  log_(folder + ": hashing " + std::to_string(total) + " new or changed files");
  int64_t done = 0;
  for (const auto& file : files) {
    throwIfCancelled(stop);
    if (done == 0 && progress_) progress_(folder, 0, total);
    ++done;
    try {
      const std::string digest = MediaFiles::sha256(file.path, stop);
      // A file that moved while it was read would give a digest of mixed bytes.
      const auto after = FolderWalk::valuesOf(file.path);
      if (!after || after->size != file.size || after->modified != file.mtime) {
        log_(file.path + ": changed while being read, left for a later pass");
        store_.upsertFile(file.path, folder, file.size, file.mtime, std::nullopt, passStart);
        report.settling += 1;
      } else {
        store_.upsertFile(file.path, folder, file.size, file.mtime, digest, passStart);
        report.hashed += 1;
        if (progress_) progress_(folder, done, total);
      }
    } catch (const SyncError&) {
      throw;
    } catch (const Cancelled&) {
      throw;
    } catch (const std::exception& error) {
      log_(file.path + ": cannot read (" + error.what() + ")");
      store_.upsertFile(file.path, folder, file.size, file.mtime, std::nullopt, passStart);
      report.unreadable += 1;
    }
    if (done % flushEvery == 0 && done < total) {
      log_(folder + ": read " + std::to_string(done) + "/" + std::to_string(total));
      flush();
    }
  }
}

void Scanner::forget(const std::string& folder, int walkErrors, double passStart, ScanReport& report) {
  if (walkErrors == 0 && isDirectory(folder)) {
    report.gone = store_.dropUnseen(folder, passStart);
    return;
  }
  log_(folder + ": walk incomplete (" + std::to_string(walkErrors) + " errors), nothing forgotten this pass");
}

std::optional<int64_t> Scanner::freeSpace(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

}  // namespace quorvel
