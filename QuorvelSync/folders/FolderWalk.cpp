#include "folders/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "folders/FileSystemKind.h"
#include "folders/IgnoreRules.h"
#include "folders/MediaFiles.h"
#include "support/FolderRoot.h"

namespace quorvel::FolderWalk {

namespace {

double seconds(const statx_timestamp& stamp) { return static_cast<double>(stamp.tv_sec) + stamp.tv_nsec * 1e-9; }

// `flags` as for statx: AT_EMPTY_PATH reads the open file `directory` itself.
std::optional<EntryValues> valuesAt(int directory, const char* name, int flags = 0) {
  struct statx info {};
  constexpr unsigned kMask = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME;
  if (::statx(directory, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kMask, &info) != 0) return std::nullopt;
  EntryValues values;
  values.id = FileId{static_cast<uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor)), info.stx_ino};
  values.isRegularFile = S_ISREG(info.stx_mode);
  values.isDirectory = S_ISDIR(info.stx_mode);
  const char* base = std::strrchr(name, '/');
  values.isHidden = (base ? base + 1 : name)[0] == '.';
  if (info.stx_mask & STATX_SIZE) values.size = static_cast<int64_t>(info.stx_size);
  if (info.stx_mask & STATX_MTIME) values.modified = seconds(info.stx_mtime);
  if (info.stx_mask & STATX_BTIME) values.created = seconds(info.stx_btime);
  if (info.stx_mask & STATX_CTIME) values.added = seconds(info.stx_ctime);
  return values;
}

// Counts a hidden entry by its name and the type the listing gives, read nowhere else.
void countHidden(const dirent& entry, PassedOver& passedOver) {
  const std::string_view name = entry.d_name;
  if (name == "." || name == "..") return;
  if (entry.d_type == DT_DIR) {
    ++passedOver.hiddenFolders;
  } else if ((entry.d_type == DT_REG || entry.d_type == DT_UNKNOWN) && !name.starts_with("._") &&
             MediaFiles::isMediaName(name)) {
    ++passedOver.hiddenFiles;
  }
}

// Lists the visible names of an open folder, sorted so that walks are
// repeatable; the hidden ones are counted.
std::vector<std::string> visibleNames(DIR* dir, PassedOver& passedOver) {
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') {  // ".", ".." and hidden entries
      countHidden(*entry, passedOver);
      continue;
    }
    names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A folder still to read, which folder the listing above it saw there, and
// the .quorvelignore rules that hold above it.
struct Pending {
  std::string path;
  std::optional<FileId> id;
  IgnoreChain rules;
};

// The folder `folder` open to be listed: the root as its path says (it may
// lead through links), a folder below it through no link and only when it is
// the folder the listing above saw (not a link or another folder swapped in
// since). -1 and errno when it cannot be.
int openToList(const std::optional<FolderRoot>& root, const Pending& folder) {
  if (!root) return ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  try {
    return root->openFolder(folder.path, folder.id);
  } catch (const std::system_error& error) {
    errno = error.code().value();
    return -1;
  }
}

// The chain with the folder's own .quorvelignore added, when it has one
// (opened beside the listing, never through a link). `directoryPath`: the
// folder's path; `folder`: the same relative to the watched folder. A
// pattern file not read is told to `onError`, but is no error of the walk.
IgnoreChain withOwnRules(IgnoreChain chain, int directory, const std::string& directoryPath, std::string folder,
                         const IgnoreRules::Note& onError) {
  auto rules = IgnoreRules::loadIn(directory, directoryPath, std::move(folder), onError);
  if (!rules.empty()) chain.push(std::make_shared<const IgnoreRules>(std::move(rules)));
  return chain;
}

}  // namespace

PassedOver& PassedOver::operator+=(const PassedOver& other) {
  hiddenFiles += other.hiddenFiles;
  hiddenFolders += other.hiddenFolders;
  systemFolders += other.systemFolders;
  return *this;
}

std::optional<int64_t> sendableSize(const EntryValues& values, std::string_view name) {
  if (!(values.isRegularFile || values.isCloudItem) || values.isHidden) return std::nullopt;
  const int64_t size = values.size.value_or(0);
  if (!MediaFiles::accepts(name, size)) return std::nullopt;
  return size;
}

bool isPlaceholder(const EntryValues& values) {
  return values.isCloudItem && values.downloadStatus != CloudStatus::current;
}

double arrival(const EntryValues& values, double fallback) {
  std::optional<double> latest;
  for (const auto& date : {values.modified, values.created, values.added}) {
    if (date && (!latest || *date > *latest)) latest = date;
  }
  return latest.value_or(fallback);
}

bool isAccessDenied(const std::error_code& error) {
  const bool posix = error.category() == std::generic_category() || error.category() == std::system_category();
  return posix && (error.value() == EACCES || error.value() == EPERM);
}

bool isAccessDenied(std::exception_ptr error) {
  // Follows wrapped errors as deep as they go; a bound keeps a pathological chain from looping.
  for (int depth = 0; error && depth < 64; ++depth) {
    try {
      std::rethrow_exception(error);
    } catch (const std::system_error& e) {
      if (isAccessDenied(e.code())) return true;
      const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
      error = nested ? nested->nested_ptr() : nullptr;
    } catch (const std::nested_exception& e) {
      error = e.nested_ptr();
    } catch (...) {
      return false;
    }
  }
  return false;
}

bool rootIsDenied(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir) {
    ::closedir(dir);
    return false;
  }
  return isAccessDenied(std::error_code(errno, std::generic_category()));
}

bool looksUnmounted(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_empty(path, error) && !error && !FileSystemKind::isMountPoint(path);
}

