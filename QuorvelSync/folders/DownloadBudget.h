#pragma once
// DownloadLimits and DownloadBudget: how many cloud placeholders one walk may
// ask the system to download, and the running account of one walk. Linux has
// no placeholders, so the budget only comes into play where a walk reports them.

#include <cstdint>
#include <optional>

namespace quorvel {

struct DownloadLimits {
  int64_t maxFiles = 40;                   // downloads started per scan
  int64_t maxBytes = 2'000'000'000;        // their total size (not applied to the first)
  int64_t freeSpaceFloor = 10'000'000'000;  // free space that must remain on the volume

  static DownloadLimits standard() { return {}; }
  bool operator==(const DownloadLimits&) const = default;
};

class DownloadBudget {
 public:
  // `freeSpace` is the volume's free space when the walk starts, if known.
  DownloadBudget(DownloadLimits limits, std::optional<int64_t> freeSpace) : limits_(limits), freeSpace_(freeSpace) {}

  // Whether one more placeholder of `size` bytes may be downloaded now; counts it when so.
  // The first download of a walk is not held to maxBytes, so a single file
  // larger than the byte limit still gets downloaded, one per pass.
  bool take(int64_t size);

  int64_t count() const { return count_; }
  int64_t bytes() const { return bytes_; }

 private:
  DownloadLimits limits_;
  std::optional<int64_t> freeSpace_;
  int64_t count_ = 0;
  int64_t bytes_ = 0;
};

}  // namespace quorvel
