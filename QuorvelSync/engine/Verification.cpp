#include "engine/Verification.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "engine/BatchSender.h"
#include "engine/Retries.h"
#include "engine/UploadRecords.h"
#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "folders/Scanner.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/FolderRoot.h"
#include "support/RegularFile.h"
#include "support/Text.h"

namespace quorvel {

namespace {

bool isDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

int64_t Verification::Report::count(LibraryFate fate) const {
  const auto found = counts.find(fate);
  return found == counts.end() ? 0 : found->second;
}

bool Verification::Report::complete() const {
  if (!unread.empty()) return false;
  return std::all_of(counts.begin(), counts.end(), [](const auto& entry) {
    return entry.second == 0 || entry.first == LibraryFate::inLibrary || leftOutOnPurpose(entry.first);
  });
}

// The verification of one watched folder, in one walk.
class Verification::FolderCheck {
 public:
  FolderCheck(const Verification& verification, const std::string& folder, const Request& request,
              const std::string& libraryId, Report& report, const std::stop_token& stop, const Progress& progress)
      : store_(verification.store_), api_(verification.api_), retryWaits_(verification.retryWaits_),
        log_(verification.log_), folder_(folder), request_(request), libraryId_(libraryId), report_(report),
        stop_(stop), progress_(progress) {
    tally_.folder = folder;
  }

  void run() {
    std::optional<FolderRoot> root = open();
    if (!root) return;
    root_ = &*root;
    const auto info = store_.folderInfo(folder_);
    approved_ = !info || info->approved;
    since_ = store_.since(folder_);
    std::vector<std::string> errors;
    const auto enumeration = FolderWalk::enumerate(
        folder_, [this](const FolderWalk::Entry& entry) { visit(entry); },
        [&](const std::string& path, const std::string& error) {
          log_("! " + path + ": " + error);
          errors.push_back(path + ": " + error);
        },
        stop_);
    if (enumeration.cancelled) throw Cancelled();
    ask();
    report_.counts[LibraryFate::leftOut] += enumeration.leftOut;
    const FolderWalk::PassedOver& passedOver = enumeration.passedOver;
    report_.counts[LibraryFate::hiddenOrSystem] +=
        passedOver.hiddenFiles + passedOver.hiddenFolders + passedOver.systemFolders;
    if (!errors.empty()) {
      std::string detail;
      for (const auto& error : errors) detail += (detail.empty() ? "" : "; ") + error;
      report_.unread.push_back({folder_, Folder::Problem::incomplete, detail});
    }
  }

 private:
  // The folder opened for its walk; none when it cannot be read at all (said in the report).
  std::optional<FolderRoot> open() {
    const auto unread = [&](Folder::Problem problem) {
      report_.unread.push_back({folder_, problem, ""});
      return std::nullopt;
    };
    // As a pass sees it: an empty mount point left behind is not the folder.
    if (!isDirectory(folder_) || Scanner::mountIsGone(store_, folder_) ||
        (FolderWalk::looksUnmounted(folder_) && store_.holdsFiles(folder_))) {
      return unread(Folder::Problem::missing);
    }
    if (FolderWalk::rootIsDenied(folder_)) return unread(Folder::Problem::accessDenied);
    try {
      return std::optional<FolderRoot>(std::in_place, folder_);
    } catch (const std::system_error&) {
      return unread(Folder::Problem::missing);  // gone since it was looked at
    }
  }

  void visit(const FolderWalk::Entry& entry) {
    const auto size = FolderWalk::sendableSize(entry.values, entry.name);
    if (!size) {
      if (entry.values.isRegularFile && !entry.values.isHidden) ++report_.counts[LibraryFate::notMedia];
      return;
    }
    const double mtime = entry.values.modified.value_or(nowSeconds());
    if (since_ && FolderWalk::arrival(entry.values, mtime) < *since_) {
      ++report_.counts[LibraryFate::beforeStart];
      return;
    }
    ++tally_.files;
    if (!approved_) return found(entry.path, LibraryFate::folderWaits);
    // Looked up one at a time, by the path's index: a folder of a million
    // files is not held in memory (a pass compares a folder at a time).
    const std::optional<RecordedFile> row = store_.recordedFile(entry.path);
    const LibraryFate fate = fateOfRecorded(row, *size, mtime);
    if (fate == LibraryFate::notReadYet && row) return notRead(entry);
    if (fate == LibraryFate::notReadYet || fate == LibraryFate::changedSinceRead) return found(entry.path, fate);
    if (request_.rehash && !sameBytes(entry, *row)) return;
    if (fate == LibraryFate::inLibrary) return askLater(entry.path, *row);
    if (fate == LibraryFate::refused) ++report_.refusals[row->error];
    const bool failed = row->state == ContentState::failed && !row->error.empty();
    found(entry.path, fate,
          fate == LibraryFate::refused ? row->error : failed ? "the last try failed: " + row->error : "");
  }

  // A file recorded without a digest: one still being written when it was
  // looked at, or one that cannot be read, as an open tells.
  void notRead(const FolderWalk::Entry& entry) {
    try {
      const FileDescriptor file(root_->open(entry.path, nullptr, entry.values.id));
    } catch (const std::system_error& error) {
      // Another file there now is for the next pass to read.
      if (!isReplaced(error)) return found(entry.path, LibraryFate::unreadable, error.code().message());
    }
    found(entry.path, LibraryFate::notReadYet);
  }

