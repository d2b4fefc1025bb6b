#pragma once
// What the engine writes down about a file it sends, outside any one step:
// the offer of the file to the library, the check of the library's plan for
// its parts, the day a sent file is counted under, and the folder a file is
// recorded under in the state.

#include <cstdint>
#include <string>
#include <vector>

#include "service/WireRecords.h"
#include "state/Records.h"

namespace quorvel {

// The folder under which files given to a drop outside every watched folder are recorded.
inline constexpr const char* droppedFilesFolder = "(dropped)";

// The record that offers one file to the library.
PrepareFile prepareFile(const Candidate& candidate);

// Raises SyncError::refusedHere "bad upload plan" when the parts do not fit a file of `fileSize` bytes.
void checkPlan(const PrepareResult::Multipart& plan, int64_t fileSize);

// The local calendar day of a time, "yyyy-MM-dd".
std::string dayKey(double time);

// The watched folder of `folders` that holds `path`, or droppedFilesFolder.
std::string folderOf(const std::string& path, const std::vector<std::string>& folders);

}  // namespace quorvel
