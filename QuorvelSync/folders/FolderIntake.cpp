/*
 * Decides whether a path may join the watched folders and writes it to the store in the matching
 * state. add runs the refusals first, then the census, and stores an accepted folder once; confirm
 * later approves a folder that was stored with its count.
 */
#include "folders/FolderIntake.h"

#include <algorithm>
#include <filesystem>

namespace quorvel::FolderIntake {

std::optional<Outcome> refusal(const std::string& path, StateStore& store) {
  std::error_code error;
  const auto type = std::filesystem::status(path, error).type();
  // Tested before error, because a path that cannot be looked at leaves error set and passes the
  // next test.
  if (type == std::filesystem::file_type::not_found) return Outcome::refused(Outcome::Kind::missing);
  // A folder that cannot be looked at is added: it is read once access is granted.
  if (!error && type != std::filesystem::file_type::directory) return Outcome::refused(Outcome::Kind::notAFolder);
  const auto known = store.folders();
  if (std::find(known.begin(), known.end(), path) != known.end()) return Outcome::refused(Outcome::Kind::alreadyWatched);
  if (auto other = store.overlappingFolder(path)) return Outcome::refused(Outcome::Kind::overlapping, std::move(*other));
  return std::nullopt;
}

Outcome add(const std::string& path, StateStore& store, const FirstRunGuard& guard, const Census& census) {
  if (auto refused = refusal(path, store)) return std::move(*refused);
  const FolderCount count = census(path);
  // Tested before the guard: a denied census has counted nothing, which would otherwise pass as
  // started.
  if (count.accessDenied) {
    store.addFolder(path);
    return Outcome::accessDenied();
  }
  if (guard.needsConfirmation(count)) {
    store.addFolder(path, count);
    return Outcome::needsConfirmation(count);
  }
  store.addFolder(path);
  return Outcome::started(count);
}

Outcome add(const std::string& path, StateStore& store, const FirstRunGuard& guard, std::stop_token stop) {
  return add(path, store, guard, [stop](const std::string& folder) { return FolderCensus::count(folder, stop); });
}

void confirm(const std::string& path, StateStore& store, std::optional<double> since) {
  store.approveFolder(path, since);
}

}  // namespace quorvel::FolderIntake
