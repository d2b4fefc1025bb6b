#pragma once
// LoginItem: start at login through an XDG autostart entry,
// ~/.config/autostart/quorvel.desktop. Enabled means the file exists and is
// not marked Hidden=true (how desktops record that a user turned it off).

#include <optional>
#include <string>

namespace quorvel {

class LoginItem {
 public:
  // `autostartDir` defaults to $XDG_CONFIG_HOME/autostart; `command` is what
  // the entry starts (the installed quorvel).
  LoginItem(std::string autostartDir, std::string command);

  static std::string defaultAutostartDir();

  bool isEnabled() const;
  // Writes or removes the entry; the reason when that fails.
  std::optional<std::string> setEnabled(bool on) const;

  std::string entryPath() const { return directory_ + "/quorvel.desktop"; }

 private:
  std::string directory_;
  std::string command_;
};

}  // namespace quorvel
