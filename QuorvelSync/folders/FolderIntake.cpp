#include "folders/FolderIntake.h"

namespace quorvel::FolderIntake {

Outcome add(const std::string& path, StateStore& store, const FirstRunGuard& guard, const Census& census) {
  const FolderCount count = census(path);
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
