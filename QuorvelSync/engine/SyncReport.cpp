#include "engine/SyncReport.h"

#include "folders/IgnoreRules.h"
#include "folders/MediaFiles.h"
#include "engine/UploadRecords.h"
#include "support/ByteCount.h"
#include "support/Text.h"

#include <type_traits>

namespace quorvel {

namespace {

// "2 hidden files, 1 hidden folder and 3 system folders"; empty when none.
std::string passedOverText(const FolderWalk::PassedOver& passedOver) {
  std::vector<std::string> parts;
  if (passedOver.hiddenFiles > 0) parts.push_back(counted(passedOver.hiddenFiles, "hidden file", "hidden files"));
  if (passedOver.hiddenFolders > 0) {
    parts.push_back(counted(passedOver.hiddenFolders, "hidden folder", "hidden folders"));
  }
  if (passedOver.systemFolders > 0) {
    parts.push_back(counted(passedOver.systemFolders, "system folder", "system folders"));
  }
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  return text;
}

}  // namespace

std::string SyncReport::summary() const {
  std::string text = std::to_string(sent) + " sent (" + byteCount(sentBytes) + "), " + std::to_string(alreadyThere) +
                     " already there";
  if (deletedThere >= 1) text += ", " + std::to_string(deletedThere) + " deleted from the library, left alone";
  if (failed > 0) text += ", " + std::to_string(failed) + " failed, retried later";
  if (refused > 0) text += ", " + std::to_string(refused) + " refused";
  return text;
}

void SyncReport::countSettledElsewhere(const Candidate& candidate, const ContentOutcome& outcome) {
  using Kind = ContentOutcome::Kind;
  switch (outcome.kind) {
    case Kind::sent: {
      const std::string day = dayKey(candidate.mtime);
      sent += 1;
      sentBytes += candidate.size;
      sentContents.push_back(candidate.sha256);
      sentByDay[day] += 1;
      sentByDayElsewhere[day] += 1;
      return;
    }
    case Kind::alreadyThere: alreadyThere += 1; return;
    case Kind::deletedThere: deletedThere += 1; return;
    case Kind::refused: refused += 1; return;
    case Kind::failed: failed += 1; return;
  }
}

SyncEvent::Bytes SyncEvent::bytes() const {
  return std::visit(
      [](const auto& event) -> Bytes {
        using Event = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<Event, ToSend>) return {event.bytes, 0};
        else if constexpr (std::is_same_v<Event, Uploading>) return {0, event.bytes};
        else if constexpr (std::is_same_v<Event, Checked> || std::is_same_v<Event, Refused> ||
                           std::is_same_v<Event, Failed> || std::is_same_v<Event, Unsent>)
          return {-event.bytes, 0};
        else return {};
      },
      value);
}

std::string SyncReport::skippedSummary() const {
  std::string text;
  if (!scanned.skipped.empty()) {
    text = "skipped: ";
    bool first = true;
    for (const auto& [kind, files] : scanned.skipped) {
      text += (first ? "" : ", ") + std::to_string(files.count) + " " + kind;
      first = false;
    }
    text += std::string(" — not sent: Quorvel takes ") + MediaFiles::takenKinds + ".";
  }
  if (scanned.leftOut > 0) {
    text += (text.empty() ? "" : " ") + std::to_string(scanned.leftOut) + " left out by " + IgnoreRules::fileName + ".";
  }
  if (const std::string passedOver = passedOverText(scanned.passedOver); !passedOver.empty()) {
    text += (text.empty() ? "" : " ") + passedOver + " left out.";
  }
  return text;
}

}  // namespace quorvel
