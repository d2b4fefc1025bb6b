#pragma once
// StateRebuild: replaces an unusable state file with a fresh one that keeps
// the watched folders, in an order that a process killed at any moment leaves
// either the unusable file in place (rebuilt again, its folders read again, at
// the next start) or the fresh file with its folders.
//
// Beside the state file `path`:
//   path.rebuilding  the fresh file while it is built: worthless until renamed,
//                    removed by the next rebuild or start that finds it
//   path.rebuilt     the fresh file, committed and synced: from its rename on,
//                    the rebuild is only ever finished, never started over
//
// One rebuild at a time per folder: a StateRebuild holds an exclusive lock on
// the state file's folder from construction to destruction, so what it finds
// under these names was left by a process that has ended.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/Records.h"
#include "support/LogFunction.h"

namespace quorvel {

// The points between the rebuild's writes, in order; a test stops the process
// at each of them to show that no kill loses the folders.
enum class RebuildStep {
  foldersRead,       // read from the unusable file; nothing written yet
  buildUncommitted,  // the fresh file's tables and folders written, not committed
  buildCommitted,    // committed and closed, not yet synced
  buildSynced,       // synced, still under its temporary name
  ready,             // under its ready name, the folder synced: the point of no return
  oldMoved,          // the unusable file set aside, its companions not yet
  companionsMoved,   // the state file's name and its companions' names are free
  installed,         // the fresh file under the state file's name, the folder not yet synced
};

using RebuildStepHook = std::function<void(RebuildStep)>;

class StateRebuild {
 public:
  // Waits for the lock on the folder of `path`. `hook` (may be empty) hears each step.
  StateRebuild(std::string path, RebuildStepHook hook, LogFunction log);
  ~StateRebuild();
  StateRebuild(const StateRebuild&) = delete;
  StateRebuild& operator=(const StateRebuild&) = delete;

  // Whether an earlier rebuild of `path` left a file behind: a cheap look,
  // made without the lock before every opening.
  static bool leftBehind(const std::string& path);

  struct Installed {
    std::optional<std::string> movedTo;  // where the unusable file went
    int folders = 0;                     // how many the fresh file holds
  };
  // Removes an unfinished build and puts a complete one in place; the latter
  // only when there was one.
  std::optional<Installed> finishEarlier();

  // Builds a fresh file holding `folders`, sets the unusable one aside and
  // puts the fresh one in its place. Raises SyncError::state when a write
  // fails before the point of no return (the unusable file is then untouched).
  Installed replace(const std::vector<FolderInfo>& folders);

 private:
  void step(RebuildStep reached) const;
  void removeUnfinished() const;
  void build(const std::vector<FolderInfo>& folders) const;
  Installed install() const;

  std::string path_;
  std::string building_;
  std::string ready_;
  RebuildStepHook hook_;
  LogFunction log_;
  int folderLock_ = -1;
};

}  // namespace quorvel
