#pragma once
// The app writes its preferences with Qt's QSettings, in the INI form the
// library's SettingsFile reads (the same file the command-line tool reads).

#include <string>

#include "setup/Preferences.h"

namespace quorvel {

// A writer for Preferences that stores each value in the settings file at
// `path` at once, as a boolean, a number or a string.
Preferences::Writer settingsWriter(const std::string& path);

// The preferences of this run: the settings file with the launch options
// ("-key value") laid over it.
Preferences appPreferences(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace quorvel
