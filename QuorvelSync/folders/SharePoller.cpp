#include "folders/SharePoller.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "folders/FileSystemKind.h"
#include "support/Cancelled.h"
#include "support/Text.h"
#include "support/Threads.h"
#include "support/Wait.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

struct Seen {
  dev_t device;
  ino_t inode;
  timespec modified;
};

// The directory at `path`, its links not followed; none when it is not one.
std::optional<Seen> statDirectory(const std::string& path) {
  struct stat values {};
  if (::lstat(path.c_str(), &values) != 0 || !S_ISDIR(values.st_mode)) return std::nullopt;
  return Seen{values.st_dev, values.st_ino, values.st_mtim};
}

// The sub-folders of `directory` that a walk would read: not hidden, no links.
std::vector<std::string> subFolders(const std::string& directory) {
  std::vector<std::string> folders;
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().starts_with('.')) continue;
    std::error_code kind;
    if (entry->symlink_status(kind).type() == fs::file_type::directory) folders.push_back(entry->path().string());
  }
  return folders;
}

}  // namespace

SharePoller::SharePoller(std::vector<std::string> roots, OnChange onChange, double everySeconds, LogFunction log)
    : roots_(std::move(roots)), onChange_(std::move(onChange)), every_(everySeconds),
      log_(log ? std::move(log) : silentLog()) {}

SharePoller::~SharePoller() { stop(); }

void SharePoller::start() {
  if (thread_.joinable() || roots_.empty()) return;
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

void SharePoller::stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
  thread_ = {};
  trees_.clear();  // a look cut short may have learned a tree in part: a start learns them anew
}

void SharePoller::run(std::stop_token stop) {
  nameThisThread(queueLabel);
  try {
    for (;;) {
      const ChangedFolders changed = look(stop);
      if (!changed.empty()) onChange_(changed);
      sleepFor(every_, stop);
    }
  } catch (const Cancelled&) {
    // stopped by the owner
  }
}

ChangedFolders SharePoller::look(const std::stop_token& stop) {
  ChangedFolders changed;
  for (const auto& root : roots_) {
    if (stop.stop_requested()) break;
    const FileSystemKind kind = FileSystemKind::of(root);
    const auto known = trees_.find(root);
    if (!kind.polled()) {
      if (known != trees_.end()) trees_.erase(known);
      continue;
    }
    if (known == trees_.end()) {
      log_(root + ": on a " + kind.type() + " file system, which tells this computer only of its own changes: " +
           "looked at every " + secondsText(every_) + " s");
      Tree& tree = trees_[root];
      lookAt(root, tree, stop);  // the first look learns the tree
      continue;
    }
    if (FolderChanges changes = lookAt(root, known->second, stop); !changes.empty()) changed[root] = std::move(changes);
  }
  return changed;
}

FolderChanges SharePoller::lookAt(const std::string& root, Tree& tree, const std::stop_token& stop) {
  const auto seen = statDirectory(root);
  if (!seen) {
    const bool wasThere = !tree.directories.empty();
    tree = {};
    return wasThere ? FolderChanges::everything() : FolderChanges{};
  }
  const std::pair<dev_t, ino_t> identity{seen->device, seen->inode};
  if (tree.directories.empty() || tree.identity != identity) {
    // Learned anew: at the first look, on the root's return, or on another file system mounted there.
    const bool other = !tree.directories.empty();
    tree = {identity, {}};
    learn(root, tree, stop);
    return other ? FolderChanges::everything() : FolderChanges{};
  }
  FolderChanges changes;
  std::vector<std::string> moved;
  for (auto entry = tree.directories.begin(); entry != tree.directories.end() && !stop.stop_requested();) {
    const auto now = statDirectory(entry->first);
    if (!now) {
      // Gone, or no longer a folder: its parent's time moved, and its files
      // are forgotten at the next full reading.
      entry = tree.directories.erase(entry);
      continue;
    }
    const Stamp stamp{now->modified, now->inode};
    if (!(stamp == entry->second)) {
      entry->second = stamp;
      moved.push_back(entry->first);
    }
    ++entry;
  }
  for (const auto& directory : moved) {
    changes.addListed(directory);
    for (const auto& added : learnNew(directory, tree, stop)) changes.addTree(added);
  }
  return changes;
}

void SharePoller::learn(const std::string& directory, Tree& tree, const std::stop_token& stop) {
  if (stop.stop_requested()) return;
  const auto seen = statDirectory(directory);
  if (!seen || !tree.directories.emplace(directory, Stamp{seen->modified, seen->inode}).second) return;
  for (const auto& folder : subFolders(directory)) learn(folder, tree, stop);
}

std::vector<std::string> SharePoller::learnNew(const std::string& directory, Tree& tree, const std::stop_token& stop) {
  std::vector<std::string> added;
  for (const auto& folder : subFolders(directory)) {
    if (tree.directories.contains(folder)) continue;
    learn(folder, tree, stop);
    added.push_back(folder);
  }
  return added;
}

}  // namespace quorvel
