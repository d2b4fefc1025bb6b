#pragma once
// FolderCensus: counts what sending a new folder would mean — media files,
// bytes, oldest and newest dates, placeholders, whether access is granted —
// without reading any file's bytes. FirstRunGuard: the thresholds above which
// a new folder waits for the user's confirmation.

#include <cstdint>
#include <stop_token>
#include <functional>
#include <string>

#include "state/Records.h"

namespace quorvel {

struct FirstRunGuard {
  int64_t maxFiles = 500;
  int64_t maxBytes = 5'000'000'000;

  static FirstRunGuard standard() { return {}; }
  // Strictly above either limit: a folder exactly at a limit starts at once.
  bool needsConfirmation(const FolderCount& count) const {
    return count.files > maxFiles || count.bytes > maxBytes;
  }
  bool operator==(const FirstRunGuard&) const = default;
};

namespace FolderCensus {

// Counts the folder on a background thread of low priority and waits for the
// result, so that a huge folder never blocks more than the caller's wait.
// Never raises: what cannot be read is not counted. When `stop` is requested,
// the census stops between entries and the counts so far are returned.
// `progress`, when given, sees the counts so far every few hundred files (from the census thread).
using CensusProgress = std::function<void(const FolderCount& soFar)>;
FolderCount count(const std::string& folder, std::stop_token stop = {}, const CensusProgress& progress = {});

// The census itself, on the calling thread.
FolderCount countHere(const std::string& folder, std::stop_token stop = {}, const CensusProgress& progress = {});

}  // namespace FolderCensus
}  // namespace quorvel
