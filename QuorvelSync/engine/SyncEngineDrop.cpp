// Files dropped by the user: read, recorded like scanned files, and sent once
// in one batch that also takes back contents deleted in the library.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/SyncEngine.h"
#include "support/Text.h"
#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "support/Clock.h"

namespace quorvel {

std::string SyncEngine::folderOf(const std::string& path, const std::vector<std::string>& folders) {
  for (const auto& folder : folders) {
    const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    if (path == folder || path.starts_with(prefix)) return folder;
  }
  return SyncEngine::droppedFolder;
}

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
    store_->upsertFile(path, folder, *values->size, *values->modified, std::nullopt, nowSeconds());
  }
}

SyncReport SyncEngine::sendFiles(const std::vector<std::string>& files, std::stop_token stop) {
  try {
    return sendDropped(files, stop);
  } catch (const SyncError& error) {
    if (error.kind() == SyncError::Kind::signedOut) throw confirmSignedOut(stop);
    throw;
  }
}

SyncReport SyncEngine::sendDropped(const std::vector<std::string>& files, const std::stop_token& stop) {
  const Me me = bindAccount(stop, false);
  const std::vector<std::string> folders = store_->folders();
  std::set<std::string> wanted;
  for (const auto& location : files) {
    throwIfCancelled(stop);
    // Only plain files count: a dropped symbolic link is not followed.
    struct stat info {};
    if (::lstat(location.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const auto size = static_cast<int64_t>(info.st_size);
    if (!MediaFiles::accepts(lastComponent(location), size)) continue;
    std::string digest;
    try {
      digest = MediaFiles::sha256(location, stop);
    } catch (const std::system_error& error) {
      log_(location + ": cannot read (" + error.what() + ")");
      continue;
    }
    const std::string path = std::filesystem::absolute(location).lexically_normal().string();
    const double mtime = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec * 1e-9;
    store_->upsertFile(path, folderOf(path, folders), size, mtime, digest, nowSeconds());
    // Sent, refused or deleted before: offered again, unless the library is known to have it.
    if (const auto state = store_->contentState(digest); state && *state != ContentState::done) {
      store_->setContent(digest, ContentState::pending);
    }
    wanted.insert(digest);
  }

  SyncReport report;
  std::vector<Candidate> due;
  for (auto& candidate : store_->candidates(nowSeconds())) {
    if (wanted.count(candidate.sha256)) due.push_back(std::move(candidate));
  }
  const std::vector<Candidate> claimed = claim(due);
  report.alreadySending = static_cast<int64_t>(due.size() - claimed.size());
  if (claimed.empty()) {
    events_(SyncEvent{SyncEvent::DropFinished{report}});
    return report;
  }

  const std::string holdId = newId();
  acquire(holdId);
  const auto finish = [&] {
    release(claimed);
    relinquish(holdId);
  };
  try {
    events_(SyncEvent{SyncEvent::ToSend{static_cast<int64_t>(claimed.size())}});
    try {
      sendBatch(claimed, me.libraryId, report, true, stop);
    } catch (const SyncError& error) {
      if (error.kind() != SyncError::Kind::transient) throw;
      // Still pending, the next pass sends them; files the split batch already
      // counted (refused alone before the library went away) are not counted twice.
      const int64_t accounted = report.sent + report.alreadyThere + report.forgotten + report.failed;
      report.failed += std::max<int64_t>(0, static_cast<int64_t>(claimed.size()) - accounted);
    }
    settleRefusals(report);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  events_(SyncEvent{SyncEvent::DropFinished{report}});
  return report;
}

}  // namespace quorvel
