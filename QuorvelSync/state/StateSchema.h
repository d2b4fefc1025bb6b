#pragma once
// StateSchema: the objects a state file of ours holds — the tables and
// indexes that this and every earlier schema version create, and the ones
// SQLite adds itself — and the look, made at opening before any statement
// reads one of the file's tables, that it holds nothing else. A view or a
// trigger in the file is SQL chosen by whoever wrote the file, and would run
// inside our own statements (a trigger that adds a folder whose files are then
// sent, a view that never ends): a file that holds one is not ours.
//
// Stateless: any thread, on a connection the caller does not share meanwhile.

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::StateSchema {

// A table of ours with the columns every operation relies on.
struct Table {
  std::string name;
  std::vector<std::string> columns;
};
const std::vector<Table>& tables();

// What the schema of the file `db` is open on holds that is not ours, as the
// reason to set the file aside ("the file's tables are not Quorvel's (it holds
// a trigger, add_folder)"; names printed safely); none when it holds only
// ours. With `ourNames` false (a store built from other migrations) only
// views, triggers and virtual tables count. Reads the schema table alone, with
// a plain SELECT. Raises SyncError::state when the schema cannot be read (of
// the kind damaged when it is damaged).
std::optional<std::string> foreignObject(sqlite3* db, bool ourNames);

// Whether `db` holds a plain table named `name` (not a view, not a virtual
// table): one that a plain SELECT reads without running any SQL of the
// file's. Raises SyncError::state when the schema cannot be read.
bool hasPlainTable(sqlite3* db, std::string_view name);

}  // namespace quorvel::StateSchema
