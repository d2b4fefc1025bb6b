#include "folders/FolderWatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>

#include "folders/IgnoreRules.h"
#include "folders/MediaFiles.h"
#include "support/Text.h"
#include "support/Threads.h"

namespace quorvel {

namespace {

// Without IN_MASK_ADD, adding a watch again replaces its mask. That costs a waiting parent
// nothing, as the events asked for in kParentEvents are also in this set.
constexpr uint32_t kTreeEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                 IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// A parent waiting for a missing root: a folder appearing in it, or the parent
// itself going (then its own parent is watched). Added to whatever mask the
// folder may already have as part of a tree.
constexpr uint32_t kParentEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
// What tells that a watched folder itself went: looked at again, with the roots.
constexpr uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer)) return buffer;
  return path;
}

// Device and inode together tell a folder from another at the same path: mounting a disk on /mnt/a
// changes the pair though the path stays. stat follows links, so a link to a folder has its
// target's identity.
std::optional<std::pair<dev_t, ino_t>> folderIdentity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return std::pair{info.st_dev, info.st_ino};
}

// The nearest folder at or above `path` that exists ("/" at worst).
std::string nearestExisting(std::string path) {
  while (path.size() > 1) {
    const size_t slash = path.find_last_of('/');
    path = slash == 0 ? "/" : path.substr(0, slash);
    if (folderIdentity(path)) return path;
  }
  return "/";
}

std::string join(const std::string& directory, const char* name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The folders directly inside `directory` that a walk would enter (links are not).
std::vector<std::string> subfolders(const std::string& directory) {
  std::vector<std::string> result;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return result;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (MediaFiles::skipsDirectory(entry->d_name)) continue;
    bool isDirectory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      isDirectory = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }
    if (isDirectory) result.push_back(join(directory, entry->d_name));
  }
  ::closedir(dir);
  return result;
}

size_t countFolders(const std::string& root) {
  size_t count = 0;
  std::vector<std::string> pending{root};
  while (!pending.empty()) {
    const std::string directory = std::move(pending.back());
    pending.pop_back();
    ++count;
    for (auto& sub : subfolders(directory)) pending.push_back(std::move(sub));
  }
  return count;
}

std::string systemWatchLimit() {
  std::ifstream file("/proc/sys/fs/inotify/max_user_watches");
  std::string limit;
  if (!(file >> limit)) return "unknown";
  return limit;
}

}  // namespace

FolderWatcher::FolderWatcher(std::vector<std::string> roots, OnChange onChange, double latencySeconds,
                             LogFunction log)
    : roots_(std::move(roots)), onChange_(std::move(onChange)), latency_(latencySeconds),
      log_(log ? std::move(log) : silentLog()) {}

FolderWatcher::~FolderWatcher() { stop(); }

void FolderWatcher::start() {
  if (inotify_ >= 0 || roots_.empty()) return;
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0 || wake < 0) {
    log_(std::string("! folder watcher unavailable (") + std::strerror(errno) + "), relying on rescans");
    if (fd >= 0) ::close(fd);
    if (wake >= 0) ::close(wake);
    return;
  }
  inotify_ = fd;
  wake_ = wake;
  overflowAsked_ = false;  // an ask before the start concerns no queue
  mounts_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (mounts_ < 0) log_(std::string("! folder watcher: mount table unavailable (") + std::strerror(errno) + ")");
  // Watches are in place before start returns: no change after it is missed.
  rootStates_.clear();
  for (const auto& root : roots_) rootStates_.push_back(Root{root, resolved(root), std::nullopt, -1, {}});
  Batch ignored;  // a first look is no change
  for (auto& root : rootStates_) placeRoot(root, ignored);
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

