#include "setup/Preferences.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "support/Paths.h"

namespace quorvel {

namespace {

// Takes negative numbers but no surrounding spaces, so " 42" is refused, as are "42k" and a number
// too large for int64_t.
std::optional<int64_t> parseInteger(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

std::string describeRaw(const SettingsFile::Value& value) {
  if (value.kind == SettingsFile::Value::Kind::list) return "a list";
  return "\"" + value.text + "\"";
}

}  // namespace

bool PreferenceKey::known(const std::string& key) {
  static const std::set<std::string> keys{
      apiURL, webURL, stateDir, paused, pausedSince, pauseOnBattery, pauseOnMetered, firstRunMaxFiles,
      firstRunMaxBytes, lastAccount, askedLaunchAtLogin, keyAdoptedByBuild, automation, iconPlaced, snapshot,
      autoConnect, showPanel, growTest, addFolder, uploadLimit, rescanInterval, quietPeriod, sharePollInterval};
  return keys.contains(key);
}

Preferences::Preferences(SettingsFile file, LogFunction warn) : file_(std::move(file)), warn_(std::move(warn)) {
  if (file_.error()) warn_("preferences cannot be read (" + *file_.error() + "); using the defaults");
  if (file_.refusal()) warn_("preferences not read: " + *file_.refusal() + "; using the defaults");
}

Preferences Preferences::load(const std::optional<std::string>& path, LogFunction warn) {
  return Preferences(SettingsFile::load(path.value_or(defaultPath())), std::move(warn));
}

std::string Preferences::defaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A variable that is set but empty counts as unset; otherwise the path would start at the root
  // folder.
  const std::string base = config && *config ? config : homeDirectory() + "/.config";
  return base + "/Quorvel/Quorvel.conf";
}

std::map<std::string, std::string> Preferences::launchOptions(const std::vector<std::string>& arguments,
                                                              std::vector<std::string>* rest) {
  std::map<std::string, std::string> options;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // One dash and at least one more character make a key; "-" alone and "--name" do not.
    const bool isKey = argument.size() > 1 && argument[0] == '-' && argument[1] != '-';
    if (isKey && i + 1 < arguments.size()) {
      // The next argument is taken as the value even if it starts with a dash, and a repeated key
      // keeps its last value. For "app -paused true --x" the result is paused = "true", with "--x"
      // in `rest`. A key at the very end has no value and goes to `rest` as well.
      options[argument.substr(1)] = arguments[++i];
    } else if (rest) {
      rest->push_back(argument);
    }
  }
  return options;
}

void Preferences::override(const std::string& key, const std::string& text) {
  overrides_[key] = text;
  written_.erase(key);
}

void Preferences::takeFromStateFolder(const std::string& key, const std::string& text) {
  fromStateFolder_[key] = text;
  written_.erase(key);
}

std::optional<std::string> Preferences::savedText(const std::string& key) const {
  const auto value = file_.value(key);
  if (!value || value->kind != SettingsFile::Value::Kind::text) return std::nullopt;
  return value->text;
}

std::optional<SettingsFile::Value> Preferences::raw(const std::string& key) const {
  for (const auto* laid : {&overrides_, &fromStateFolder_}) {
    if (const auto found = laid->find(key); found != laid->end()) {
      return SettingsFile::Value{SettingsFile::Value::Kind::text, found->second, {}};
    }
  }
  return file_.value(key);
}

void Preferences::warnOnce(const std::string& key, const std::string& what) const {
  // warned_ is not cleared by reload(), so a key is reported once in the object's life even if the
  // file changes.
  if (!warned_.insert(key).second) return;
  warn_("preference " + key + ": " + what + "; using the default");
}

Preferences::Source Preferences::source(const std::string& key) const {
  if (overrides_.contains(key)) return Source::thisRun;
  if (written_.contains(key)) return Source::file;
  if (fromStateFolder_.contains(key)) return Source::stateFolder;
  if (file_.value(key)) return Source::file;
  return Source::standard;
}

std::optional<std::string> Preferences::written(const std::string& key) const {
  if (const auto found = written_.find(key); found != written_.end() && !overrides_.contains(key)) {
    return textOf(found->second);
  }
  const auto value = raw(key);
  if (!value) return std::nullopt;
  if (value->kind != SettingsFile::Value::Kind::list) return value->text;
  std::string joined;
  for (const auto& item : value->items) joined += (joined.empty() ? "" : ", ") + item;
  return joined;
}

