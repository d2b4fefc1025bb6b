#include "state/FolderListFile.h"


#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <system_error>

#include "support/JsonBytes.h"
#include "support/RegularFile.h"
#include "support/ReplaceFile.h"
#include "support/Text.h"

namespace quorvel {

namespace {

using Json = nlohmann::json;

constexpr int kVersion = 1;
// Far more than any list of folders: a larger file is no list of ours.
constexpr size_t kMaxBytes = 16 * 1024 * 1024;
// How deep a list goes below its top: the folders, a folder, a path written
// {"base64": ...}, its text.
constexpr int kMaxDepth = 4;
// The longest path the system takes (PATH_MAX, its NUL included).
constexpr size_t kMaxPathBytes = 4095;

// The file's bytes, at most one past the limit; none when it cannot be read
// (`error` then holds why).
std::optional<std::string> contents(const std::string& path, int& error) {
  FileDescriptor file;
  try {
    file = FileDescriptor(openRegularFile(path));
  } catch (const std::system_error& failure) {
    error = failure.code().value();
    return std::nullopt;
  }
  std::string text;
  if ((error = readAtMost(file.get(), kMaxBytes + 1, text)) != 0) return std::nullopt;
  return text;
}

// Why `path` is not a folder in the form the store keeps folders in
// (StateStore::canonicalFolder): absolute, without empty, "." or ".."
// components, without a trailing "/"; none when it is one.
std::optional<std::string> pathProblem(const std::string& path) {
  if (path.empty() || path[0] != '/') return "is not an absolute path";
  if (path.size() > kMaxPathBytes) return "is longer than a path can be";
  if (path.find('\0') != std::string::npos) return "holds a NUL byte";
  if (path == "/") return std::nullopt;
  size_t start = 1;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view component = std::string_view(path).substr(start, end - start);
    if (component.empty() || component == "." || component == "..") return "is not in the form folders are kept in";
    start = end + 1;
  }
  return std::nullopt;
}

// An optional member (absent or null: none); false when it is of another kind.
bool readTime(const Json& entry, const char* key, std::optional<double>& time) {
  const auto found = entry.find(key);
  if (found == entry.end() || found->is_null()) return true;
  if (!found->is_number() || !std::isfinite(found->get<double>())) return false;
  time = found->get<double>();
  return true;
}

bool readCount(const Json& entry, const char* key, std::optional<int64_t>& count) {
  const auto found = entry.find(key);
  if (found == entry.end() || found->is_null()) return true;
  if (found->is_number_unsigned()) {
    const auto value = found->get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    count = static_cast<int64_t>(value);
    return true;
  }
  if (!found->is_number_integer() || found->get<int64_t>() < 0) return false;
  count = found->get<int64_t>();
  return true;
}

// One entry of the list: the folder, or why it is none.
struct Entry {
  std::optional<FolderInfo> folder;
  std::string problem;
};

Entry entryFrom(const Json& entry) {
  const auto none = [](std::string why) { return Entry{std::nullopt, std::move(why)}; };
  if (!entry.is_object()) return none("is not an object");
  const auto path = entry.find("path");
  std::optional<std::string> bytes = path == entry.end() ? std::nullopt : bytesFromJson(*path);
  if (!bytes) return none("has no path (a string or {\"base64\": ...})");
  if (const auto wrong = pathProblem(*bytes)) return none(printable(*bytes) + " " + *wrong);
  FolderInfo folder{std::move(*bytes), true, std::nullopt, std::nullopt, std::nullopt};
  const std::string shown = printable(folder.path);
  const auto approved = entry.find("approved");
  if (approved == entry.end() || !approved->is_boolean()) return none(shown + " has no \"approved\" of true or false");
  folder.approved = approved->get<bool>();
  if (!readTime(entry, "since", folder.since)) return none(shown + " has a \"since\" that is no time");
  if (!readCount(entry, "foundFiles", folder.foundFiles) || !readCount(entry, "foundBytes", folder.foundBytes)) {
    return none(shown + " has a count that is not a number of 0 or more");
  }
  return Entry{std::move(folder), {}};
}

Json optionalJson(const auto& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

FolderListFile::FolderListFile(const std::string& statePath) {
  constexpr std::string_view kEnding = ".sqlite";
  const std::string_view stem =
      statePath.ends_with(kEnding) ? std::string_view(statePath).substr(0, statePath.size() - kEnding.size())
                                   : std::string_view(statePath);
  path_ = std::string(stem) + ".folders.json";
}

std::string FolderListFile::encode(const std::vector<FolderInfo>& folders) {
  Json list = Json::array();
  for (const auto& folder : folders) {
    list.push_back(Json{{"path", jsonBytes(folder.path)},
                        {"approved", folder.approved},
                        {"since", optionalJson(folder.since)},
                        {"foundFiles", optionalJson(folder.foundFiles)},
                        {"foundBytes", optionalJson(folder.foundBytes)}});
  }
  return Json{{"version", kVersion}, {"folders", std::move(list)}}.dump(2) + "\n";
}

bool FolderListFile::holds(const std::string& text) const {
  int error = 0;
  const auto found = contents(path_, error);
  return found && *found == text;
}

bool FolderListFile::write(const std::string& text, const LogFunction& log) const {
  const auto failure = replaceFile(path_, text, 0600);
  if (!failure) return true;
  log("! state: the list of watched folders cannot be written to " + failure->path + " (" +
      std::strerror(failure->error) + "); only the state file holds the latest one");
  return false;
}

std::optional<std::vector<FolderInfo>> FolderListFile::read(const LogFunction& log) const {
  int error = 0;
  const auto text = contents(path_, error);
  if (!text) {
    if (error != ENOENT) {
      log("! state: the list of watched folders " + path_ + " cannot be read (" + std::strerror(error) + ")");
    }
    return std::nullopt;
  }
  return parse(*text, log);
}

std::optional<std::vector<FolderInfo>> FolderListFile::parse(std::string_view text, const LogFunction& log) const {
  const std::string prefix = "state: the list of watched folders " + path_;
  if (text.size() > kMaxBytes) {
    log("! " + prefix + " is larger than " + std::to_string(kMaxBytes >> 20) + " MiB; it is no list of folders");
    return std::nullopt;
  }
  bool tooDeep = false;
  const Json::parser_callback_t keepShallow = [&tooDeep](int depth, Json::parse_event_t, Json&) {
    if (depth <= kMaxDepth) return true;
    tooDeep = true;
    return false;
  };
  const Json list = Json::parse(text, keepShallow, false);
  const auto version = list.is_object() ? list.find("version") : list.end();
  const auto entries = list.is_object() ? list.find("folders") : list.end();
  if (list.is_discarded() || tooDeep || !list.is_object() || version == list.end() ||
      !version->is_number_integer() || version->get<int64_t>() < 1 || entries == list.end() || !entries->is_array()) {
    log("! " + prefix + " is not a list of folders (a JSON object with a version and its folders)");
    return std::nullopt;
  }
  std::vector<FolderInfo> folders;
  std::set<std::string> seen;
  for (size_t i = 0; i < entries->size(); ++i) {
    Entry entry = entryFrom((*entries)[i]);
    if (entry.folder && !seen.insert(entry.folder->path).second) {
      entry = {std::nullopt, printable(entry.folder->path) + " is there twice"};
    }
    if (!entry.folder) {
      log("! " + prefix + ": folder " + std::to_string(i + 1) + " " + entry.problem + "; left out");
      continue;
    }
    folders.push_back(std::move(*entry.folder));
  }
  return folders;
}

}  // namespace quorvel