void FolderWatcher::stop() {
  if (inotify_ < 0) return;
  thread_.request_stop();
  const uint64_t one = 1;
  if (::write(wake_, &one, sizeof one) < 0) {
    // The eventfd cannot be full after one write; the stop token ends the wait regardless.
  }
  // The descriptors are closed only after the thread has ended, since run still polls and reads
  // them. Closing earlier could let their numbers be reused for other files underneath it.
  if (thread_.joinable()) thread_.join();
  ::close(inotify_);
  ::close(wake_);
  if (mounts_ >= 0) ::close(mounts_);
  inotify_ = wake_ = mounts_ = -1;
  rootStates_.clear();
  parentOfWatch_.clear();
  Lock hold(mutex_);
  pathOfWatch_.clear();
  watchOfPath_.clear();
}

size_t FolderWatcher::watchCount() const {
  Lock hold(mutex_);
  return pathOfWatch_.size();
}

void FolderWatcher::treatAsOverflow() {
  overflowAsked_ = true;
  const uint64_t one = 1;
  if (wake_ >= 0 && ::write(wake_, &one, sizeof one) < 0) {
    // Full only after billions of asks: the flag is seen at the next event all the same.
  }
}

void FolderWatcher::watchTree(const std::string& directory) {
  std::vector<std::string> pending{directory};
  while (!pending.empty()) {
    const std::string current = std::move(pending.back());
    pending.pop_back();
    // The watch goes in before the folder is listed: a subfolder made in between is then listed,
    // reported by an event, or both. Listing first would leave a gap in which one could be missed.
    const int wd = ::inotify_add_watch(inotify_, current.c_str(), kTreeEvents | IN_DONT_FOLLOW);
    if (wd < 0) {
      if (errno == ENOSPC) {
        reportWatchLimit();
        return;
      }
      continue;  // vanished meanwhile, or unreadable: rescans cover it
    }
    {
      Lock hold(mutex_);
      // inotify gives a folder one descriptor however it is reached, so a renamed folder may come
      // back with the number it had. Its old path is erased so that it no longer leads to this
      // watch.
      if (auto old = pathOfWatch_.find(wd); old != pathOfWatch_.end()) watchOfPath_.erase(old->second);
      pathOfWatch_[wd] = current;
      watchOfPath_[current] = wd;
    }
    for (auto& sub : subfolders(current)) {
      if (!leftOut(sub, true)) pending.push_back(std::move(sub));
    }
  }
}

void FolderWatcher::unwatchTree(const std::string& directory) {
  std::vector<int> gone;
  {
    Lock hold(mutex_);
    const std::string below = directory + "/";
    // Sorted order puts siblings such as /p/a-b between /p/a and /p/a/x, because '-' sorts before
    // '/'. They are passed over, and the scan ends at the first name beyond the subtree, such as
    // /p/a0.
    for (auto it = watchOfPath_.lower_bound(directory); it != watchOfPath_.end(); ++it) {
      if (it->first != directory && !it->first.starts_with(below)) {
        if (it->first > below) break;
        continue;
      }
      gone.push_back(it->second);
    }
  }
  for (int wd : gone) {
    ::inotify_rm_watch(inotify_, wd);
    forgetWatch(wd);
  }
}

void FolderWatcher::forgetWatch(int wd) {
  Lock hold(mutex_);
  auto found = pathOfWatch_.find(wd);
  if (found == pathOfWatch_.end()) return;
  // The path may by now belong to a newer watch, as when a folder is recreated and watched again
  // before the old IN_IGNORED is read; that entry must stay.
  if (auto path = watchOfPath_.find(found->second); path != watchOfPath_.end() && path->second == wd) {
    watchOfPath_.erase(path);
  }
  pathOfWatch_.erase(found);
}

void FolderWatcher::reportWatchLimit() {
  {
    Lock hold(mutex_);
    if (limitReported_) return;
    limitReported_ = true;
  }
  size_t needed = 0;
  for (const auto& root : rootStates_) {
    if (root.identity) needed += countFolders(root.real);
  }
  log_("! folder watcher: the system's watch limit is reached (" + counted(static_cast<long long>(needed), "folder", "folders") +
       " to watch, fs.inotify.max_user_watches is " + systemWatchLimit() +
       "); changes are found by the periodic rescans");
}

