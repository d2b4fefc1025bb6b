#pragma once
// Preferences: the settings the app and the command-line tool share, read
// from the app's settings file (INI, ~/.config/Quorvel/Quorvel.conf, section
// [General]). The tool only reads it; values given on the command line win
// for one run and are never written back.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quorvel::cli {

class Preferences {
 public:
  // Reads `path`; a missing or unreadable file gives no values.
  static Preferences load(const std::string& path);
  // $XDG_CONFIG_HOME/Quorvel/Quorvel.conf, or ~/.config/Quorvel/Quorvel.conf.
  static std::string defaultPath();

  std::optional<std::string> text(const std::string& key) const;
  std::optional<int64_t> integer(const std::string& key) const;
  std::optional<bool> boolean(const std::string& key) const;

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace quorvel::cli
