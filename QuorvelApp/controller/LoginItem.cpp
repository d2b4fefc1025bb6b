/*
 * Turns start at login on and off by writing or removing one desktop entry, and reads the state
 * back from that file without caching it. A new entry is written beside the old one and renamed
 * over it, so a reader finds either the old entry or the complete new one. File errors are
 * returned as text.
 */
#include "LoginItem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "support/Paths.h"
#include "support/Text.h"

namespace quorvel {

namespace {

// The Exec key: an argument with blanks is quoted, and the characters desktop files reserve are escaped.
std::string execQuoted(const std::string& command) {
  // The command is taken as a single argument: /opt/my app/run is quoted as a whole, and options
  // after a blank would end up inside the quotes.
  if (command.find_first_of(" \t\"`$\\") == std::string::npos) return command;
  std::string quoted = "\"";
  for (const char c : command) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

LoginItem::LoginItem(std::string autostartDir, std::string command)
    : directory_(autostartDir.empty() ? defaultAutostartDir() : std::move(autostartDir)), command_(std::move(command)) {}

std::string LoginItem::defaultAutostartDir() {
  // An empty variable counts as unset.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return (config && *config ? std::string(config) : homeDirectory() + "/.config") + "/autostart";
}

bool LoginItem::isEnabled() const {
  std::ifstream entry(entryPath());
  if (!entry) return false;
  std::string line;
  while (std::getline(entry, line)) {
    if (trimmed(line) == "Hidden=true") return false;
  }
  return true;
}

std::optional<std::string> LoginItem::setEnabled(bool on) const {
  const std::string path = entryPath();
  if (!on) {
    // An entry that is already gone counts as turned off.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) return path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  try {
    makeDirectories(directory_, 0755);
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
  // Kept in the same folder because rename() cannot cross file systems.
  const std::string temporary = path + ".new";
  {
    std::ofstream entry(temporary, std::ios::trunc);
    entry << "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Quorvel\n"
             "Comment=Sends the photos and videos of your folders to your Quorvel library\n"
             "Exec=" << execQuoted(command_) << "\n"
             "Icon=quorvel\n"
             "Terminal=false\n"
             "X-GNOME-Autostart-enabled=true\n";
    // Brings write errors out before the rename; a stream that failed to open fails here too.
    if (!entry.flush()) {
      // Built before remove(), which may change errno.
      const std::string reason = temporary + ": " + std::strerror(errno);
      std::remove(temporary.c_str());
      return reason;
    }
  }
  // The block above has closed the stream, so the file is complete when it takes the entry's name.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string reason = path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return reason;
  }
  return std::nullopt;
}

}  // namespace quorvel
