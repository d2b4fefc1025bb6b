#pragma once
// FileFate: what becomes of one path, told from the state file and the file
// itself, by the rules a pass follows — not a photo or video, left out by a
// .quorvelignore or inside a hidden or system folder, outside every watched
// folder, in a folder that waits for confirmation, still being written, or
// where its content stands with the library. It asks the service nothing and
// writes nothing, so it may run beside the process that sends. What is sent
// right now is that process's alone to know: a content being sent reads as
// waiting, or failed, until its answer is written.
//
// A plain value; `of` reads the store (a monitor) and the file system, and
// may be called from any thread.

#include <optional>
#include <string>

#include "folders/IgnoreRules.h"
#include "state/Records.h"
#include "state/StateStore.h"

namespace quorvel {

struct FileFate {
  enum class Kind {
    missing,           // no such file or folder
    notMedia,          // not a photo or video to send (`what` says what it is)
    leftOut,           // left out by a .quorvelignore (`rule`)
    inSkippedFolder,   // inside a hidden or a system folder, which walks never enter (`skippedFolder`)
    outsideFolders,    // outside every watched folder (`link`: the link on the way out of one)
    waiting,           // in a watched folder that waits for confirmation
    arrivedBefore,     // arrived before its folder was confirmed for only what arrives from then on
    settling,          // changed too recently: may still be being written
    notReadYet,        // not read by a pass yet, or changed since it was (`changed`)
    pending,           // waiting to be sent
    inLibrary,         // in the library: sent, or found there (the state keeps no difference)
    deletedThere,      // deleted in the library by the user; left alone
    refused,           // refused by the library (`content->error`)
    failed,            // its sending failed (`content`: attempts, error, next try)
    unreadable,        // its bytes cannot be read (`detail`)
  };
  // What a path that is not a photo or video to send is.
  enum class What { folder, link, special, hidden, empty, otherFormat, tooLarge, document };

  std::string path;  // as asked, absolute
  Kind kind = Kind::missing;
  // The watched folder that holds it (the one whose rules decided); empty
  // outside every one.
  std::string folder;

  What what = What::document;  // notMedia
  // notMedia: the kind of an otherFormat or tooLarge file (".CR2", ".MOV over
  // 5 GiB"); unreadable: why.
  std::string detail;
  // inSkippedFolder: the hidden or system folder it lies in; empty when the path is one.
  std::string skippedFolder;
  bool systemFolder = false;  // inSkippedFolder: a system folder, not a hidden one
  // leftOut: the pattern, the file it is written in, and the folder above
  // the path that it matched (empty when it matched the path itself).
  std::optional<IgnoreRules::Match> rule;
  std::string ruleFile;
  std::string leftOutFolder;
  // outsideFolders: the symbolic link by which the path leaves `folder` (a
  // walk follows none); empty when it lies outside every watched folder.
  std::string link;
  std::optional<double> since;  // arrivedBefore: from when its folder sends what arrives
  std::optional<double> modified;  // settling: when it last changed
  bool changed = false;        // notReadYet: a pass read it before it changed
  // pending, inLibrary, deletedThere, refused, failed: the content's row.
  std::optional<ContentRow> content;
  std::string day;        // inLibrary: the day it is counted under ("yyyy-MM-dd", of its time)
  bool dropped = false;   // a content fate of a file outside every watched folder, given to `send`

  // The fate of `path` (absolute, "." and ".." written out) at `now`, a file
  // changed less than `settleSeconds` before it being one still written.
  // Symbolic links on the way are resolved to find the watched folder; one
  // inside a watched folder leads out of it, since a walk follows none.
  // Raises SyncError::state when the store cannot be read.
  static FileFate of(StateStore& store, const std::string& path, double now, double settleSeconds);

  bool operator==(const FileFate&) const = default;
};

}  // namespace quorvel
