#include "engine/UploadProgress.h"

#include <exception>
#include <string>

namespace quorvel {

UploadProgress::~UploadProgress() {
  try {
    bytes_.add(inLibrary_ - bytes_.count());
    tell(true);
  } catch (const std::exception& error) {
    log_(std::string("! the bytes sent could not be told: ") + error.what());
  }
}

void UploadProgress::settled(int64_t counted, int64_t size, bool inLibrary) {
  const int64_t kept = inLibrary ? size : 0;
  inLibrary_ += kept;
  bytes_.add(kept - counted);
  tell(true);
}

void UploadProgress::tell(bool now) {
  const int64_t sent = bytes_.count();
  if (sent == told_) return;
  const auto at = Clock::now();
  if (!now && at - toldAt_ < tellEvery) return;
  events_.announce(SyncEvent{SyncEvent::Uploading{sent - told_}});
  told_ = sent;
  toldAt_ = at;
}

}  // namespace quorvel
