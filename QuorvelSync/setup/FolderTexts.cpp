#include "setup/FolderTexts.h"

#include "support/ByteCount.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace quorvel::FolderTexts {

namespace {

// A path as the user reads it, in one printable piece of a line.
std::string shown(const std::string& path) { return printable(shortPath(path)); }

// A folder above the first-run limits: its numbers, and the two ways to send it.
std::string waiting(const std::string& folder, const FolderCount& count) {
  const std::string command = "  quorvel-sync confirm " + printable(folder);
  return shown(folder) + ": " + counted(count.files, "photo or video", "photos and videos") + ", " +
         byteCount(count.bytes) + ". Nothing is sent until you confirm:\n" + command +
         "               (everything)\n" + command + " --from-now-on (only what arrives from now on)\n";
}

}  // namespace

std::string watching(const std::string& folder, bool fromNowOn) {
  return "Watching " + shown(folder) + (fromNowOn ? ": only what arrives from now on." : ".") + "\n";
}

std::string accessDenied(const std::string& folder) {
  return "The system has not given Quorvel access to " + shown(folder) + ".\n";
}

std::string noLongerWatching(const std::string& folder) {
  return "No longer watching " + shown(folder) + ". Nothing was deleted.\n";
}

Said added(const std::string& folder, const FolderIntake::Outcome& outcome) {
  using Kind = FolderIntake::Outcome::Kind;
  switch (outcome.kind) {
    case Kind::started: return {watching(folder), false};
    case Kind::needsConfirmation: return {waiting(folder, outcome.count), false};
    case Kind::alreadyWatched: return {"Already watching " + shown(folder) + ".\n", false};
    case Kind::accessDenied: return {accessDenied(folder), true};
    case Kind::missing: return {"No such folder: " + shown(folder) + "\n", true};
    case Kind::notAFolder: return {shown(folder) + " is not a folder.\n", true};
    case Kind::overlapping:
      return {shown(folder) + " is inside or around " + shown(outcome.other) + ", already watched.\n", true};
  }
  return {shown(folder) + " was not added.\n", true};
}

}  // namespace quorvel::FolderTexts
