#include "setup/StateFolderWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "setup/StateFolder.h"
#include "state/FolderListFile.h"
#include "support/Paths.h"
#include "support/Threads.h"

namespace quorvel {

namespace {

using Clock = std::chrono::steady_clock;

// An entry of a watched file's name: written and closed, made, renamed in or
// away, removed, its owner or permissions changed. Writes that are not yet
// closed are left out: the state file's own, beside the folder list, never
// stop coming while files are sent.
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;
// Every watched folder: an entry made or gone (a missing folder appearing, a
// link replaced), and the folder itself going.
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// What tells that a watched folder itself went: the files are looked for again.
constexpr uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
// The links followed on the way to the settings file, at most.
constexpr int kMaxLinks = 8;
// How often the files are looked for at once while their folders keep changing.
constexpr int kMaxRounds = 16;
// A burst that goes on is called for after this many settles all the same.
constexpr int kLongestBurst = 5;

std::string errnoText() { return std::strerror(errno); }

std::string nameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string absolute(const std::string& path) {
  if (path.starts_with('/')) return path;
  std::error_code error;
  const auto here = std::filesystem::current_path(error);
  return error ? "/" + path : join(here.string(), path);
}

// The folder `path` names, links resolved; none when it is no folder (yet).
std::optional<std::string> realFolder(const std::string& path) {
  char buffer[PATH_MAX];
  struct stat info {};
  if (!::realpath(path.c_str(), buffer) || ::stat(buffer, &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return std::string(buffer);
}

// The nearest existing folder above the missing `folder`, and the name in it
// of the first step towards `folder`.
std::pair<std::string, std::string> nearestStep(std::string folder) {
  for (;;) {
    const std::string parent = parentPath(folder);
    if (parent.empty() || parent == folder) return {"/", nameOf(folder)};
    if (const auto real = realFolder(parent)) return {*real, nameOf(folder)};
    folder = parent;
  }
}

int64_t nanoseconds(const timespec& time) { return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

}  // namespace

StateFolderWatch::StateFolderWatch(const std::string& stateFolder, std::string settingsPath, Listener listener,
                                   LogFunction log)
    : StateFolderWatch(stateFolder, std::move(settingsPath), std::move(listener), std::move(log), Options{}) {}

StateFolderWatch::StateFolderWatch(const std::string& stateFolder, std::string settingsPath, Listener listener,
                                   LogFunction log, Options options)
    : listener_(std::move(listener)), log_(log ? std::move(log) : silentLog()), options_(options),
      files_{{absolute(FolderListFile(StateFolder::stateFile(stateFolder)).path()), false, std::nullopt},
             {absolute(settingsPath), true, std::nullopt}} {}

StateFolderWatch::~StateFolderWatch() { stop(); }

void StateFolderWatch::start() {
  if (thread_.joinable()) return;
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) {
    log_("! state folder watch: cannot start (" + errnoText() +
         "); changes of the folders or the settings by other processes are not seen");
    return;
  }
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) {
    log_("! state folder watch: no inotify (" + errnoText() + "); the folder list and the settings are looked at every " +
         std::to_string(options_.recheck.count()) + " ms instead");
  }
  place();
  for (File& file : files_) file.pending = false;  // what is there now is no change
  try {
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
  } catch (const std::system_error& error) {
    log_(std::string("! state folder watch: cannot start its thread (") + error.what() + ")");
    stop();
  }
}

void StateFolderWatch::stop() {
  if (wake_ < 0) return;
  if (thread_.joinable()) {
    thread_.request_stop();
    const uint64_t one = 1;
    if (::write(wake_, &one, sizeof one) < 0) {
      // The counter cannot be full after one write; the stop token ends the wait regardless.
    }
    thread_.join();
  }
  if (inotify_ >= 0) ::close(inotify_);
  ::close(wake_);
  inotify_ = wake_ = -1;
  folderOfWatch_.clear();
  degraded_ = false;
}

void StateFolderWatch::place() {
  // What was made before a folder's watch was placed has no event: the files
  // are looked at again with the watches in place, until a look finds them
  // where the one before did.
  std::set<std::string> placed;
  for (int round = 0; round < kMaxRounds; ++round) {
    std::map<std::string, Folder> wanted;
    for (size_t index = 0; index < std::size(files_); ++index) placeFile(index, wanted);
    std::set<std::string> folders;
    for (const auto& [path, folder] : wanted) folders.insert(path);
    watchFolders(wanted);
    if (round > 0 && folders == placed) return;
    placed = std::move(folders);
  }
}

void StateFolderWatch::placeFile(size_t index, std::map<std::string, Folder>& wanted) {
  File& file = files_[index];
  std::optional<Stamp> now;
  std::string current = file.path;
  for (int links = 0;; ++links) {
    const auto folder = realFolder(parentPath(current));
    if (!folder) {
      const auto [nearest, step] = nearestStep(parentPath(current));
      wanted[nearest].path = nearest;
      wanted[nearest].entries[step].towards = true;
      break;
    }
    const std::string name = nameOf(current);
    wanted[*folder].path = *folder;
    wanted[*folder].entries[name].files.insert(index);
    const std::string path = join(*folder, name);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) break;
    if (!S_ISLNK(info.st_mode) || !file.followLinks) {
      now = Stamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
      break;
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (links == kMaxLinks || length <= 0 || length == sizeof target) break;  // the reader finds no file either
    const std::string text(target, static_cast<size_t>(length));
    current = text.starts_with('/') ? text : join(*folder, text);
  }
  if (now != file.stamp) markPending(file);
  file.stamp = now;
}

void StateFolderWatch::watchFolders(std::map<std::string, Folder>& wanted) {
  std::map<int, Folder> watches;
  std::string failure;
  for (auto& [path, folder] : wanted) {
    if (inotify_ < 0) {
      failure = "no inotify";
      break;
    }
    const bool ofFiles = std::any_of(folder.entries.begin(), folder.entries.end(),
                                     [](const auto& entry) { return !entry.second.files.empty(); });
    const int wd = ::inotify_add_watch(inotify_, path.c_str(), kFolderEvents | (ofFiles ? kFileEvents : 0));
    if (wd < 0) {
      failure = path + " (" + errnoText() + ")";
      continue;
    }
    auto [watch, added] = watches.try_emplace(wd, std::move(folder));
    if (added) continue;
    // The same folder by another path (a bind mount): one watch, for both folders' entries.
    ::inotify_add_watch(inotify_, path.c_str(), kFolderEvents | kFileEvents | IN_MASK_ADD);
    for (auto& [name, entry] : folder.entries) {
      watch->second.entries[name].files.merge(entry.files);
      watch->second.entries[name].towards |= entry.towards;
    }
  }
  for (const auto& [wd, folder] : folderOfWatch_) {
    if (!watches.contains(wd)) ::inotify_rm_watch(inotify_, wd);
  }
  folderOfWatch_ = std::move(watches);
  if (!failure.empty() && !degraded_ && inotify_ >= 0) {
    log_("! state folder watch: cannot watch " + failure + "; the folder list and the settings are looked at every " +
         std::to_string(options_.recheck.count()) + " ms instead");
  } else if (failure.empty() && degraded_) {
    log_("state folder watch: watching the folder list and the settings again");
  }
  degraded_ = !failure.empty();
}

bool StateFolderWatch::readEvents() {
  alignas(inotify_event) char buffer[16 * 1024];
  bool lookAgain = false;
  for (;;) {
    const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
    if (length <= 0) break;  // drained (EAGAIN)
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // The kernel pads a name with NULs.
      const std::string name = event->len > 0 ? std::string(event->name) : std::string();
      lookAgain |= noteEvent(event->wd, event->mask, name);
    }
  }
  return lookAgain;
}

bool StateFolderWatch::noteEvent(int wd, uint32_t mask, const std::string& name) {
  if (mask & IN_Q_OVERFLOW) {
    // Events were lost: either file may have changed.
    for (File& file : files_) markPending(file);
    return true;
  }
  const auto folder = folderOfWatch_.find(wd);
  if (folder == folderOfWatch_.end()) return false;
  if (mask & kSelfEvents) return true;
  const auto entry = folder->second.entries.find(name);
  if (entry == folder->second.entries.end()) return false;
  for (const size_t index : entry->second.files) markPending(files_[index]);
  // The entry may be a link that leads elsewhere now, or the missing folder that appeared.
  return true;
}

bool StateFolderWatch::pending() const { return files_[0].pending || files_[1].pending; }

Clock::time_point StateFolderWatch::callTime() const {
  return std::min(lastChange_ + options_.settle, firstChange_ + kLongestBurst * options_.settle);
}

void StateFolderWatch::markPending(File& file) {
  const auto now = Clock::now();
  if (!pending()) firstChange_ = now;
  lastChange_ = now;
  file.pending = true;
}

void StateFolderWatch::run(std::stop_token stop) {
  nameThisThread(queueLabel);
  auto nextLook = Clock::now() + options_.recheck;
  while (!stop.stop_requested()) {
    std::optional<Clock::time_point> wakeAt;
    if (pending()) wakeAt = callTime();
    if (degraded_) wakeAt = std::min(wakeAt.value_or(nextLook), nextLook);
    int timeout = -1;  // nothing to do until an event comes
    if (wakeAt) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - Clock::now()).count();
      timeout = static_cast<int>(std::max<int64_t>(0, left));
    }
    pollfd fds[2] = {{wake_, POLLIN, 0}, {inotify_, POLLIN, 0}};
    if (::poll(fds, inotify_ >= 0 ? 2 : 1, timeout) < 0 && errno != EINTR) {
      log_("! state folder watch: stopped (" + errnoText() + ")");
      return;
    }
    if (fds[0].revents) return;
    bool lookAgain = inotify_ >= 0 && (fds[1].revents & POLLIN) && readEvents();
    if (degraded_ && Clock::now() >= nextLook) {
      lookAgain = true;
      nextLook = Clock::now() + options_.recheck;
    }
    if (lookAgain) place();
    if (pending() && Clock::now() >= callTime()) deliver();
  }
}

void StateFolderWatch::deliver() {
  const std::pair<bool, const std::function<void()>*> calls[] = {
      {std::exchange(files_[0].pending, false), &listener_.foldersChanged},
      {std::exchange(files_[1].pending, false), &listener_.settingsChanged}};
  for (const auto& [due, call] : calls) {
    if (!due || !*call) continue;
    try {
      (*call)();
    } catch (const std::exception& error) {
      log_(std::string("! state folder watch: reading a change failed: ") + error.what());
    } catch (...) {
      log_("! state folder watch: reading a change failed with an error of no known type");
    }
  }
}

}  // namespace quorvel