void FolderWatcher::readEvents(Batch& batch) {
  alignas(inotify_event) char buffer[64 * 1024];
  bool lookAtRoots = false;
  for (;;) {
    const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
    if (length <= 0) break;  // drained (EAGAIN) or closed
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        batch.overflowed = true;
        lookAtRoots = true;
        continue;
      }
      if (parentOfWatch_.contains(event->wd)) {
        lookAtRoots = true;  // something appeared where a missing root would be, or the parent went
        if (event->mask & IN_IGNORED) parentOfWatch_.erase(event->wd);
      }
      std::string directory;
      {
        Lock hold(mutex_);
        auto found = pathOfWatch_.find(event->wd);
        if (found == pathOfWatch_.end()) continue;
        directory = found->second;
      }
      if (event->mask & kSelfEvents) lookAtRoots = true;
      if (event->mask & IN_IGNORED) {
        forgetWatch(event->wd);  // the folder was deleted or unmounted
        continue;
      }
      if (event->len == 0) {
        batch.listed.insert(directory);
        continue;
      }
      const std::string child = join(directory, event->name);
      const bool isFolder = event->mask & IN_ISDIR;
      if (event->mask & IN_MOVED_FROM) {
        if (isFolder) unwatchTree(child);
      } else if (std::strcmp(event->name, IgnoreRules::fileName) == 0) {
        watchTree(directory);  // the folders the patterns no longer leave out
        batch.trees.insert(directory);  // what they leave out or take back may lie anywhere below
      } else if (leftOut(child, isFolder)) {
        continue;  // nothing a pass would read
      } else if (isFolder && (event->mask & (IN_CREATE | IN_MOVED_TO)) && !MediaFiles::skipsDirectory(event->name)) {
        watchTree(child);
        batch.trees.insert(child);  // what it holds came without events of its own
      }
      batch.listed.insert(directory);
    }
  }
  if (lookAtRoots) recheckRoots(batch);
}

void FolderWatcher::recheckRoots(Batch& batch) {
  for (auto& root : rootStates_) {
    const auto now = folderIdentity(resolved(root.given));
    if (now && now == root.identity) continue;
    if (!now && !root.identity) {
      awaitReturn(root);  // still missing: its nearest parent may have changed
      continue;
    }
    if (root.identity) {
      // Gone, or another folder is there now: the old watches name paths that lead elsewhere.
      unwatchTree(root.real);
      if (now) log_(root.given + ": another folder is there now (a disk mounted or taken off); watching it");
      root.identity.reset();
      batch.wholeRoots.insert(root.real);
    }
    placeRoot(root, batch);
  }
}

void FolderWatcher::placeRoot(Root& root, Batch& batch) {
  const bool wasMissing = root.parentWatch >= 0;
  root.real = resolved(root.given);
  root.identity = folderIdentity(root.real);
  if (!root.identity) {
    if (!wasMissing) {
      log_("! " + root.given + ": not there (deleted, moved, or its disk not mounted); watching for its return");
    }
    awaitReturn(root);
    return;
  }
  dropParentWatch(root);
  watchTree(root.real);
  if (wasMissing) {
    log_(root.given + ": back; watching it again");
    batch.wholeRoots.insert(root.real);
  }
}

void FolderWatcher::awaitReturn(Root& root) {
  const std::string parent = nearestExisting(root.real);
  if (root.parentWatch >= 0 && parent == root.parent) return;
  dropParentWatch(root);
  const int wd = ::inotify_add_watch(inotify_, parent.c_str(), kParentEvents);
  if (wd < 0) {
    // The mount table and the rescans still bring it back.
    log_("! " + root.given + ": cannot watch " + parent + " for its return (" + std::strerror(errno) + ")");
    root.parentWatch = 0;  // marks it missing all the same; 0 is never a watch
    root.parent.clear();
    return;
  }
  root.parentWatch = wd;
  root.parent = parent;
  parentOfWatch_[wd] = parent;
}

