#include "engine/SyncReport.h"

#include "folders/MediaFiles.h"
#include "support/ByteCount.h"

namespace quorvel {

std::string SyncReport::summary() const {
  std::string text = std::to_string(sent) + " sent (" + byteCount(sentBytes) + "), " + std::to_string(alreadyThere) +
                     " already there";
  if (deletedThere >= 1) text += ", " + std::to_string(deletedThere) + " deleted from the library, left alone";
  if (failed > 0) text += ", " + std::to_string(failed) + " failed, retried later";
  if (refused > 0) text += ", " + std::to_string(refused) + " refused";
  return text;
}

std::string SyncReport::skippedSummary() const {
  if (scanned.skipped.empty()) return {};
  std::string text = "skipped: ";
  bool first = true;
  for (const auto& [kind, files] : scanned.skipped) {
    text += (first ? "" : ", ") + std::to_string(files.count) + " " + kind;
    first = false;
  }
  return text + " — not sent: Quorvel takes " + MediaFiles::takenKinds + ".";
}

}  // namespace quorvel
