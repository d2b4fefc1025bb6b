#pragma once
// Preferences: the typed settings every Quorvel program on this computer
// shares, read from the app's settings file (SettingsFile) with launch
// options laid over them, and between the two what the state folder keeps
// for itself (its own service address, see StateFolder). A launch option
// ("-key value" for the app, "--state-dir" and "--api" for the tool) wins for
// one run and is never written back. Each program writes the file through a Writer it provides:
// the app with QSettings, the command-line tool with SettingsFileWriter.
//
// A value of the wrong type (a word where a number belongs) is reported once
// per key through the warning function and reads as the key's default.
//
// Not thread-safe: the app reads and writes it on its main thread, the tool
// from its one command.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "folders/FolderCensus.h"
#include "setup/SettingsFile.h"
#include "support/LogFunction.h"

namespace quorvel {

namespace PreferenceKey {
inline constexpr const char* apiURL = "apiURL";
inline constexpr const char* webURL = "webURL";
inline constexpr const char* stateDir = "stateDir";
inline constexpr const char* paused = "paused";
inline constexpr const char* pausedSince = "pausedSince";
inline constexpr const char* pauseOnBattery = "pauseOnBattery";
inline constexpr const char* pauseOnMetered = "pauseOnMetered";
inline constexpr const char* firstRunMaxFiles = "firstRunMaxFiles";
inline constexpr const char* firstRunMaxBytes = "firstRunMaxBytes";
inline constexpr const char* lastAccount = "lastAccount";
inline constexpr const char* askedLaunchAtLogin = "askedLaunchAtLogin";
inline constexpr const char* keyAdoptedByBuild = "keyAdoptedByBuild";
inline constexpr const char* automation = "automation";
inline constexpr const char* iconPlaced = "iconPlaced";
inline constexpr const char* uploadLimit = "uploadLimit";
inline constexpr const char* rescanInterval = "rescanInterval";
inline constexpr const char* quietPeriod = "quietPeriod";
inline constexpr const char* sharePollInterval = "sharePollInterval";
// Launch options: never written.
inline constexpr const char* snapshot = "snapshot";
inline constexpr const char* autoConnect = "autoConnect";
inline constexpr const char* showPanel = "showPanel";
inline constexpr const char* growTest = "growTest";
inline constexpr const char* addFolder = "addFolder";
// Whether `key` is one of the above: what a launch option may name.
bool known(const std::string& key);
}  // namespace PreferenceKey

class Preferences {
 public:
  using Value = std::variant<bool, int64_t, std::string>;
  using Writer = std::function<void(const std::string& key, const Value& value)>;

  Preferences() = default;
  explicit Preferences(SettingsFile file, LogFunction warn = silentLog());
  // Reads the file at `path` (default: defaultPath()).
  static Preferences load(const std::optional<std::string>& path = std::nullopt, LogFunction warn = silentLog());
  // $XDG_CONFIG_HOME/Quorvel/Quorvel.conf, or ~/.config/Quorvel/Quorvel.conf.
  static std::string defaultPath();

  // Launch options: "-key value" pairs of a command line (arguments[0] is the
  // program). Returns the pairs; anything else is left out and named in `rest`.
  static std::map<std::string, std::string> launchOptions(const std::vector<std::string>& arguments,
                                                          std::vector<std::string>* rest = nullptr);
  // Lays a value over the file's for this run; it is never written.
  void override(const std::string& key, const std::string& text);
  // Whether the value of `key` was laid over the file's for this run.
  bool overridden(const std::string& key) const { return overrides_.contains(key); }
  // Lays a value the state folder keeps for itself over the file's; a launch
  // option still wins. It is never written to the settings file.
  void takeFromStateFolder(const std::string& key, const std::string& text);
  // The text the settings file itself holds for `key`, whatever this run laid
  // over it; none when it holds none, or no text.
  std::optional<std::string> savedText(const std::string& key) const;
  // Where the value of `key` comes from.
  enum class Source { standard, file, stateFolder, thisRun };
  Source source(const std::string& key) const;
  // The value of `key` as written, whatever its type (a list as its items
  // joined by ", "); none when the standard value holds.
  std::optional<std::string> written(const std::string& key) const;
  void setWriter(Writer writer) { writer_ = std::move(writer); }
  // Why the settings file was not read: it is not the user's own (one line
  // naming it and the fix). Its values then hold nothing, and set() keeps a
  // value for this run only: writing would make its other values the user's.
  const std::optional<std::string>& refusal() const { return file_.refusal(); }
  void setWarning(LogFunction warn) { warn_ = std::move(warn); }

  // Typed reads, with the defaults every program uses.
  std::optional<std::string> text(const std::string& key) const;
  std::optional<bool> boolean(const std::string& key) const;
  std::optional<int64_t> integer(const std::string& key) const;
  bool flag(const std::string& key, bool fallback) const { return boolean(key).value_or(fallback); }
  // A number of seconds above 0 ("90", "1.5"); none when unset or not one (said once).
  std::optional<double> seconds(const std::string& key) const;
  // `text` as a number of seconds above 0, finite; none when it is not one.
  static std::optional<double> parseSeconds(const std::string& text);

  bool paused() const { return flag(PreferenceKey::paused, false); }
  // When sending was paused (seconds since 1970), while it is; none when not
  // paused or not known (the file edited by hand).
  std::optional<double> pausedSince() const;
  // Pauses or resumes sending, noting since when: the one way every program does it.
  void setPaused(bool paused, double now);
  bool pauseOnBattery() const { return flag(PreferenceKey::pauseOnBattery, true); }
  bool pauseOnMetered() const { return flag(PreferenceKey::pauseOnMetered, true); }
  bool automation() const { return flag(PreferenceKey::automation, false); }
  // FirstRunGuard::standard with firstRunMaxFiles and firstRunMaxBytes laid over it.
  FirstRunGuard firstRunGuard() const;

  // The settings file as `fresh` read it since (another program changed it);
  // the launch options stay laid over it.
  void reload(const Preferences& fresh);
  // Writes a value through the writer (not while refused) and keeps it for later reads of this run.
  void set(const std::string& key, const Value& value);
  // A value as the settings file holds it: "true", "42", or the text.
  static std::string textOf(const Value& value);

 private:
  std::optional<SettingsFile::Value> raw(const std::string& key) const;
  void warnOnce(const std::string& key, const std::string& what) const;

  SettingsFile file_;
  std::map<std::string, std::string> overrides_;
  std::map<std::string, std::string> fromStateFolder_;
  std::map<std::string, Value> written_;
  Writer writer_;
  LogFunction warn_ = silentLog();
  mutable std::set<std::string> warned_;
};

}  // namespace quorvel
