/*
 * Reads the settings file line by line into a map of strings, keeping only the [General] section;
 * the typed getters check a value when asked and give nothing when it does not fit.
 */
#include "Preferences.h"

#include <cstdlib>
#include <fstream>

#include "support/Paths.h"
#include "support/Text.h"

namespace quorvel::cli {

namespace {

}  // namespace

std::string Preferences::defaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An XDG_CONFIG_HOME that is set but empty counts as unset.
  const std::string base = config && *config ? config : homeDirectory() + "/.config";
  return base + "/Quorvel/Quorvel.conf";
}

Preferences Preferences::load(const std::string& path) {
  Preferences preferences;
  std::ifstream file(path);
  std::string line;
  std::string section;
  while (std::getline(file, line)) {
    line = trimmed(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto equals = line.find('=');
    if (section != "General" || equals == std::string::npos) continue;
    std::string value = trimmed(line.substr(equals + 1));
    // One surrounding pair of quotes is dropped; escapes inside stay as written.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // A key given twice keeps its last value.
    preferences.values_[trimmed(line.substr(0, equals))] = value;
  }
  return preferences;
}

std::optional<std::string> Preferences::text(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::optional<int64_t> Preferences::integer(const std::string& key) const {
  const auto value = text(key);
  // Digits only, so "-5" gives nothing; 18 digits stay below the 19-digit int64_t maximum, so
  // stoll cannot throw.
  if (!value || value->empty() || value->find_first_not_of("0123456789") != std::string::npos || value->size() > 18) {
    return std::nullopt;
  }
  return std::stoll(*value);
}

std::optional<bool> Preferences::boolean(const std::string& key) const {
  const auto value = text(key);
  // A missing key is an empty optional, equal to neither word.
  if (value == "true") return true;
  if (value == "false") return false;
  return std::nullopt;
}

}  // namespace quorvel::cli
