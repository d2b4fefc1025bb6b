#include "state/StateSchema.h"

#include <algorithm>
#include <cstdint>

#include "state/Statement.h"
#include "support/Text.h"

namespace quorvel::StateSchema {

const std::vector<Table>& tables() {
  static const std::vector<Table> ours{
      {"meta", {"key", "value"}},
      {"folder", {"path", "added_at", "since", "approved", "found_files", "found_bytes"}},
      {"file", {"path", "folder", "size", "mtime", "sha256", "seen_at"}},
      {"content", {"sha256", "state", "media_id", "attempts", "last_error", "updated_at"}},
      {"part", {"upload_id", "part_number", "etag"}},
  };
  return ours;
}

namespace {

// One row of the schema table.
struct Object {
  std::string type;
  std::string name;
  std::string table;  // the table it belongs to; its own name for a table
  int64_t rootPage = 0;  // 0 for a view, a trigger or a virtual table
};

std::vector<Object> objects(sqlite3* db) {
  Statement rows = prepareStatement(db, "SELECT type, name, tbl_name, rootpage FROM sqlite_schema");
  std::vector<Object> found;
  while (rows.step()) found.push_back({rows.text(0), rows.text(1), rows.text(2), rows.integer(3)});
  return found;
}

bool isOurTable(const std::string& name) {
  return std::any_of(tables().begin(), tables().end(), [&](const Table& table) { return table.name == name; });
}

// The indexes of every schema version, each with its table; and the one
// SQLite makes for each of our tables' primary key.
bool isOurIndex(const Object& index) {
  static const std::pair<const char*, const char*> named[] = {
      {"file_sha", "file"}, {"file_folder", "file"}, {"content_state", "content"}};
  const bool isNamed = std::any_of(std::begin(named), std::end(named), [&](const auto& ours) {
    return index.name == ours.first && index.table == ours.second;
  });
  return isNamed || (isOurTable(index.table) && index.name == "sqlite_autoindex_" + index.table + "_1");
}

// What ANALYZE adds (sqlite_stat4 only where SQLite is built with it).
bool isStatistics(const std::string& name) { return name == "sqlite_stat1" || name == "sqlite_stat4"; }

// A name from the file, for a reason that reaches logs and terminals.
std::string shown(const std::string& name) {
  constexpr size_t kLongest = 64;
  return printable(std::string_view(name).substr(0, kLongest)) + (name.size() > kLongest ? "..." : "");
}

// Why `object` is not ours, and how telling that is (lower first: SQL that
// would run before a stranger's table); none when it is ours.
std::optional<std::pair<int, std::string>> strangeness(const Object& object, bool ourNames) {
  if (object.type == "trigger") return std::pair{0, "it holds a trigger, " + shown(object.name)};
  if (object.type == "view") return std::pair{1, "it holds a view, " + shown(object.name)};
  if (object.type == "table") {
    if (object.rootPage == 0) return std::pair{2, "it holds a virtual table, " + shown(object.name)};
    const bool known = isOurTable(object.name) || isStatistics(object.name);
    if ((ourNames && !known) || object.table != object.name) {
      return std::pair{3, shown(object.name) + " is not one of them"};
    }
    return std::nullopt;
  }
  if (object.type == "index") {
    if (!ourNames || isOurIndex(object)) return std::nullopt;
    return std::pair{4, "index " + shown(object.name) + " on " + shown(object.table) + " is not one of them"};
  }
  return std::pair{5, "it holds a " + shown(object.type) + ", " + shown(object.name)};
}

}  // namespace

std::optional<std::string> foreignObject(sqlite3* db, bool ourNames) {
  std::optional<std::pair<int, std::string>> first;
  for (const auto& object : objects(db)) {
    auto found = strangeness(object, ourNames);
    if (found && (!first || found->first < first->first)) first = std::move(found);
  }
  if (!first) return std::nullopt;
  return "the file's tables are not Quorvel's (" + first->second + ")";
}

bool hasPlainTable(sqlite3* db, std::string_view name) {
  const auto found = objects(db);
  return std::any_of(found.begin(), found.end(), [&](const Object& object) {
    return object.type == "table" && object.name == name && object.table == name && object.rootPage > 0;
  });
}

}  // namespace quorvel::StateSchema
