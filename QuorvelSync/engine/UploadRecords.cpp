/*
 * Small helpers that put a file's facts into the form the library or the state takes, and turn
 * down upload plans that do not fit the file.
 */
#include "engine/UploadRecords.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "folders/MediaFiles.h"
#include "state/SyncError.h"
#include "support/Clock.h"
#include "support/Text.h"
#include "support/Utf8.h"

namespace quorvel {

PrepareFile prepareFile(const Candidate& candidate) {
  // The time below goes from seconds to whole milliseconds, rounded down: 12.3456 becomes 12345.
  const std::string name = lastComponent(candidate.path);
  return PrepareFile{candidate.sha256, candidate.size,
                     MediaFiles::mime(name).value_or("application/octet-stream"),
                     Utf8::prefix(Utf8::makeValid(name), 255),
                     static_cast<int64_t>(std::floor(candidate.mtime * 1000))};
}

void checkPlan(const PrepareResult::Multipart& plan, int64_t fileSize) {
  // The plan comes from outside: numbers that do not fit the file would read
  // outside it (or overflow); nothing is sent for such a plan.
  const auto bad = [] { return SyncError::refusedHere("bad upload plan"); };
  if (plan.partBytes <= 0 || plan.parts.empty()) throw bad();
  // Rounds up without adding the two sizes, which could overflow: 25 bytes in parts of 10 need 3,
  // an empty file 1.
  const int64_t needed = std::max<int64_t>(1, fileSize / plan.partBytes + (fileSize % plan.partBytes != 0 ? 1 : 0));
  if (static_cast<int64_t>(plan.parts.size()) != needed) throw bad();
  std::set<int64_t> numbers;
  for (const auto& part : plan.parts) {
    // As the count is already right, distinct numbers within 1 to needed mean that no part is
    // missing.
    if (part.partNumber < 1 || part.partNumber > needed || !numbers.insert(part.partNumber).second) throw bad();
  }
}

std::string dayKey(double time) { return localTime(time, "%Y-%m-%d"); }

std::string folderOf(const std::string& path, const std::vector<std::string>& folders) {
  for (const auto& folder : folders) {
    // The closing slash keeps "/a/bc" out of the folder "/a/b"; the first folder that matches
    // wins.
    const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    if (path == folder || path.starts_with(prefix)) return folder;
  }
  return droppedFilesFolder;
}

}  // namespace quorvel
