#pragma once
// FolderIntake: adds a folder to the state after counting it — approved at
// once, or waiting for the user's confirmation when it is above the first-run
// thresholds — and confirms a waiting folder. Every check of a folder to add
// is made here, so that the app and the command-line tool answer alike: a
// path that is not there or not a folder, a folder already watched, or one
// inside or around a watched folder is refused before it is counted.

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "folders/FolderCensus.h"
#include "state/StateStore.h"

namespace quorvel {

namespace FolderIntake {

struct Outcome {
  enum class Kind {
    started,            // added approved; the next pass reads and sends it
    needsConfirmation,  // added waiting with its census numbers
    accessDenied,       // cannot be read; added approved so it is read once access is granted
    // Refused, nothing written:
    missing,         // nothing at that path
    notAFolder,      // a file, or anything but a folder
    alreadyWatched,  // the folder itself is watched already
    overlapping,     // inside or around `other`, a watched folder
  };
  Kind kind;
  FolderCount count;  // the census (all zero unless started or needsConfirmation)
  std::string other;  // the watched folder of `overlapping`

  static Outcome started(FolderCount count) { return {Kind::started, count, {}}; }
  static Outcome needsConfirmation(FolderCount count) { return {Kind::needsConfirmation, count, {}}; }
  static Outcome accessDenied() { return {Kind::accessDenied, {}, {}}; }
  static Outcome refused(Kind kind, std::string other = {}) { return {kind, {}, std::move(other)}; }
  bool added() const { return kind == Kind::started || kind == Kind::needsConfirmation || kind == Kind::accessDenied; }
  bool operator==(const Outcome&) const = default;
};

using Census = std::function<FolderCount(const std::string& folder)>;

// Checks `path` (canonical, see StateStore::canonicalFolder), counts it with
// `census` and writes the folder into `store`. Raises SyncError::state when
// reading or writing the folders fails.
Outcome add(const std::string& path, StateStore& store, const FirstRunGuard& guard, const Census& census);
Outcome add(const std::string& path, StateStore& store, const FirstRunGuard& guard, std::stop_token stop = {});

// Why `path` cannot be added, or none when it can (the checks of add, without counting).
std::optional<Outcome> refusal(const std::string& path, StateStore& store);

// Confirms a waiting folder: everything in it (`since` absent), or only what
// arrives at or after `since`.
void confirm(const std::string& path, StateStore& store, std::optional<double> since);

}  // namespace FolderIntake
}  // namespace quorvel