std::optional<std::string> Preferences::text(const std::string& key) const {
  if (const auto found = written_.find(key); found != written_.end()) {
    // A set value of another type is passed over and the read goes on to raw(), so a key should be
    // set with the type it is read as. boolean() and integer() do the same.
    if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
  }
  const auto value = raw(key);
  if (!value) return std::nullopt;
  if (value->kind != SettingsFile::Value::Kind::text) {
    warnOnce(key, describeRaw(*value) + " is not a text");
    return std::nullopt;
  }
  return value->text;
}

std::optional<bool> Preferences::boolean(const std::string& key) const {
  if (const auto found = written_.find(key); found != written_.end()) {
    if (const auto* flag = std::get_if<bool>(&found->second)) return *flag;
  }
  const auto value = raw(key);
  if (!value) return std::nullopt;
  if (value->kind == SettingsFile::Value::Kind::text && value->text == "true") return true;
  if (value->kind == SettingsFile::Value::Kind::text && value->text == "false") return false;
  warnOnce(key, describeRaw(*value) + " is not true or false");
  return std::nullopt;
}

std::optional<int64_t> Preferences::integer(const std::string& key) const {
  if (const auto found = written_.find(key); found != written_.end()) {
    if (const auto* number = std::get_if<int64_t>(&found->second)) return *number;
  }
  const auto value = raw(key);
  if (!value) return std::nullopt;
  if (value->kind == SettingsFile::Value::Kind::text) {
    // A text that fails to parse falls through to the warning below, together with lists.
    if (const auto number = parseInteger(value->text)) return number;
  }
  warnOnce(key, describeRaw(*value) + " is not a whole number");
  return std::nullopt;
}

std::optional<double> Preferences::seconds(const std::string& key) const {
  if (const auto found = written_.find(key); found != written_.end()) {
    if (const auto* number = std::get_if<int64_t>(&found->second); number && *number > 0) {
      return static_cast<double>(*number);
    }
  }
  const auto value = raw(key);
  if (!value) return std::nullopt;
  if (value->kind == SettingsFile::Value::Kind::text) {
    if (const auto number = parseSeconds(value->text)) return number;
  }
  warnOnce(key, describeRaw(*value) + " is not a number of seconds above 0");
  return std::nullopt;
}

std::optional<double> Preferences::parseSeconds(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || !end || *end != '\0' || !(value > 0) || !std::isfinite(value)) return std::nullopt;
  return value;
}

FirstRunGuard Preferences::firstRunGuard() const {
  const FirstRunGuard standard = FirstRunGuard::standard();
  // Each limit falls back by itself: a file with only firstRunMaxFiles keeps the standard byte
  // limit.
  return {integer(PreferenceKey::firstRunMaxFiles).value_or(standard.maxFiles),
          integer(PreferenceKey::firstRunMaxBytes).value_or(standard.maxBytes)};
}

void Preferences::reload(const Preferences& fresh) {
  file_ = fresh.file_;
  // The fresh file now speaks for these keys; values left here would hide what another program
  // wrote.
  written_.clear();
}

void Preferences::set(const std::string& key, const Value& value) {
  written_[key] = value;
  overrides_.erase(key);
  // Written over, a file that is not the user's own would become theirs with its values kept.
  if (writer_ && !file_.refusal()) writer_(key, value);
}

std::string Preferences::textOf(const Value& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  // Only the string alternative is left here, so this get does not throw for a value that holds
  // one of the three types.
  return std::get<std::string>(value);
}

std::optional<double> Preferences::pausedSince() const {
  if (!paused()) return std::nullopt;
  const auto since = integer(PreferenceKey::pausedSince);
  if (!since || *since <= 0) return std::nullopt;
  return static_cast<double>(*since);
}

void Preferences::setPaused(bool paused, double now) {
  // 0 when resumed: a pause set by hand later is not dated by an old one.
  set(PreferenceKey::pausedSince, paused ? static_cast<int64_t>(now) : int64_t{0});
  set(PreferenceKey::paused, paused);
}

}  // namespace quorvel
