#include "engine/DropSender.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/UploadRecords.h"
#include "engine/UploadSource.h"
#include "folders/MediaFiles.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/RegularFile.h"
#include "support/Text.h"

namespace quorvel {

namespace {

using Kind = DroppedFile::Kind;

// Why a dropped path cannot be read for sending, if it cannot: from the
// entry itself (a symbolic link is not followed) and the media rules.
std::optional<DroppedFile> refusedBeforeReading(const std::string& location, const struct stat* info, int error) {
  if (!info) {
    if (error == ENOENT || error == ENOTDIR) return DroppedFile{location, Kind::missing, ""};
    return DroppedFile{location, Kind::unreadable, std::strerror(error)};
  }
  if (!S_ISREG(info->st_mode)) return DroppedFile{location, Kind::notAFile, ""};
  const auto size = static_cast<int64_t>(info->st_size);
  if (MediaFiles::accepts(lastComponent(location), size)) return std::nullopt;
  const bool media = MediaFiles::mime(lastComponent(location)).has_value();
  return DroppedFile{location, media && size > MediaFiles::maxBytes ? Kind::tooLarge : Kind::notMedia, ""};
}

}  // namespace

DropSender::DropSender(StateStore& store, ContentClaims& claims, ActivityHold& hold, BatchSender& batches,
                       const EventRelay& events, LogFunction log)
    : store_(store), claims_(claims), hold_(hold), batches_(batches), events_(events), log_(std::move(log)) {}

SyncReport DropSender::send(const std::vector<std::string>& files, const std::string& libraryId,
                            const std::stop_token& stop) {
  SyncReport report;
  const Intake intake = read(files, report, stop);
  std::vector<Candidate> due;
  for (const auto& [digest, candidate] : intake.wanted) due.push_back(candidate);
  std::set<std::string> ours;  // the contents this drop sent, not another call
  std::string unreachable;
  {
    // Given back once sent, before the drop is settled and told.
    const size_t wanted = due.size();
    const ContentClaims::Claim claimed = claims_.claim(std::move(due));
    report.alreadySending = static_cast<int64_t>(wanted - claimed.candidates().size());
    for (const auto& candidate : claimed.candidates()) ours.insert(candidate.sha256);
    if (!claimed.empty()) unreachable = sendClaimed(claimed, libraryId, report, stop);
  }
  settle(report, intake, ours, unreachable);
  events_.announce(SyncEvent{SyncEvent::DropFinished{report}});
  return report;
}

DropSender::Intake DropSender::read(const std::vector<std::string>& files, SyncReport& report,
                                    const std::stop_token& stop) {
  const std::vector<std::string> folders = store_.folders();
  Intake intake;
  for (const auto& location : files) {
    throwIfCancelled(stop);
    readOne(location, folders, intake, report, stop);
  }
  return intake;
}

void DropSender::readOne(const std::string& location, const std::vector<std::string>& folders, Intake& intake,
                         SyncReport& report, const std::stop_token& stop) {
  const std::string path = std::filesystem::absolute(location).lexically_normal().string();
  struct stat info {};
  const bool found = ::lstat(path.c_str(), &info) == 0;
  if (auto refused = refusedBeforeReading(location, found ? &info : nullptr, errno)) {
    report.dropped.push_back(std::move(*refused));
    return;
  }
  std::string digest;
  try {
    // Read as it will be sent, and only the file just looked at.
    const FileDescriptor file(UploadSource::openFile(path, folders, nullptr, FileId::of(info)));
    digest = MediaFiles::sha256(file.get(), stop);
  } catch (const std::system_error& error) {
    log_(location + ": cannot read (" + error.what() + ")");
    report.dropped.push_back(DroppedFile{location, Kind::unreadable, error.what()});
    return;
  }
  const auto size = static_cast<int64_t>(info.st_size);
  const double mtime = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec * 1e-9;
  const auto state = store_.contentState(digest);
  intake.before.emplace(digest, state);
  store_.upsertFile(path, folderOf(path, folders), size, mtime, digest, nowSeconds());
  // Refused or deleted before: due again, so that a pass sends it if this drop cannot.
  if (state && *state != ContentState::done) store_.setContent(digest, ContentState::pending);
  // Offered whatever the state says, sent before included: the library
  // answers whether it still has it, and sends again what was deleted there.
  intake.wanted.emplace(digest, Candidate{digest, path, size, mtime, 0});
  intake.readFiles.emplace_back(report.dropped.size(), digest);
  report.dropped.push_back(DroppedFile{location, Kind::sent, ""});
}

std::string DropSender::sendClaimed(const ContentClaims::Claim& claimed, const std::string& libraryId,
                                    SyncReport& report, const std::stop_token& stop) {
  const ActivityHold::Scope holding(hold_);
  const std::vector<Candidate>& candidates = claimed.candidates();
  events_.announce(SyncEvent{SyncEvent::ToSend{static_cast<int64_t>(candidates.size()), claimed.bytes()}});
  std::string unreachable;
  try {
    batches_.send(candidates, libraryId, report, true, stop);
  } catch (const SyncError& error) {
    if (error.kind() != SyncError::Kind::transient) throw;
    // Still pending, the next pass sends them; files the split batch already
    // counted (refused alone before the library went away) are not counted twice.
    const int64_t accounted = report.sent + report.alreadyThere + report.deletedThere + report.failed;
    report.failed += std::max<int64_t>(0, static_cast<int64_t>(candidates.size()) - accounted);
    unreachable = error.description();
  }
  batches_.settleRefusals(report);
  return unreachable;
}

void DropSender::settle(SyncReport& report, const Intake& intake, const std::set<std::string>& ours,
                        const std::string& unreachable) const {
  const std::set<std::string> sent(report.sentContents.begin(), report.sentContents.end());
  for (const auto& [index, digest] : intake.readFiles) {
    DroppedFile& file = report.dropped[index];
    if (!ours.count(digest)) {
      file.kind = Kind::alreadySending;
      continue;
    }
    const auto state = store_.contentState(digest);
    const auto earlier = intake.before.at(digest);
    if (sent.count(digest)) {
      const bool deletedThere = earlier == ContentState::done || earlier == ContentState::deletedThere;
      file.kind = deletedThere ? Kind::sentAgain : Kind::sent;
    } else if (state == ContentState::done && (unreachable.empty() || earlier != ContentState::done)) {
      file.kind = Kind::alreadyThere;
    } else if (state == ContentState::refused) {
      file.kind = Kind::refused;
      file.detail = store_.contentError(digest);
    } else {
      file.kind = Kind::failed;
      file.detail = unreachable.empty() ? store_.contentError(digest) : unreachable;
    }
  }
}

}  // namespace quorvel
