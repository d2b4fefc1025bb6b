#include "engine/DropSender.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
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
  // `error` is the errno of the failed lstat and means something only when `info` is null.
  if (!info) {
    if (error == ENOENT || error == ENOTDIR) return DroppedFile{location, Kind::missing, ""};
    return DroppedFile{location, Kind::unreadable, std::strerror(error)};
  }
  if (!S_ISREG(info->st_mode)) return DroppedFile{location, Kind::notAFile, ""};
  const auto size = static_cast<int64_t>(info->st_size);
  if (MediaFiles::accepts(lastComponent(location), size)) return std::nullopt;
  const bool media = MediaFiles::mime(lastComponent(location)).has_value();
  // Too large is said only of a known media type: an unknown type over maxBytes is notMedia, and
  // so is a known type refused within the limit.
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
  Outcomes outcomes;
  {
    // A drop sends again what was deleted in the library: another call's "deleted there" is not its answer.
    ContentClaims::Call call(claims_, {.hearsAll = false, .takesDeletedThere = false, .concerns = {}});
    outcomes = sendAll(call, intake, libraryId, report, stop);
  }
  leaveForAPass(outcomes);
  settle(report, intake, outcomes);
  events_.announce(SyncEvent{SyncEvent::DropFinished{report}});
  return report;
}

DropSender::Outcomes DropSender::sendAll(ContentClaims::Call& call, const Intake& intake, const std::string& libraryId,
                                         SyncReport& report, const std::stop_token& stop) {
  Outcomes outcomes;
  std::string unreachable;
  // Held to the drop's end: a stopped drop takes back its files before another call may send their contents.
  std::deque<ContentClaims::Claim> held;
  std::vector<Candidate> due;
  for (const auto& [digest, candidate] : intake.wanted) due.push_back(candidate);
  try {
    while (!due.empty()) {
      const ContentClaims::Claim& claimed = held.emplace_back(call.claim(std::move(due)));
      events_.tellAwaited(claimed.elsewhere());
      if (!claimed.empty()) sendClaimed(claimed, libraryId, report, unreachable, stop);
      outcomes.merge(claimed.outcomes());
      due = hearElsewhere(call, intake, report, outcomes, stop);
    }
  } catch (const Cancelled&) {
    takeBack(intake);
    throw;
  }
  return outcomes;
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
    log_("! " + location + ": cannot read (" + error.what() + ")");
    report.dropped.push_back(DroppedFile{location, Kind::unreadable, error.what()});
    return;
  }
  const auto size = static_cast<int64_t>(info.st_size);
  const double mtime = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec * 1e-9;
  const std::string folder = folderOf(path, folders);
  intake.before.emplace(digest, store_.contentState(digest));
  store_.upsertFile(path, folder, size, mtime, digest, nowSeconds());
  // Offered whatever the state says, sent before included: the library
  // answers whether it still has it, and sends again what was deleted there.
  intake.wanted.emplace(digest, Candidate{digest, path, size, mtime, 0});
  intake.readFiles.push_back(ReadFile{report.dropped.size(), path, digest, folder});
  report.dropped.push_back(DroppedFile{location, Kind::sent, ""});
}

void DropSender::sendClaimed(const ContentClaims::Claim& claimed, const std::string& libraryId, SyncReport& report,
                             std::string& unreachable, const std::stop_token& stop) {
  const std::vector<Candidate>& candidates = claimed.candidates();
  if (unreachable.empty()) {
    const ActivityHold::Scope holding(hold_);
    events_.announce(SyncEvent{SyncEvent::ToSend{static_cast<int64_t>(candidates.size()), claimed.bytes()}});
    try {
      batches_.send(candidates, libraryId, report, true, stop);
    } catch (const SyncError& error) {
      if (error.kind() != SyncError::Kind::transient) throw;
      unreachable = error.description();
    }
    batches_.settleRefusals(report);
  }
  // Left pending, the next pass sends them. Those already settled (refused
  // alone before the library went away) are not counted twice.
  const Outcomes settled = claimed.outcomes();
  for (const auto& candidate : candidates) {
    if (settled.count(candidate.sha256)) continue;
    report.failed += 1;
    batches_.settle(candidate.sha256,
                    {ContentOutcome::Kind::failed, unreachable.empty() ? "the library did not answer" : unreachable});
  }
}

std::vector<Candidate> DropSender::hearElsewhere(ContentClaims::Call& call, const Intake& intake, SyncReport& report,
                                                 Outcomes& outcomes, const std::stop_token& stop) {
  std::vector<Candidate> letGo;
  for (auto heard = call.hear(stop); !heard.empty(); heard = call.hear(stop)) {
    for (const auto& one : heard) {
      const Candidate& mine = intake.wanted.at(one.candidate.sha256);
      if (!one.outcome) {
        letGo.push_back(mine);
        continue;
      }
      outcomes[mine.sha256] = *one.outcome;
      report.countSettledElsewhere(mine, *one.outcome);
      events_.tellSettledElsewhere(mine, *one.outcome);
    }
  }
  return letGo;
}

void DropSender::settle(SyncReport& report, const Intake& intake, const Outcomes& outcomes) const {
  for (const auto& file : intake.readFiles) {
    DroppedFile& dropped = report.dropped[file.index];
    const auto found = outcomes.find(file.digest);
    if (found == outcomes.end()) {
      dropped.kind = Kind::failed;  // every content has its outcome: not reached
      continue;
    }
    dropped.detail = found->second.detail;
    switch (found->second.kind) {
      case ContentOutcome::Kind::sent: {
        const auto earlier = intake.before.at(file.digest);
        const bool deletedThere = earlier == ContentState::done || earlier == ContentState::deletedThere;
        dropped.kind = deletedThere ? Kind::sentAgain : Kind::sent;
        break;
      }
      case ContentOutcome::Kind::alreadyThere: dropped.kind = Kind::alreadyThere; break;
      case ContentOutcome::Kind::refused: dropped.kind = Kind::refused; break;
      case ContentOutcome::Kind::deletedThere:  // not taken by a drop, which sends such a content again
      case ContentOutcome::Kind::failed: dropped.kind = Kind::failed; break;
    }
  }
}

void DropSender::leaveForAPass(const Outcomes& outcomes) {
  for (const auto& [digest, outcome] : outcomes) {
    if (outcome.kind != ContentOutcome::Kind::failed) continue;
    const auto state = store_.contentState(digest);
    if (state == ContentState::refused || state == ContentState::deletedThere) {
      store_.setContent(digest, ContentState::pending);
    }
  }
}

void DropSender::takeBack(const Intake& intake) {
  try {
    int64_t forgotten = 0;
    for (const auto& file : intake.readFiles) {
      // A file of a watched folder is that folder's, sent by a pass as always.
      if (file.folder != droppedFilesFolder || store_.contentState(file.digest) == ContentState::done) continue;
      forgotten += store_.forgetFile(file.path);
    }
    if (forgotten > 0) {
      log_("! send stopped: " + counted(forgotten, "file", "files") + " outside the watched folders not sent, forgotten");
    }
  } catch (const SyncError& error) {
    log_("! send stopped; what it recorded outside the watched folders stays (" + error.description() + ")");
  }
}

}  // namespace quorvel
