#include "setup/FileFate.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/UploadRecords.h"
#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "support/RegularFile.h"
#include "support/Text.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

bool isWithin(const std::string& folder, const std::string& path) {
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  return path == folder || path.starts_with(prefix);
}

// The deepest of `folders` that holds `path` or is it: the one a walk reads it from.
const FolderInfo* holderOf(const std::vector<FolderInfo>& folders, const std::string& path) {
  const FolderInfo* deepest = nullptr;
  for (const auto& folder : folders) {
    if (isWithin(folder.path, path) && (!deepest || folder.path.size() > deepest->path.size())) deepest = &folder;
  }
  return deepest;
}

// The path with the links of its folders resolved, its last name as it is: where a walk would meet it.
std::string located(const std::string& path) {
  const fs::path given(path);
  if (!given.has_filename()) return path;
  std::error_code error;
  const fs::path folder = fs::canonical(given.parent_path(), error);
  return error ? path : (folder / given.filename()).string();
}

// The first symbolic link below `folder` on the way to `path` (which lies below it); empty when none.
std::string linkOnTheWay(const std::string& folder, const std::string& path) {
  const size_t start = folder.ends_with('/') ? folder.size() : folder.size() + 1;
  for (size_t slash = path.find('/', start); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string way = path.substr(0, slash);
    struct stat info {};
    if (::lstat(way.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return way;
  }
  return {};
}

// The fate the content of `row` gives the file it was read from.
FileFate withContent(FileFate fate, StateStore& store, const FileRow& row) {
  fate.content = store.content(*row.sha256);
  if (!fate.content) {
    fate.kind = FileFate::Kind::pending;  // a content row missing is made pending when the state is next opened
    return fate;
  }
  switch (fate.content->state) {
    case ContentState::pending: fate.kind = FileFate::Kind::pending; break;
    case ContentState::done:
      fate.kind = FileFate::Kind::inLibrary;
      fate.day = dayKey(row.mtime);
      break;
    case ContentState::deletedThere: fate.kind = FileFate::Kind::deletedThere; break;
    case ContentState::refused: fate.kind = FileFate::Kind::refused; break;
    case ContentState::failed: fate.kind = FileFate::Kind::failed; break;
  }
  return fate;
}

// Whether the row holds the digest of the file as it stands now: the same size, exactly the same time.
bool readAsItIs(const std::optional<FileRow>& row, int64_t size, double mtime) {
  return row && row->sha256 && row->size == size && row->mtime == mtime;
}

FileFate notMedia(FileFate fate, FileFate::What what, std::string detail = {}) {
  fate.kind = FileFate::Kind::notMedia;
  fate.what = what;
  fate.detail = std::move(detail);
  return fate;
}

FileFate inSkippedFolder(FileFate fate, std::string folder, bool system) {
  fate.kind = FileFate::Kind::inSkippedFolder;
  fate.skippedFolder = std::move(folder);
  fate.systemFolder = system;
  return fate;
}

// Outside every watched folder: perhaps given to `send`, whose content the state then knows.
FileFate outside(FileFate fate, StateStore& store, const std::vector<FolderInfo>& folders, const struct stat& info) {
  if (const FolderInfo* folder = holderOf(folders, fate.path)) {
    fate.folder = folder->path;
    fate.link = linkOnTheWay(folder->path, fate.path);
  }
  if (S_ISREG(info.st_mode)) {
    const double mtime = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec * 1e-9;
    if (const auto row = store.file(fate.path); readAsItIs(row, static_cast<int64_t>(info.st_size), mtime)) {
      fate.dropped = true;
      return withContent(std::move(fate), store, *row);
    }
  }
  fate.kind = FileFate::Kind::outsideFolders;
  return fate;
}

// By the names on the way from the watched folder, as a walk comes to them:
// a hidden or system folder is never entered, a hidden name never listed,
// a link or a device never reported, and what a .quorvelignore leaves out
// never entered or reported. None when the walk comes to the path itself.
std::optional<FileFate> passedOnTheWay(const FileFate& fate, const std::string& relative, const struct stat& info) {
  const bool isFolder = S_ISDIR(info.st_mode);
  const auto rule = IgnoreChain::leftOutBy(fate.folder, relative, isFolder);
  const std::string prefix = fate.folder.ends_with('/') ? fate.folder : fate.folder + "/";
  for (size_t start = 0;;) {
    const size_t end = relative.find('/', start);
    const bool last = end == std::string::npos;
    const std::string name = relative.substr(start, last ? std::string::npos : end - start);
    const std::string way = prefix + relative.substr(0, end);
    if (name.starts_with(".")) {
      if (last && !isFolder) return notMedia(fate, FileFate::What::hidden);
      return inSkippedFolder(fate, last ? "" : way, false);
    }
    if (last && S_ISLNK(info.st_mode)) return notMedia(fate, FileFate::What::link);
    if (last && !S_ISREG(info.st_mode) && !isFolder) return notMedia(fate, FileFate::What::special);
    if ((!last || isFolder) && MediaFiles::isSystemFolder(name)) return inSkippedFolder(fate, last ? "" : way, true);
    if (rule && rule->path == relative.substr(0, end)) {
      FileFate leftOut = fate;
      leftOut.kind = FileFate::Kind::leftOut;
      leftOut.ruleFile = prefix + (rule->folder.empty() ? "" : rule->folder + "/") + IgnoreRules::fileName;
      leftOut.rule = rule;
      if (!last) leftOut.leftOutFolder = way;
      return leftOut;
    }
    if (last) return std::nullopt;
    start = end + 1;
  }
}

// What a pass would make of a photo or video it reaches, from the state and the file.
// `real`: the path with the links of its folders resolved, as the state keeps it.
FileFate fromState(FileFate fate, StateStore& store, const std::string& real, const EntryValues& values, double now,
                   double settleSeconds) {
  const int64_t size = values.size.value_or(0);
  const double mtime = values.modified.value_or(now);
  const auto row = store.file(real);
  if (readAsItIs(row, size, mtime)) return withContent(std::move(fate), store, *row);
  if (now - mtime < settleSeconds) {
    fate.kind = FileFate::Kind::settling;
    fate.modified = mtime;
    return fate;
  }
  try {
    const FileDescriptor file(openRegularFile(real));
  } catch (const std::system_error& error) {
    fate.kind = FileFate::Kind::unreadable;
    fate.detail = error.code().message();
    return fate;
  }
  fate.kind = FileFate::Kind::notReadYet;
  fate.changed = row && row->sha256;
  return fate;
}

}  // namespace

FileFate FileFate::of(StateStore& store, const std::string& path, double now, double settleSeconds) {
  FileFate fate;
  fate.path = path;
  while (fate.path.size() > 1 && fate.path.ends_with('/')) fate.path.pop_back();  // "a/." is written out "a/"
  struct stat info {};
  if (::lstat(fate.path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return fate;
    fate.kind = Kind::unreadable;
    fate.detail = std::strerror(errno);
    return fate;
  }
  const std::vector<FolderInfo> folders = store.folderInfos();
  const std::string real = located(fate.path);
  const FolderInfo* folder = holderOf(folders, real);
  if (!folder) return outside(std::move(fate), store, folders, info);
  fate.folder = folder->path;
  if (real == folder->path) return notMedia(std::move(fate), What::folder);
  const std::string relative = real.substr(folder->path.ends_with('/') ? folder->path.size() : folder->path.size() + 1);
  if (auto passed = passedOnTheWay(fate, relative, info)) return std::move(*passed);
  if (S_ISDIR(info.st_mode)) return notMedia(std::move(fate), What::folder);

  const auto values = FolderWalk::valuesOf(real);
  if (!values) return FileFate{.path = fate.path};  // gone since it was looked at
  const std::string name = lastComponent(relative);
  const int64_t size = values->size.value_or(0);
  if (!MediaFiles::accepts(name, size)) {
    if (size < 1) return notMedia(std::move(fate), What::empty);
    if (auto kind = MediaFiles::skippedKind(name, size)) {
      return notMedia(std::move(fate), MediaFiles::mime(name) ? What::tooLarge : What::otherFormat, std::move(*kind));
    }
    return notMedia(std::move(fate), What::document);
  }
  if (!folder->approved) {
    fate.kind = Kind::waiting;
    return fate;
  }
  if (folder->since && FolderWalk::arrival(*values, values->modified.value_or(now)) < *folder->since) {
    fate.kind = Kind::arrivedBefore;
    fate.since = folder->since;
    return fate;
  }
  return fromState(std::move(fate), store, real, *values, now, settleSeconds);
}

}  // namespace quorvel