  // Reads the file whole; when its digest is not the one recorded, says so
  // (and has it read again) or that it cannot be read, and returns false.
  bool sameBytes(const FolderWalk::Entry& entry, const RecordedFile& row) {
    std::string digest;
    try {
      const FileDescriptor file(root_->open(entry.path, nullptr, entry.values.id));
      digest = MediaFiles::sha256(file.get(), stop_);
    } catch (const std::system_error& error) {
      found(entry.path, LibraryFate::unreadable, error.code().message());
      return false;
    }
    tally_.bytesRead += row.size;
    if (digest == row.sha256) return true;
    log_(entry.path + ": its bytes changed since it was read, its size and time kept" +
         (request_.dryRun ? "" : "; read again at the next pass"));
    if (!request_.dryRun) store_.readAgain(entry.path);
    ++report_.readAgain;
    found(entry.path, LibraryFate::changedSinceRead, "its bytes changed, its size and time kept");
    return false;
  }

  // A file recorded as sent, asked of the library with its batch.
  void askLater(const std::string& path, const RecordedFile& row) {
    asked_.push_back(Candidate{*row.sha256, path, row.size, row.mtime, 0});
    if (batchDigests_.insert(*row.sha256).second) batchBytes_ += row.size;
    if (batchDigests_.size() >= BatchSender::batchFiles || batchBytes_ >= BatchSender::batchBytes) ask();
    else tell();
  }

  // Asks the library about the batch, and counts each of its files as the answer says.
  void ask() {
    if (asked_.empty()) return;
    std::vector<PrepareFile> files;
    std::set<std::string> offered;  // each content once, however many files hold it
    for (const auto& file : asked_) {
      if (offered.insert(file.sha256).second) files.push_back(prepareFile(file));
    }
    const auto answers = withRetries(retryWaits_, stop_, [&] { return api_.prepare(libraryId_, files, false, stop_); });
    std::map<std::string, const PrepareResult*> byDigest;
    for (const auto& answer : answers) byDigest.emplace(answer.sha256, &answer);
    std::vector<std::string> lost;
    std::vector<std::string> deleted;
    for (const auto& file : asked_) {
      const auto answer = byDigest.find(file.sha256);
      const auto status = answer == byDigest.end() ? PrepareResult::Status::unknown : answer->second->status;
      switch (status) {
        case PrepareResult::Status::duplicate:
          ++tally_.confirmed;
          found(file.path, LibraryFate::inLibrary);
          break;
        case PrepareResult::Status::upload:
          lost.push_back(file.sha256);
          ++report_.sentAgain;
          found(file.path, LibraryFate::waiting,
                request_.dryRun ? "no longer in the library"
                                : "no longer in the library: sent again at the next pass");
          break;
        case PrepareResult::Status::deletedThere:
          deleted.push_back(file.sha256);
          found(file.path, LibraryFate::deletedThere);
          break;
        case PrepareResult::Status::unknown:
          found(file.path, LibraryFate::waiting,
                answer == byDigest.end() ? "the library said nothing of it"
                                         : "the library answered \"" + answer->second->unknownStatus + "\"");
          break;
      }
    }
    if (!request_.dryRun) settle(lost, deleted);
    asked_.clear();
    batchDigests_.clear();
    batchBytes_ = 0;
    tell();
  }

  // Records what the library said: contents it lost are sent again, those deleted there are left alone.
  void settle(const std::vector<std::string>& lost, const std::vector<std::string>& deleted) {
    if (lost.empty() && deleted.empty()) return;
    store_.transaction([&] {
      const int64_t back = store_.sendAgain(lost);
      if (back > 0) {
        log_(counted(back, "content", "contents") + " no longer in the library: sent again at the next pass");
      }
      for (const auto& sha256 : deleted) store_.setContent(sha256, ContentState::deletedThere);
    });
  }

  void found(const std::string& path, LibraryFate fate, std::string detail = {}) {
    ++report_.counts[fate];
    if (fate != LibraryFate::inLibrary && !leftOutOnPurpose(fate)) {
      report_.notInLibrary.push_back({path, fate, std::move(detail)});
    }
    tell();
  }

  void tell() const {
    if (progress_) progress_(tally_);
  }

  StateStore& store_;
  const APIClient& api_;
  const std::vector<double>& retryWaits_;
  const LogFunction& log_;
  const std::string& folder_;
  const Request& request_;
  const std::string& libraryId_;
  Report& report_;
  const std::stop_token& stop_;
  const Progress& progress_;

  const FolderRoot* root_ = nullptr;  // the folder, open, while it is walked
  bool approved_ = true;
  std::optional<double> since_;
  std::vector<Candidate> asked_;        // the files of the batch to ask the library about
  std::set<std::string> batchDigests_;  // its contents
  int64_t batchBytes_ = 0;
  Tally tally_;
};

Verification::Verification(StateStore& store, APIClient api, std::vector<double> retryWaits, LogFunction log)
    : store_(store), api_(std::move(api)), retryWaits_(std::move(retryWaits)),
      log_(log ? std::move(log) : silentLog()) {}

Verification::Report Verification::run(const Request& request, const std::string& libraryId,
                                       const std::stop_token& stop, const Progress& progress) const {
  Report report;
  report.dryRun = request.dryRun;
  report.folders = request.folders.empty() ? store_.folders() : request.folders;
  for (const auto& folder : report.folders) {
    FolderCheck(*this, folder, request, libraryId, report, stop, progress).run();
  }
  std::sort(report.notInLibrary.begin(), report.notInLibrary.end(),
            [](const File& a, const File& b) { return a.path < b.path; });
  return report;
}

}  // namespace quorvel
