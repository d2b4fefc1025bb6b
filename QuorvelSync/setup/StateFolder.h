#pragma once
// StateFolder: where this computer keeps Quorvel's state — the folder
// ($XDG_DATA_HOME/Quorvel unless the stateDir preference or a launch option
// says otherwise, created 0700: it holds the user's file paths), the state
// file "mac-app.sqlite" in it, and opening that file the way every program
// does: a damaged file is set aside and rebuilt, and a file that cannot be
// opened at all is replaced by a state in memory for this run. A folder that
// is not the user's own (support/Ownership: another owner, or writable by
// others) is not used at all: what someone else put there would be trusted.
//
// The folder the settings file names (the stateDir preference as written, or
// the standard one) talks to the service of the apiURL preference. Any other
// folder (a --state-dir or -stateDir of its own) keeps the service address
// that a login for it gave in a file of its own, `apiURL`, so that a run
// elsewhere never changes the service of the user's own folder.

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

// Whether `folder` is the one the settings file names (the stateDir preference
// as written, whatever this run laid over it, or defaultPath()).
bool namedBySettings(const Preferences& preferences, const std::string& folder);

// The file of a folder's own service address: one line, the address.
inline constexpr const char* serviceFileName = "apiURL";
inline std::string serviceFile(const std::string& folder) { return folder + "/" + serviceFileName; }
// The service address `folder` keeps for itself; none when it keeps none.
// A file that cannot be read, is not a plain file of the user's own or is far
// too long is said in the log and not used.
std::optional<std::string> ownService(const std::string& folder, const LogFunction& log);
// Keeps `address` as the service address of `folder`, or forgets the one it
// keeps (none), so that the apiURL preference holds for it again. Raises
// SyncError::state when the file cannot be written or removed.
void keepOwnService(const std::string& folder, const std::optional<std::string>& address);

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
