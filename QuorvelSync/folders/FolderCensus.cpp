#include "folders/FolderCensus.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "folders/FolderWalk.h"
#include "support/Threads.h"

namespace quorvel::FolderCensus {

FolderCount countHere(const std::string& folder, std::stop_token stop) {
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
      },
      [](const std::string&, const std::string&) {}, stop);
  return count;
}

FolderCount count(const std::string& folder, std::stop_token stop) {
  // The census owns its result until it hands it over under the lock, so the
  // caller may return early on cancellation while the thread winds down.
  struct Shared {
    std::mutex mutex;
    std::condition_variable_any done;
    bool finished = false;
    FolderCount result;
  };
  auto shared = std::make_shared<Shared>();
  std::jthread census([shared, folder](std::stop_token own) {
    nameThisThread("quorvel.census");
    lowerThisThreadsPriority();
    FolderCount result = countHere(folder, own);
    std::lock_guard hold(shared->mutex);
    shared->result = result;
    shared->finished = true;
    shared->done.notify_all();
  });
  std::stop_callback forward(stop, [&census] { census.request_stop(); });
  std::unique_lock hold(shared->mutex);
  shared->done.wait(hold, [&] { return shared->finished; });
  return shared->result;
}

}  // namespace quorvel::FolderCensus
