#pragma once
// StateFolderWatch: tells a process of a state folder that the folder list or
// the settings changed, whichever process changed them (this one included),
// so that it reads them again. It watches two files: the list of watched
// folders that the state store keeps beside the state file
// (state/FolderListFile, replaced whole by rename at each change), and the
// settings file (Quorvel.conf, replaced by rename by the app and the tool, or
// written in place by an editor). The state file beside the list, which
// changes all the time while files are sent, is not watched: its writes are
// not among the events asked for, and nothing done to it gives a call.
//
// It watches folders with inotify, never the files: a file replaced by rename
// is then seen like one written in place. A change is a file of those two
// names written and closed, created, renamed into place, renamed away,
// removed, or its owner or permissions changed. The changes of a burst (one
// save is several writes) give one call: it is made once `settle` has passed
// without another change, or at the latest 5 × `settle` after the first one.
// A change made while a call runs gives another call after it.
//
// Files and folders that are not there yet: a missing file is watched for in
// its folder, a missing folder in its nearest existing parent; when the
// folder appears it is watched, and a file already in it then counts as a
// change. A settings file that is a symbolic link (into the user's dotfiles,
// say) is followed, link by link, as the settings' reader follows it, and the
// folder of each link and of the file it ends at is watched; a link made to
// point elsewhere counts as a change. The folder list is read without
// following a link, and watched the same way.
//
// When the system gives no inotify or refuses a watch (its watch limit), it
// says so once in the log and looks at the files every `recheck` instead,
// until the watches can be placed; otherwise it costs nothing while nothing
// changes (its thread is blocked in poll()).
//
// What it trusts: nothing it finds. It opens no file and runs nothing: a name
// in an event is only compared with the names it expects, and the text of a
// link only chooses which folder to watch (at most 8 links). The callbacks
// read the files with their readers' own checks (Preferences, FolderListFile).
//
// Intended use, by the process's loop supervisor:
//
//   StateFolderWatch watch(stateDir, Preferences::defaultPath(),
//                          {.foldersChanged = [&] { supervisor.foldersChanged(); },
//                           .settingsChanged = [&] { reloadPreferences(); }},
//                          log);
//   watch.start();  // from here on no change is missed
//
// Thread safety: the callbacks are called on the watch's own thread
// (queueLabel), one at a time, never after stop() has returned; they must not
// call stop() or destroy the watch. start, stop and the destructor are called
// by the owner, one at a time; the two paths may be read from any thread.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "support/LogFunction.h"

namespace quorvel {

class StateFolderWatch {
 public:
  // Either may be left empty.
  struct Listener {
    // The list of watched folders changed: read the folders again.
    std::function<void()> foldersChanged;
    // The settings file changed: read the preferences again.
    std::function<void()> settingsChanged;
  };

  struct Options {
    // How long a burst of changes is waited out before its call.
    std::chrono::milliseconds settle{200};
    // While the files cannot be watched: how often they are looked at instead.
    std::chrono::milliseconds recheck{1000};
  };

  static constexpr const char* queueLabel = "app.quorvel.statewatch";

  // Watches the folder list of the state folder `stateFolder` and the
  // settings file at `settingsPath` (Preferences::defaultPath()) once started.
  StateFolderWatch(const std::string& stateFolder, std::string settingsPath, Listener listener,
                   LogFunction log = silentLog());
  StateFolderWatch(const std::string& stateFolder, std::string settingsPath, Listener listener, LogFunction log,
                   Options options);
  ~StateFolderWatch();
  StateFolderWatch(const StateFolderWatch&) = delete;
  StateFolderWatch& operator=(const StateFolderWatch&) = delete;

  // Starts watching, and returns once the watches are in place: any change
  // made after it returns gives a call. Does nothing when already started.
  // Raises nothing: without inotify it looks at the files every `recheck`,
  // and without even a thread it says so in the log and watches nothing.
  void start();
  // Stops watching and waits for a running call; does nothing when not
  // started. A stopped watch can start again.
  void stop();

  const std::string& folderListPath() const { return files_[0].path; }
  const std::string& settingsPath() const { return files_[1].path; }

 private:
  // What a file was when last looked at: anything else there is a change.
  struct Stamp {
    dev_t device;
    ino_t inode;
    off_t size;
    int64_t modified;  // nanoseconds since 1970
    int64_t changed;   // the same, of its status (owner, permissions, links)
    bool operator==(const Stamp&) const = default;
  };
  // One of the two files.
  struct File {
    std::string path;  // constant after construction
    bool followLinks;  // constant after construction
    std::optional<Stamp> stamp;  // of the file its links end at
    bool pending = false;        // changed since the last call
  };
  // What a watched folder's entry is to a file: the file itself, or a link on
  // its way to it (changes of it are changes of the file), or a step towards
  // a folder that is missing (its appearance is looked into).
  struct Entry {
    std::set<size_t> files;  // indexes into files_
    bool towards = false;
  };
  // A watched folder: its entries that matter, by name.
  struct Folder {
    std::string path;
    std::map<std::string, Entry> entries;
  };

  // Looks where each file is now: places the watches that takes, drops the
  // others, and marks a file pending whose stamp changed since last time.
  void place();
  void placeFile(size_t index, std::map<std::string, Folder>& wanted);
  void watchFolders(std::map<std::string, Folder>& wanted);
  // Reads the inotify events there are; true when the files are to be looked at again.
  bool readEvents();
  bool noteEvent(int wd, uint32_t mask, const std::string& name);
  void markPending(File& file);
  bool pending() const;
  // When the call for the pending changes is due.
  std::chrono::steady_clock::time_point callTime() const;
  void run(std::stop_token stop);
  void deliver();

  // Constant after construction.
  const Listener listener_;
  const LogFunction log_;
  const Options options_;

  // The folder list and the settings file. Their stamps and all below are
  // set by start, then the watch thread's own until stop.
  File files_[2];
  int inotify_ = -1;
  int wake_ = -1;  // eventfd: stop() ends the thread's wait with it
  std::map<int, Folder> folderOfWatch_;
  bool degraded_ = false;  // some folder is not watched: the files are looked at every `recheck`
  std::chrono::steady_clock::time_point firstChange_;
  std::chrono::steady_clock::time_point lastChange_;
  std::jthread thread_;
};

}  // namespace quorvel