void FolderWatcher::dropParentWatch(Root& root) {
  if (root.parentWatch < 0) return;
  const int wd = root.parentWatch;
  // Cleared before the search below, so that this root does not count as a sharer of its own
  // watch. Two missing roots under one parent share a descriptor, which must last until the second
  // lets go.
  root.parentWatch = -1;
  root.parent.clear();
  const bool shared = std::any_of(rootStates_.begin(), rootStates_.end(),
                                  [&](const Root& other) { return other.parentWatch == wd; });
  if (wd == 0 || shared) return;
  parentOfWatch_.erase(wd);
  bool inTree = false;
  {
    Lock hold(mutex_);
    inTree = pathOfWatch_.contains(wd);
  }
  // A folder that is also part of a tree keeps its watch (with the parent's events, which do no harm).
  if (!inTree) ::inotify_rm_watch(inotify_, wd);
}

// The rules are given the path below the root: under /photos, /photos/2024/x is judged as 2024/x.
// The slash at the end of the prefix keeps /photos2 from matching. A root itself, or a path under
// none, is not left out.
bool FolderWatcher::leftOut(const std::string& path, bool isFolder) const {
  for (const auto& root : rootStates_) {
    const std::string prefix = root.real.back() == '/' ? root.real : root.real + "/";
    if (!root.real.empty() && path.starts_with(prefix)) {
      return IgnoreChain::leftOut(root.real, std::string_view(path).substr(prefix.size()), isFolder);
    }
  }
  return false;
}

ChangedFolders FolderWatcher::changesOf(const Batch& batch) const {
  ChangedFolders changes;
  if (batch.overflowed) return wholeFolders(roots_);
  // Each path under the root it lies in, named below the root as passed in.
  const auto place = [&](const std::string& path, const std::function<void(FolderChanges&, std::string)>& add) {
    for (const auto& root : rootStates_) {
      for (const std::string* match : {&root.real, &root.given}) {
        if (match->empty()) continue;
        const std::string prefix = match->back() == '/' ? *match : *match + "/";
        if (path == *match || path.starts_with(prefix)) {
          add(changes[root.given], path == *match ? root.given : join(root.given, path.c_str() + prefix.size()));
          break;
        }
      }
    }
  };
  for (const auto& path : batch.wholeRoots) {
    place(path, [](FolderChanges& under, const std::string&) { under = FolderChanges::everything(); });
  }
  for (const auto& path : batch.trees) place(path, [](FolderChanges& under, std::string folder) { under.addTree(folder); });
  for (const auto& path : batch.listed) {
    place(path, [](FolderChanges& under, std::string folder) { under.addListed(folder); });
  }
  return changes;
}

void FolderWatcher::run(std::stop_token stop) {
  nameThisThread(queueLabel);
  using Clock = std::chrono::steady_clock;
  Batch batch;
  bool gathering = false;  // the batch has changes, to be delivered at `deliverAt`
  Clock::time_point deliverAt;
  while (!stop.stop_requested()) {
    int timeout = -1;  // nothing pending: sleep until an event comes
    if (gathering) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deliverAt - Clock::now()).count();
      timeout = static_cast<int>(std::max<int64_t>(0, left));
    }
    // The mount table polls as "priority data" when a file system comes or goes.
    pollfd fds[3] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}, {mounts_, POLLPRI, 0}};
    if (::poll(fds, 3, timeout) < 0 && errno != EINTR) {
      log_(std::string("! folder watcher stopped (") + std::strerror(errno) + ")");
      return;
    }
    if (fds[1].revents) {
      if (stop.stop_requested()) return;
      uint64_t count = 0;
      if (::read(wake_, &count, sizeof count) < 0) {
        // Drained by an earlier read: nothing waits.
      }
    }
    if (overflowAsked_.exchange(false)) {
      batch.overflowed = true;
      recheckRoots(batch);
    }
    if (fds[0].revents & POLLIN) readEvents(batch);
    if (fds[2].revents & (POLLPRI | POLLERR)) recheckRoots(batch);
    if (!gathering && !batch.empty()) {
      gathering = true;
      deliverAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(latency_));
    }
    if (gathering && Clock::now() >= deliverAt) {
      const ChangedFolders changes = changesOf(batch);
      batch = Batch{};
      gathering = false;
      if (!changes.empty()) onChange_(changes);
    }
  }
}

}  // namespace quorvel
