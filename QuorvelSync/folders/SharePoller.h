#pragma once
// SharePoller: looks every `every` seconds at the watched folders that lie on
// a network or FUSE file system (FileSystemKind::polled), where inotify sees
// only this computer's own changes. A look reads directory modification
// times first: it stats every directory of the tree it knows and lists only
// those whose time moved (for their new sub-folders), so that a settled
// share costs one stat per directory and no listing. A tree is learned whole
// at its first look, and again when the root is another folder (remounted);
// what changed is handed to `onChange` by root, exactly as it was passed in
// (FolderChanges): each directory whose time moved is listed, a directory
// new since the last look is read with all below it, and a root that went,
// came back or is another folder now is read whole. Hidden folders
// are not looked into, as the walk does not read them. A file changed in
// place does not move its directory's time: the rescan finds it.
//
// The times are kept in memory only: the first look after a start reports
// nothing; the loop's first pass reads every folder anyway.
//
// Thread safety: `look` and `onChange` run on the poller's own thread
// ("app.quorvel.sync.poll") once started; `start` and `stop` are the owner's.

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "folders/FolderChanges.h"
#include "support/LogFunction.h"

namespace quorvel {

class SharePoller {
 public:
  using OnChange = std::function<void(const ChangedFolders& changes)>;

  static constexpr const char* queueLabel = "app.quorvel.sync.poll";
  // Between two looks, unless the sharePollInterval preference says otherwise.
  static constexpr double standardEverySeconds = 60;

  SharePoller(std::vector<std::string> roots, OnChange onChange, double everySeconds, LogFunction log = silentLog());
  ~SharePoller();
  SharePoller(const SharePoller&) = delete;
  SharePoller& operator=(const SharePoller&) = delete;

  // Starts looking every `every` seconds; does nothing when started or without roots.
  void start();
  // Stops, forgetting the trees; does nothing when not started.
  void stop();

  // One look at every root: what changed in the polled roots since the last
  // look. Not while started (the poller's thread looks then). A look that
  // `stop` cuts short reports what it saw so far; the next goes on.
  ChangedFolders look(const std::stop_token& stop = {});

 private:
  struct Stamp {
    timespec modified{};
    ino_t inode = 0;
    bool operator==(const Stamp& other) const {
      return modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
             inode == other.inode;
    }
  };
  // What the last look saw of one polled root; empty when it is not polled or not there.
  struct Tree {
    std::pair<dev_t, ino_t> identity{};
    std::map<std::string, Stamp> directories;  // by path
  };

  // What changed in the tree; `tree` is brought up to date.
  FolderChanges lookAt(const std::string& root, Tree& tree, const std::stop_token& stop);
  // Adds `directory` and every folder below it to `tree`.
  void learn(const std::string& directory, Tree& tree, const std::stop_token& stop);
  // Adds the sub-folders of `directory` that `tree` does not know; returns them.
  std::vector<std::string> learnNew(const std::string& directory, Tree& tree, const std::stop_token& stop);
  void run(std::stop_token stop);

  const std::vector<std::string> roots_;
  const OnChange onChange_;
  const double every_;
  const LogFunction log_;
  std::map<std::string, Tree> trees_;  // the polled roots, by the path given
  std::jthread thread_;
};

}  // namespace quorvel
