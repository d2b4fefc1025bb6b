#include "setup/StateFolder.h"

#include <cstdlib>
#include <exception>

#include "support/Paths.h"

namespace quorvel::StateFolder {

std::string defaultPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  return (data && *data ? std::string(data) : homeDirectory() + "/.local/share") + "/Quorvel";
}

std::string path(const Preferences& preferences, const std::optional<std::string>& chosen) {
  if (chosen) return *chosen;
  if (auto stored = preferences.text(PreferenceKey::stateDir); stored && !stored->empty()) return *stored;
  return defaultPath();
}

Opened open(const std::string& folder, const LogFunction& log, StateStore::Options options) {
  Opened opened;
  try {
    makeDirectories(folder, 0700);
    auto result = StateStore::openOrRebuild(stateFile(folder), options);
    opened.store = std::shared_ptr<StateStore>(std::move(result.store));
    if (result.recovery) {
      log("state file unusable (" + result.recovery->reason + "); replaced, old one kept at " +
          result.recovery->movedTo.value_or("-"));
      opened.notice = Opened::Notice::rebuilt;
      opened.recovery = result.recovery;
    }
    return opened;
  } catch (const std::exception& error) {
    opened.error = error.what();
    log("state file cannot be opened (" + opened.error + "); keeping the state in memory for this run");
  }
  try {
    opened.store = std::make_shared<StateStore>(":memory:");
  } catch (const std::exception& error) {
    throw SyncError::state(std::string("cannot open an in-memory database: ") + error.what());
  }
  opened.notice = Opened::Notice::inMemory;
  return opened;
}

}  // namespace quorvel::StateFolder
