#include "setup/PreferenceSchema.h"

#include <charconv>
#include <filesystem>

#include "engine/UploadLimit.h"
#include "folders/FolderCensus.h"
#include "service/ProductionAPI.h"
#include "setup/Preferences.h"
#include "setup/Session.h"
#include "setup/StateFolder.h"
#include "support/Text.h"

namespace quorvel::PreferenceSchema {

namespace {

// The whole text must be digits that fit in int64_t: "12x" stops before the end, an empty text and
// an overflowing one give an error, and "-1" parses but is refused as negative.
std::optional<int64_t> wholeNumber(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

const std::vector<Entry>& entries() {
  using namespace PreferenceKey;
  static const std::vector<Entry> table{
      {apiURL, Kind::address, "the library service"},
      {webURL, Kind::address, "the web app the panel's links open"},
      {stateDir, Kind::folder, "the state folder: the state file, the run lock"},
      {uploadLimit, Kind::limit, "how fast all uploads together may go: 2M, 500K, off, or 08:00,1M 23:00,off"},
      {rescanInterval, Kind::seconds, "seconds from the end of a full pass to the next walk of every folder"},
      {quietPeriod, Kind::seconds, "seconds a folder must be quiet after a change before a pass reads it"},
      {sharePollInterval, Kind::seconds, "seconds between two looks at folders on network shares"},
      {paused, Kind::flag, "sending held until resumed (the app's Pause, quorvel-sync pause)"},
      {pausedSince, Kind::count, "when sending was paused (seconds since 1970); set by pause", true},
      {pauseOnBattery, Kind::flag, "hold sending while on battery"},
      {pauseOnMetered, Kind::flag, "hold sending on a metered network"},
      {firstRunMaxFiles, Kind::count, "a new folder with more files waits for confirmation"},
      {firstRunMaxBytes, Kind::count, "a new folder with more bytes waits for confirmation"},
      {automation, Kind::flag, "test runs: no browser, no start at login"},
      {lastAccount, Kind::text, "the account shown while the service cannot be reached", true},
      {askedLaunchAtLogin, Kind::flag, "the app asked once to start at login", true},
      {keyAdoptedByBuild, Kind::text, "the build that last wrote the device key", true},
      {iconPlaced, Kind::flag, "the app has found its place in the tray", true},
  };
  return table;
}

const Entry* find(std::string_view key) {
  for (const auto& entry : entries()) {
    if (key == entry.key) return &entry;
  }
  return nullptr;
}

std::string defaultText(const Entry& entry) {
  using namespace PreferenceKey;
  const std::string_view key = entry.key;
  if (key == apiURL) return ProductionAPI::current;
  if (key == webURL) return ProductionAPI::web;
  if (key == stateDir) return StateFolder::defaultPath();
  if (key == pauseOnBattery || key == pauseOnMetered) return "true";
  if (key == firstRunMaxFiles) return std::to_string(FirstRunGuard::standard().maxFiles);
  if (key == firstRunMaxBytes) return std::to_string(FirstRunGuard::standard().maxBytes);
  if (key == uploadLimit) return "off";
  if (key == rescanInterval) return "600";
  if (key == quietPeriod) return "3";
  if (key == sharePollInterval) return "60";
  if (entry.kind == Kind::flag) return "false";
  return "";
}

std::optional<std::string> check(const Entry& entry, const std::string& given, std::string& why) {
  const std::string text = trimmed(given);
  switch (entry.kind) {
    case Kind::flag:
      if (text == "true" || text == "false") return text;
      why = "\"" + text + "\" is not true or false";
      return std::nullopt;
    case Kind::count:
      if (const auto number = wholeNumber(text)) return std::to_string(*number);
      why = "\"" + text + "\" is not a whole number of 0 or more";
      return std::nullopt;
    case Kind::address:
      if (Session::isServiceAddress(text)) return text;
      why = "\"" + text + "\" is not an http or https address with a host";
      return std::nullopt;
    case Kind::folder:
      if (!text.empty()) return std::filesystem::absolute(text).lexically_normal().string();
      why = "a folder is needed";
      return std::nullopt;
    case Kind::limit:
      if (const auto limit = UploadLimit::parse(text, &why)) return limit->text().empty() ? "off" : limit->text();
      return std::nullopt;
    case Kind::seconds:
      if (Preferences::parseSeconds(text)) return text;
      why = "\"" + text + "\" is not a number of seconds above 0";
      return std::nullopt;
    case Kind::text:
      return text;
  }
  return std::nullopt;
}

}  // namespace quorvel::PreferenceSchema
