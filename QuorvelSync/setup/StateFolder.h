#pragma once
// StateFolder: where this computer keeps Quorvel's state — the folder
// ($XDG_DATA_HOME/Quorvel unless the stateDir preference or a launch option
// says otherwise, created 0700: it holds the user's file paths), the state
// file "mac-app.sqlite" in it, and opening that file the way every program
// does: a damaged file is set aside and rebuilt, and a file that cannot be
// opened at all is replaced by a state in memory for this run. A folder that
// is not the user's own (support/Ownership: another owner, or writable by
// others) is not used at all: what someone else put there would be trusted.

#include <memory>
#include <optional>
#include <string>

#include "setup/Preferences.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"

namespace quorvel::StateFolder {

inline constexpr const char* fileName = "mac-app.sqlite";

// $XDG_DATA_HOME/Quorvel, or ~/.local/share/Quorvel.
std::string defaultPath();
// `chosen` when given, else the stateDir preference, else defaultPath().
std::string path(const Preferences& preferences, const std::optional<std::string>& chosen = std::nullopt);
inline std::string stateFile(const std::string& folder) { return folder + "/" + fileName; }

struct Opened {
  enum class Notice {
    none,
    rebuilt,   // the file was damaged, set aside and rebuilt
    inMemory,  // the file cannot be opened: this run keeps its state in memory
    refused,   // the folder is not the user's own: nothing in it is used, the state is in memory
  };
  std::shared_ptr<StateStore> store;
  Notice notice = Notice::none;
  std::optional<StateStore::Recovery> recovery;  // present for `rebuilt`
  std::string error;                             // why, for `inMemory`; for `refused` one line with the fix
};

// Creates the folder if needed and opens its state file, logging what it had
// to do. Raises SyncError::state only when not even a state in memory opens.
Opened open(const std::string& folder, const LogFunction& log, StateStore::Options options = {});

}  // namespace quorvel::StateFolder
