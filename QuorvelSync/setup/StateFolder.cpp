#include "setup/StateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>

#include "state/SyncError.h"
#include "support/Ownership.h"
#include "support/Paths.h"
#include "support/RegularFile.h"
#include "support/ReplaceFile.h"
#include "support/Text.h"
#include "support/ThreadSafety.h"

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

namespace {

// An address is a line: anything far larger is not one.
constexpr size_t kLongestServiceFile = 4096;

// The folder `path` names, as one spelling for every way of writing it.
std::filesystem::path resolved(const std::string& path) {
  std::error_code error;
  auto canonical = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::path(path).lexically_normal() : canonical;
}

// A folder made by hand (or by an older version) may be open to others; it
// is left as it is, but the user hears of it, once.
void warnIfOpenToOthers(const std::string& folder, const LogFunction& log) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return;
  static Mutex mutex;
  static std::set<std::string> told GUARDED_BY(mutex);
  Lock hold(mutex);
  if (!told.insert(folder).second) return;
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  log("! the state folder " + folder + " can be read by other users (mode " + mode +
      "); it holds the paths of your files: `chmod 700 " + folder + "` makes it private");
}

// A state in memory for this run.
std::shared_ptr<StateStore> inMemory() {
  try {
    return std::make_shared<StateStore>(":memory:");
  } catch (const std::exception& error) {
    throw SyncError::state(std::string("cannot open an in-memory database: ") + error.what());
  }
}

}  // namespace

bool namedBySettings(const Preferences& preferences, const std::string& folder) {
  const auto written = preferences.savedText(PreferenceKey::stateDir);
  return resolved(written && !written->empty() ? *written : defaultPath()) == resolved(folder);
}

std::optional<std::string> ownService(const std::string& folder, const LogFunction& log) {
  const std::string path = serviceFile(folder);
  struct stat info {};
  FileDescriptor file;
  try {
    // Not followed: a link put in its place could name anyone's service.
    file = FileDescriptor(openRegularFile(path, &info));
  } catch (const std::system_error& error) {
    if (error.code().value() != ENOENT) log("! the service address in " + path + " is not used: " + error.what());
    return std::nullopt;
  }
  if (const auto problem = Ownership::problem(info)) {
    log("! the service address is not used: " + Ownership::refusal(*problem, path, "remove it"));
    return std::nullopt;
  }
  std::string text;
  if (const int error = readAtMost(file.get(), kLongestServiceFile + 1, text); error != 0) {
    log("! the service address in " + path + " is not used: " + std::strerror(error));
    return std::nullopt;
  }
  if (text.size() > kLongestServiceFile) {
    log("! the service address in " + path + " is not used: it is longer than an address");
    return std::nullopt;
  }
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  return text;
}

void keepOwnService(const std::string& folder, const std::optional<std::string>& address) {
  const std::string path = serviceFile(folder);
  if (!address) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      throw SyncError::state("cannot remove " + path + ": " + std::strerror(errno));
    }
    return;
  }
  if (const auto failure = replaceFile(path, *address + "\n", 0600)) {
    throw SyncError::state("cannot write " + failure->path + ": " + std::strerror(failure->error));
  }
}

Opened open(const std::string& folder, const LogFunction& log, StateStore::Options options) {
  Opened opened;
  try {
    makeDirectories(folder, 0700);
    if (auto refused = Ownership::refusal(folder, "use a folder of your own (--state-dir, or the stateDir preference)")) {
      log("!! state folder not used: " + *refused);
      opened.notice = Opened::Notice::refused;
      opened.error = std::move(*refused);
    } else {
      warnIfOpenToOthers(folder, log);
      if (!options.log) options.log = log;
      auto result = StateStore::openOrRebuild(stateFile(folder), options);
      opened.store = std::shared_ptr<StateStore>(std::move(result.store));
      if (result.recovery) {
        log("! state file unusable (" + result.recovery->reason + "); replaced, old one kept at " +
            result.recovery->movedTo.value_or("-"));
        opened.notice = Opened::Notice::rebuilt;
        opened.recovery = result.recovery;
      }
      return opened;
    }
  } catch (const std::exception& error) {
    opened.notice = Opened::Notice::inMemory;
    opened.error = error.what();
    log("!! state file cannot be opened (" + opened.error + "); keeping the state in memory for this run");
  }
  opened.store = inMemory();
  return opened;
}

}  // namespace quorvel::StateFolder
