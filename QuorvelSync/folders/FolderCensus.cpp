/*
 * Tallies the sendable media files of a folder tree into one FolderCount. count runs countHere on
 * its own low-priority thread and blocks until that ends, so the tally has a single writer and
 * needs no lock. A path that is not a folder yields an untouched count; a root that denies listing
 * yields only the accessDenied flag.
 */
#include "folders/FolderCensus.h"

#include <filesystem>
#include <thread>

#include "folders/FolderWalk.h"
#include "support/Threads.h"

namespace quorvel::FolderCensus {

FolderCount countHere(const std::string& folder, std::stop_token stop, const CensusProgress& progress) {
  FolderCount count;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return count;
  if (FolderWalk::rootIsDenied(folder)) {
    count.accessDenied = true;
    return count;
  }
  FolderWalk::enumerate(
      folder,
      [&](const FolderWalk::Entry& entry) {
        const auto size = FolderWalk::sendableSize(entry.values, entry.name);
        if (!size) return;
        count.files += 1;
        count.bytes += *size;
        if (const auto modified = entry.values.modified) {
          if (!count.oldest || *modified < *count.oldest) count.oldest = modified;
          if (!count.newest || *modified > *count.newest) count.newest = modified;
        }
        if (FolderWalk::isPlaceholder(entry.values)) count.placeholders += 1;
        // Entries that are not sendable have returned above, so each multiple is reported once: at
        // 500, 1000, 1500.
        if (progress && count.files % 500 == 0) progress(count);
      },
      [](const std::string&, const std::string&) {}, stop);
  return count;
}

FolderCount count(const std::string& folder, std::stop_token stop, const CensusProgress& progress) {
  // The caller's cancellation reaches the census between entries; the caller
  // waits for the thread, which then ends promptly.
  std::stop_source own;
  // Declared after own and so destroyed before it: the callback cannot touch a dead stop source.
  std::stop_callback forward(stop, [&own] { own.request_stop(); });
  FolderCount result;
  std::jthread census([&result, &folder, &progress, token = own.get_token()] {
    nameThisThread("quorvel.census");
    lowerThisThreadsPriority();
    result = countHere(folder, token, progress);
  });
  census.join();
  return result;
}

}  // namespace quorvel::FolderCensus
