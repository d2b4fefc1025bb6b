#pragma once
// FolderIntake: adds a folder to the state after counting it — approved at
// once, or waiting for the user's confirmation when it is above the first-run
// thresholds — and confirms a waiting folder.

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
  };
  Kind kind;
  FolderCount count;  // the census (all zero for accessDenied)

  static Outcome started(FolderCount count) { return {Kind::started, count}; }
  static Outcome needsConfirmation(FolderCount count) { return {Kind::needsConfirmation, count}; }
  static Outcome accessDenied() { return {Kind::accessDenied, {}}; }
  bool operator==(const Outcome&) const = default;
};

using Census = std::function<FolderCount(const std::string& folder)>;

// Counts `path` with `census` and writes the folder into `store`. A folder
// already present keeps its row; the outcome still comes from the fresh count.
// Raises SyncError::state when writing the folder fails.
Outcome add(const std::string& path, StateStore& store, const FirstRunGuard& guard, const Census& census);
Outcome add(const std::string& path, StateStore& store, const FirstRunGuard& guard, std::stop_token stop = {});

// Confirms a waiting folder: everything in it (`since` absent), or only what
// arrives at or after `since`.
void confirm(const std::string& path, StateStore& store, std::optional<double> since);

}  // namespace FolderIntake
}  // namespace quorvel
