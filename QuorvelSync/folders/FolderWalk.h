#pragma once
// FolderWalk: reads the attributes of the entries of a folder tree and applies
// the rules that decide what a walk considers: whether an entry is a sendable
// media file and how big, whether it is a cloud placeholder, when it arrived,
// and whether an error means the user has not granted access.
//
// On Linux there are no packages and no cloud placeholders; hidden means a name
// that begins with "."; the creation date is the birth time where the file
// system records one; the date added to the folder is the status-change time,
// which a copy or a move into the folder sets. Symbolic links inside a tree are
// never followed, so a link loop cannot trap a walk.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>

#include "support/RegularFile.h"

namespace quorvel {

enum class CloudStatus { notDownloaded, downloadedNotCurrent, current };

// The attributes of one entry, read together with the enumeration.
struct EntryValues {
  bool isRegularFile = false;
  bool isDirectory = false;
  bool isPackage = false;
  bool isHidden = false;
  std::optional<int64_t> size;
  std::optional<double> modified;
  std::optional<double> created;
  std::optional<double> added;
  bool isCloudItem = false;
  std::optional<CloudStatus> downloadStatus;
  FileId id;  // which file it is: what is opened to read it must be this one
};

namespace FolderWalk {

// The entry's size when it is a regular file (or cloud item), not hidden, and
// accepted as media; a size not reported counts as 0 and is refused.
std::optional<int64_t> sendableSize(const EntryValues& values, std::string_view name);

// A cloud item whose bytes are not the current content on this computer.
bool isPlaceholder(const EntryValues& values);

// The latest of the modification, creation and added dates that exist; `fallback` when none does.
double arrival(const EntryValues& values, double fallback);

// Whether the error is a permission error (EACCES or EPERM), also when it is
// wrapped (std::throw_with_nested) inside other errors.
bool isAccessDenied(const std::error_code& error);
bool isAccessDenied(std::exception_ptr error);

// Whether listing the folder fails for lack of permission. A folder that does
// not exist is not denied.
bool rootIsDenied(const std::string& path);

// Whether the root at `path` is what an unmounted share or card leaves
// behind: an empty folder that is not a mount point. Only a folder where
// files were known counts as not there for it (the caller knows).
bool looksUnmounted(const std::string& path);

// The attributes of the entry at `path`, without following a final symbolic link.
std::optional<EntryValues> valuesOf(const std::string& path);
// The attributes of an open file, as a walk reads them: its times compare exactly.
std::optional<EntryValues> valuesOf(int descriptor);

struct Entry {
  const std::string& path;  // root + "/" + the names below it
  std::string_view name;    // the last component
  const EntryValues& values;
};

// What a walk passes over by name alone, without a look inside: hidden
// photos and videos (a name that begins with ".", its extension a media
// one; not the "._" companions macOS writes beside files), hidden folders,
// and the system folders MediaFiles::isSystemFolder names. Counted from the
// listing's names and entry types, never read: a name whose type the file
// system does not give counts as a file only when it is a media name.
struct PassedOver {
  int64_t hiddenFiles = 0;
  int64_t hiddenFolders = 0;
  int64_t systemFolders = 0;

  PassedOver& operator+=(const PassedOver& other);
  bool operator==(const PassedOver&) const = default;
};

struct Enumeration {
  int errors = 0;          // sub-folders (or the root) that could not be listed
  bool cancelled = false;  // `stop` was requested before the walk ended
  int64_t leftOut = 0;     // photos, videos and folders a .quorvelignore left out
  bool reached = true;     // the folder asked for was there to be read (enumerateWithin)
  int64_t listed = 0;      // folders whose entries were listed
  PassedOver passedOver;   // hidden and system entries of the folders listed
};

// Told, with the folder's path as the paths of its entries begin, once every
// entry of a folder has been visited: its listing was whole. Not told for a
// folder whose listing a stop cut short.
using ListedFolder = std::function<void(const std::string& directory)>;

// Walks the tree below `root`: hidden entries are not listed, folders that
// MediaFiles::skipsDirectory names are not entered (both counted in
// `passedOver`), what the .quorvelignore files of the tree leave out
// (IgnoreRules) is neither entered nor reported, symbolic links are neither followed nor reported (a folder below the root
// is opened through no link, and only while it is the folder its listing
// saw; otherwise it counts as one that could not be listed), entries whose
// attributes cannot be read are skipped silently. `visit` gets every other regular file;
// links, devices, sockets and pipes are not reported. A folder that cannot be
// listed is reported to `onError` with its path and the error's description,
// counted, and the walk goes on. So is a .quorvelignore that is not read, or
// not all of it (IgnoreRules::load), but it is not counted: the walk goes on
// without its patterns. `stop` is checked before each entry. `onListed`, when
// given, is told of each folder listed whole (ListedFolder).
Enumeration enumerate(const std::string& root, const std::function<void(const Entry&)>& visit,
                      const std::function<void(const std::string& path, const std::string& error)>& onError,
                      std::stop_token stop = {}, const ListedFolder& onListed = {});

// A folder below a watched folder for a walk to read: alone (the entries
// directly in it) or with every folder below it.
struct Place {
  std::string path;    // the watched folder's path, "/", then names (or the watched folder itself)
  bool whole = false;  // with every folder below it
};

// Walks `place` below the watched folder `root` as `enumerate` walks the
// tree, by the same rules. The place's path is only names to look up: each
// folder on the way is opened beneath the root through no link and read
// only when a walk would enter it (not hidden, not a folder that
// MediaFiles::skipsDirectory names, not left out by the patterns of the
// folders above it, which then apply below it). A place that is not such a
// folder (gone, a file or a link now, left out, not below the root) is read
// as nothing: `reached` is false, and it is no error.
Enumeration enumerateWithin(const std::string& root, const Place& place,
                            const std::function<void(const Entry&)>& visit,
                            const std::function<void(const std::string& path, const std::string& error)>& onError,
                            std::stop_token stop = {}, const ListedFolder& onListed = {});

}  // namespace FolderWalk
}  // namespace quorvel
