// Files dropped by the user: read, recorded like scanned files, and sent once
// in one batch that also takes back contents deleted in the library.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <map>
#include <set>

#include "engine/SyncEngine.h"
#include "support/Cancelled.h"
#include "support/Text.h"
#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "support/Clock.h"

namespace quorvel {

// Returns the first folder in the list that is the path itself or contains it, so with nested
// folders the order decides. A path outside them all is filed under droppedFolder.
std::string SyncEngine::folderOf(const std::string& path, const std::vector<std::string>& folders) {
  for (const auto& folder : folders) {
    // The closing slash keeps a folder from matching a sibling that merely starts with its name:
    // "/a/Pics" must not claim "/a/Pics2/x.jpg". A folder that already ends in a slash gets no
    // second one.
    const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    if (path == folder || path.starts_with(prefix)) return folder;
  }
  return SyncEngine::droppedFolder;
}

// Called by completeUploads after a digest mismatch. It replaces the file's recorded digest, or
// forgets the file if it is gone or no longer a regular file.
void SyncEngine::readAgain(const std::string& path, const std::stop_token& stop) {
  const std::string folder = folderOf(path, store_->folders());
  const auto values = FolderWalk::valuesOf(path);
  if (!values || !values->isRegularFile || !values->size || !values->modified) {
    log_(path + ": gone since it was sent; forgotten");
    store_->forgetFile(path);
    return;
  }
  try {
    const std::string digest = MediaFiles::sha256(path, stop);
    store_->upsertFile(path, folder, *values->size, *values->modified, digest, nowSeconds());
    ++readAgainCount_;
    log_(path + ": changed in place since it was read (its time kept); read again");
  } catch (const std::system_error& error) {
    log_(path + ": cannot read again (" + error.what() + "), left for the next pass");
    // Recorded without a digest, so the old one, known not to match, does not stay attached to the
    // file.
    store_->upsertFile(path, folder, *values->size, *values->modified, std::nullopt, nowSeconds());
  }
}

SyncReport SyncEngine::sendFiles(const std::vector<std::string>& files, std::stop_token stop,
                                 EventFunction callEvents) {
  // Holds a pointer to callEvents, a parameter of this method, so the scope must not outlive the
  // call.
  const CallScope call(&callEvents);
  try {
    return sendDropped(files, stop);
  } catch (const SyncError& error) {
    if (error.kind() == SyncError::Kind::signedOut) throw confirmSignedOut(stop);
    throw;
  }
}

namespace {

using Kind = DroppedFile::Kind;

// Why a dropped path cannot be read for sending, if it cannot: from the
// entry itself (a symbolic link is not followed) and the media rules.
std::optional<DroppedFile> refusedBeforeReading(const std::string& location, const struct stat* info, int error) {
  // A null info means lstat failed and error holds its errno. ENOTDIR counts as missing too: a
  // part of the path that should be a folder is not one.
  if (!info) {
    if (error == ENOENT || error == ENOTDIR) return DroppedFile{location, Kind::missing, ""};
    return DroppedFile{location, Kind::unreadable, std::strerror(error)};
  }
  if (!S_ISREG(info->st_mode)) return DroppedFile{location, Kind::notAFile, ""};
  const auto size = static_cast<int64_t>(info->st_size);
  if (MediaFiles::accepts(lastComponent(location), size)) return std::nullopt;
  // Size is blamed when the name has a media type and the file exceeds maxBytes. An oversized text
  // file is therefore reported as notMedia, not tooLarge.
  const bool media = MediaFiles::mime(lastComponent(location)).has_value();
  return DroppedFile{location, media && size > MediaFiles::maxBytes ? Kind::tooLarge : Kind::notMedia, ""};
}

}  // namespace

// Works in three steps: read and record each path, send the contents that could be claimed, then
// give each readable path its verdict. Each path given adds one entry to report.dropped, in the
// order given.
SyncReport SyncEngine::sendDropped(const std::vector<std::string>& files, const std::stop_token& stop) {
  const Me me = bindAccount(stop, false);
  const std::vector<std::string> folders = store_->folders();
  SyncReport report;
  // Each readable media file, by content: one offer per content, however many copies were given.
  std::map<std::string, Candidate> wanted;
  // The state of each content before this drop touched it, which settleDropped compares with the
  // result. emplace keeps the first reading: for a second copy of the same content the store may
  // already say pending.
  std::map<std::string, std::optional<ContentState>> before;
  std::vector<std::pair<size_t, std::string>> readFiles;  // index in report.dropped, digest
  for (const auto& location : files) {
    throwIfCancelled(stop);
    struct stat info {};
    const bool found = ::lstat(location.c_str(), &info) == 0;
    if (auto refused = refusedBeforeReading(location, found ? &info : nullptr, errno)) {
      report.dropped.push_back(std::move(*refused));
      continue;
    }
    std::string digest;
    try {
      digest = MediaFiles::sha256(location, stop);
    } catch (const std::system_error& error) {
      log_(location + ": cannot read (" + error.what() + ")");
      report.dropped.push_back(DroppedFile{location, Kind::unreadable, error.what()});
      continue;
    }
    const std::string path = std::filesystem::absolute(location).lexically_normal().string();
    const auto size = static_cast<int64_t>(info.st_size);
    const double mtime = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec * 1e-9;
    // Must be read before the lines below change the store, or the earlier state would be lost.
    const auto state = store_->contentState(digest);
    before.emplace(digest, state);
    store_->upsertFile(path, folderOf(path, folders), size, mtime, digest, nowSeconds());
    // Refused or deleted before: due again, so that a pass sends it if this drop cannot.
    if (state && *state != ContentState::done) store_->setContent(digest, ContentState::pending);
    // Offered whatever the state says, sent before included: the library
    // answers whether it still has it, and takes back what was deleted there.
    wanted.emplace(digest, Candidate{digest, path, size, mtime, 0});
    // Taken before the push, so the size is the index of the entry about to be added. After one
    // refused path, the next readable one gets index 1. The kind set here is provisional.
    readFiles.emplace_back(report.dropped.size(), digest);
    report.dropped.push_back(DroppedFile{location, Kind::sent, ""});
  }

  std::vector<Candidate> due;
  for (auto& [digest, candidate] : wanted) due.push_back(candidate);
  const std::vector<Candidate> claimed = claim(due);
  // Contents that claim() did not hand over are left alone by this drop and counted as already
  // being sent.
  report.alreadySending = static_cast<int64_t>(due.size() - claimed.size());
  const std::string unreachable = claimed.empty() ? "" : sendClaimed(claimed, me.libraryId, report, stop);
  settleDropped(report, readFiles, claimed, before, unreachable);
  // Comes after settleDropped, so listeners get the final verdicts and not the provisional ones.
  announce(SyncEvent{SyncEvent::DropFinished{report}});
  return report;
}

// Returns an empty string if the library could be reached, otherwise the description of the
// transient error. Other errors are thrown, after the claim and the hold have been given back.
std::string SyncEngine::sendClaimed(const std::vector<Candidate>& claimed, const std::string& libraryId,
                                    SyncReport& report, const std::stop_token& stop) {
  std::string unreachable;
  const std::string holdId = newId();
  acquire(holdId);
  // Shared by the normal and the failing exit; without it on both, the contents would stay claimed
  // and the hold taken.
  const auto finish = [&] {
    release(claimed);
    relinquish(holdId);
  };
  try {
    announce(SyncEvent{SyncEvent::ToSend{static_cast<int64_t>(claimed.size()), totalBytes(claimed)}});
    try {
      sendBatch(claimed, libraryId, report, true, stop);
    } catch (const SyncError& error) {
      if (error.kind() != SyncError::Kind::transient) throw;
      // Still pending, the next pass sends them; files the split batch already
      // counted (refused alone before the library went away) are not counted twice.
      const int64_t accounted = report.sent + report.alreadyThere + report.forgotten + report.failed;
      // The report is new for this drop, so its counts cover these contents alone. With 5 claimed,
      // 1 sent and 1 failed before the library went away, 3 are added and failed becomes 4.
      report.failed += std::max<int64_t>(0, static_cast<int64_t>(claimed.size()) - accounted);
      unreachable = error.description();
    }
    // Also runs after a transient stop, and before settleDropped reads the states from the store.
    settleRefusals(report);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return unreachable;
}

// Copies of one content share its digest and so get the same verdict, though each keeps its own
// entry.
void SyncEngine::settleDropped(SyncReport& report, const std::vector<std::pair<size_t, std::string>>& readFiles,
                               const std::vector<Candidate>& claimed,
                               const std::map<std::string, std::optional<ContentState>>& before,
                               const std::string& unreachable) {
  std::set<std::string> ours;
  for (const auto& candidate : claimed) ours.insert(candidate.sha256);
  const std::set<std::string> sent(report.sentContents.begin(), report.sentContents.end());
  for (const auto& [index, digest] : readFiles) {
    DroppedFile& file = report.dropped[index];
    if (!ours.count(digest)) {
      file.kind = Kind::alreadySending;
      continue;
    }
    const auto state = store_->contentState(digest);
    if (sent.count(digest)) {
      const auto earlier = before.at(digest);
      // The library wanted the bytes again although the content was done or forgotten before, so
      // it had been deleted there and is now taken back.
      const bool deletedThere = earlier == ContentState::done || earlier == ContentState::forgotten;
      file.kind = deletedThere ? Kind::takenBack : Kind::sent;
    } else if (state == ContentState::done && (unreachable.empty() || before.at(digest) != ContentState::done)) {
      file.kind = Kind::alreadyThere;
    } else if (state == ContentState::rejected) {
      file.kind = Kind::refused;
      file.detail = store_->contentError(digest);
    } else {
      file.kind = Kind::failed;
      // When the library could not be reached, that is the reason given, whatever error the store
      // holds.
      file.detail = unreachable.empty() ? store_->contentError(digest) : unreachable;
    }
  }
}

}  // namespace quorvel
