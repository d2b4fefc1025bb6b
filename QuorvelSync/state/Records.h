#pragma once
// The rows the state file hands out. Plain values: copied freely, compared
// field by field, safe to pass between threads. Times are seconds since
// 1970-01-01 UTC; digests are 64 lower-case hexadecimal characters.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "state/ContentState.h"

namespace quorvel {

// One row of the file table, as read back by path.
struct FileRow {
  std::string path;
  int64_t size = 0;
  double mtime = 0;
  std::optional<std::string> sha256;  // absent until the file is hashed

  bool operator==(const FileRow&) const = default;
};

// One row of the content table: where the content stands, the library's id
// for it, how many attempts in a row failed, the error last recorded (empty
// when none), when the row last changed, and, for a failed or refused
// content, when a pass offers it again by itself.
struct ContentRow {
  ContentState state = ContentState::pending;
  std::optional<std::string> mediaId;
  int attempts = 0;
  std::string error;
  double updatedAt = 0;
  std::optional<double> nextTry;

  bool operator==(const ContentRow&) const = default;
};

// One file row with where its content stands with the library: what a
// verification compares with the file it finds.
struct RecordedFile {
  std::string path;
  int64_t size = 0;
  double mtime = 0;
  std::optional<std::string> sha256;  // absent until the file is hashed
  std::optional<ContentState> state;  // absent without a digest or a content row
  std::string error;                  // the content's last error; empty when none

  bool operator==(const RecordedFile&) const = default;
};

// One content due to be offered to the library, with the file (smallest path) that holds it.
struct Candidate {
  std::string sha256;
  std::string path;
  int64_t size = 0;
  double mtime = 0;
  int attempts = 0;

  bool operator==(const Candidate&) const = default;
};

// One watched folder as the panel and the intake see it.
struct FolderInfo {
  std::string path;
  bool approved = true;
  std::optional<double> since;       // only files that arrived at or after this time are sent
  std::optional<int64_t> foundFiles;  // census numbers of a folder that waited
  std::optional<int64_t> foundBytes;

  bool operator==(const FolderInfo&) const = default;
};

// What one watched folder holds, by content (a content its files hold twice counts once).
struct FolderCounts {
  int64_t waiting = 0;  // to send: pending, or failed and offered again later
  int64_t sent = 0;     // in the library
  int64_t refused = 0;  // refused by the library
  bool operator==(const FolderCounts&) const = default;
};

// A summary of the state for the panel and the log.
struct StateCounts {
  int64_t files = 0;
  int64_t unhashed = 0;
  // Contents per state that some known file still holds; a missing state reads as 0.
  std::unordered_map<ContentState, int64_t> byState;
  int64_t pendingBytes = 0;  // the size of the pending contents (one file each)

  bool operator==(const StateCounts&) const = default;
};

// A content that failed or was refused, with one of its files, why, and when
// a pass offers it again by itself.
struct UnsentContent {
  std::string path;
  int64_t size = 0;
  ContentState state = ContentState::failed;
  std::string error;  // empty when none was recorded
  double nextTry = 0;

  bool operator==(const UnsentContent&) const = default;
};

// What a census found in a folder before it is watched: media files (placeholders
// included), their total size, the oldest and newest modification dates, how many
// are only cloud placeholders, and whether listing was refused.
struct FolderCount {
  int64_t files = 0;
  int64_t bytes = 0;
  std::optional<double> oldest;
  std::optional<double> newest;
  int64_t placeholders = 0;
  bool accessDenied = false;

  bool operator==(const FolderCount&) const = default;
};

}  // namespace quorvel