std::optional<EntryValues> valuesOf(const std::string& path) { return valuesAt(AT_FDCWD, path.c_str()); }

std::optional<EntryValues> valuesOf(int descriptor) { return valuesAt(descriptor, "", AT_EMPTY_PATH); }

namespace {

// Lists the folders of `pending` (and, when `recursive`, every folder below
// them), opening each through `opened`, or the first as its path says while
// `opened` is empty (the watched folder, then opened through it).
void listFolders(std::vector<Pending> pending, std::optional<FolderRoot>& opened, size_t below, bool recursive,
                 const std::function<void(const Entry&)>& visit,
                 const std::function<void(const std::string& path, const std::string& error)>& onError,
                 const std::stop_token& stop, const ListedFolder& onListed, Enumeration& result) {
  while (!pending.empty()) {
    Pending folder = std::move(pending.back());
    pending.pop_back();
    const std::string& directory = folder.path;
    const bool atRoot = !opened;
    const int fd = openToList(opened, folder);
    // Closed on every path, also when a visit raises (a full disk while recording, say).
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(fd >= 0 ? ::fdopendir(fd) : nullptr, &::closedir);
    if (!dir) {
      const int error = errno;
      if (fd >= 0) ::close(fd);
      onError(directory, std::strerror(error));
      ++result.errors;
      if (atRoot) return;
      continue;
    }
    if (atRoot) opened.emplace(::dirfd(dir.get()), directory);
    ++result.listed;
    const IgnoreChain rules = withOwnRules(std::move(folder.rules), ::dirfd(dir.get()), directory,
                                           atRoot ? "" : directory.substr(below), onError);
    std::vector<Pending> subfolders;
    for (const auto& name : visibleNames(dir.get(), result.passedOver)) {
      if (stop.stop_requested()) {
        result.cancelled = true;
        return;
      }
      const auto values = valuesAt(::dirfd(dir.get()), name.c_str());
      // Links, devices, sockets and pipes are neither followed nor reported.
      if (!values || !(values->isRegularFile || values->isDirectory)) continue;
      const std::string path = directory.back() == '/' ? directory + name : directory + "/" + name;
      if (values->isDirectory && (values->isPackage || MediaFiles::isSystemFolder(name))) {
        ++result.passedOver.systemFolders;
        continue;
      }
      if (rules.ignored(std::string_view(path).substr(below), values->isDirectory)) {
        if (values->isDirectory || sendableSize(*values, name)) ++result.leftOut;
        continue;
      }
      if (values->isDirectory) {
        if (recursive) subfolders.push_back({path, values->id, rules});
        continue;
      }
      visit(Entry{path, name, *values});
    }
    if (onListed) onListed(directory);
    pending.insert(pending.end(), std::make_move_iterator(subfolders.rbegin()),
                   std::make_move_iterator(subfolders.rend()));
  }
}

}  // namespace

Enumeration enumerate(const std::string& root, const std::function<void(const Entry&)>& visit,
                      const std::function<void(const std::string& path, const std::string& error)>& onError,
                      std::stop_token stop, const ListedFolder& onListed) {
  Enumeration result;
  // Where the path below the watched folder begins in an entry's path.
  const size_t below = root.size() + (root.ends_with('/') ? 0 : 1);
  std::optional<FolderRoot> opened;  // the root, once it is listed: every folder below is opened through it
  listFolders({{root, std::nullopt, {}}}, opened, below, true, visit, onError, stop, onListed, result);
  return result;
}

Enumeration enumerateWithin(const std::string& root, const Place& place,
                            const std::function<void(const Entry&)>& visit,
                            const std::function<void(const std::string& path, const std::string& error)>& onError,
                            std::stop_token stop, const ListedFolder& onListed) {
  Enumeration result;
  const std::string prefix = root.ends_with('/') ? root : root + "/";
  const size_t below = prefix.size();
  std::optional<FolderRoot> opened;
  if (place.path == root) {
    listFolders({{root, std::nullopt, {}}}, opened, below, place.whole, visit, onError, stop, onListed, result);
    return result;
  }
  result.reached = false;
  if (!place.path.starts_with(prefix) || place.path.size() == below) return result;
  try {
    opened.emplace(root);
  } catch (const std::system_error& error) {
    onError(root, error.what());
    ++result.errors;
    return result;
  }
  // The folders on the way, each opened beneath the root through no link,
  // each as a walk would come to it; their rules hold below them.
  const std::string relative = place.path.substr(below);
  IgnoreChain rules;
  std::optional<FileId> id;
  std::string way;  // the names so far, relative to the root
  for (size_t start = 0; start <= relative.size();) {
    const size_t slash = std::min(relative.find('/', start), relative.size());
    const std::string name = relative.substr(start, slash - start);
    const std::string directory = way.empty() ? root : prefix + way;
    try {
      const FileDescriptor folder(way.empty() ? ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                              : opened->openFolder(directory, id));
      if (folder.get() < 0) return result;
      rules = withOwnRules(std::move(rules), folder.get(), directory, way, onError);
      const auto values = valuesAt(folder.get(), name.c_str());
      if (name.empty() || name[0] == '.' || !values || !values->isDirectory || MediaFiles::skipsDirectory(name)) {
        return result;
      }
      id = values->id;
    } catch (const std::system_error&) {
      return result;  // a link or no folder on the way: not read
    }
    way = way.empty() ? name : way + "/" + name;
    if (rules.ignored(way, true)) return result;
    start = slash + 1;
  }
  result.reached = true;
  listFolders({{place.path, id, rules}}, opened, below, place.whole, visit, onError, stop, onListed, result);
  return result;
}

}  // namespace quorvel::FolderWalk
