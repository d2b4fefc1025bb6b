#pragma once
// SettingsFileWriter: changes one value of the app's settings file
// (Quorvel.conf, in QSettings' INI form) from a program without Qt, the
// command-line tool, the way QSettings does: under QSettings' lock file, so
// that a running app merges the change instead of writing over it, and by
// replacing the whole file at once, so that no reader sees half of it. Every
// other line, section and comment is kept as it was.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class SettingsFileWriter {
 public:
  // Sets `key` (a preference name: letters, digits, "_", "." and "-") of the
  // top-level section to the string `text`, making the file and its folder
  // when missing. Waits a few seconds for another writer's lock. Raises
  // SyncError (state) when the file cannot be written.
  static void set(const std::string& path, const std::string& key, const std::string& text);
  // Takes `key` out of the top-level section, so that its default holds again.
  static void remove(const std::string& path, const std::string& key);

  // `text` as QSettings writes a string: escaped, and quoted where it holds
  // a comma, a semicolon, an equals sign or blanks at its ends.
  static std::string encode(std::string_view text);
  // `contents` with `key` of the top-level section set to the already
  // encoded `value`, or taken out when there is none.
  static std::string withValue(std::string_view contents, const std::string& key,
                               const std::optional<std::string>& value);

 private:
  static void change(const std::string& path, const std::string& key, const std::optional<std::string>& value);
};

}  // namespace quorvel
