#pragma once
// FolderListFile: the list of watched folders kept in a small file of its own
// beside the state file ("mac-app.folders.json" beside "mac-app.sqlite"), so
// that a state file damaged beyond reading (its first page overwritten, say)
// is rebuilt with every folder, its approval, its start date and its census
// numbers. The store writes it after each commit that changed its folder
// table; a rebuild reads it only when the unusable file's own folder table
// cannot be read.
//
//   {
//     "folders": [
//       {"approved": true, "foundBytes": null, "foundFiles": null,
//        "path": "/home/u/Pictures", "since": 1700000000.5}
//     ],
//     "version": 1
//   }
//
// A path is written as the state file stores it, byte for byte: a JSON string
// when it is valid UTF-8, else {"base64": "..."} (support/JsonBytes). Read
// back, the file is outside input: a file that is not such an object is
// ignored, and so is each entry that is not a folder as the store keeps one
// (an absolute path in the stored form, "approved" true or false, "since" a
// finite time or null, the two counts 0 or more or null), each with a log
// line. Keys it does not know are ignored.
//
// Thread safety: none of its own (the store writes it under its lock); the
// file itself is replaced whole, so a reader never sees half of it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/Records.h"
#include "support/LogFunction.h"

namespace quorvel {

class FolderListFile {
 public:
  // The list kept for the state file at `statePath`: its name without a
  // ".sqlite" ending, followed by ".folders.json".
  explicit FolderListFile(const std::string& statePath);

  const std::string& path() const { return path_; }

  // The file's text for `folders`.
  static std::string encode(const std::vector<FolderInfo>& folders);
  // Whether the file holds exactly `text` (false when it cannot be read).
  bool holds(const std::string& text) const;
  // Puts `text` in place of the file, whole or not at all, mode 0600; false,
  // logged, when it cannot be written.
  bool write(const std::string& text, const LogFunction& log) const;
  // The folders the file holds, in its order; none when it is absent, or not
  // a folder list at all (logged).
  std::optional<std::vector<FolderInfo>> read(const LogFunction& log) const;
  // The same for `text` as the file's contents.
  std::optional<std::vector<FolderInfo>> parse(std::string_view text, const LogFunction& log) const;

 private:
  std::string path_;
};

}  // namespace quorvel
