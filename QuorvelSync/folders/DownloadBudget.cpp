/*
 * Grants downloads one by one against the limits and counts only those granted, so a refusal
 * leaves the account unchanged.
 */
#include "folders/DownloadBudget.h"

namespace quorvel {

bool DownloadBudget::take(int64_t size) {
  if (freeSpace_ && *freeSpace_ - bytes_ - size < limits_.freeSpaceFloor) return false;
  if (count_ > 0) {
    if (count_ >= limits_.maxFiles || bytes_ + size > limits_.maxBytes) return false;
  } else if (limits_.maxFiles <= 0) {
    return false;
  }
  ++count_;
  bytes_ += size;
  return true;
}

}  // namespace quorvel
