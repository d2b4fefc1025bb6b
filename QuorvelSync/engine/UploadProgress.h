#pragma once
// UploadProgress: the bytes one sending of a call hands to the network, told
// to the call's events (SyncEvent::Uploading) as they grow — at most every
// `tellEvery`, and at once before a file's outcome is told, so that a Sent
// comes after all of its bytes. The uploads add to bytes() from their own
// threads; what is told is told from the call's thread, which looks in
// while it waits for the uploads (UploadWindow::take). A sending that ends
// before its uploads do (a failure, a stop) takes back at its end what they
// had sent of files not in the library, so that what a call is told still
// adds up.
//
// Thread safety: bytes() from any thread; everything else from the call's
// thread only.

#include <chrono>
#include <cstdint>

#include "engine/EventRelay.h"
#include "service/SentBytes.h"
#include "support/LogFunction.h"

namespace quorvel {

class UploadProgress {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto tellEvery = std::chrono::milliseconds(250);

  UploadProgress(const EventRelay& events, LogFunction log) : events_(events), log_(std::move(log)) {}
  // Takes back what uploads not settled had sent, once they have all ended.
  ~UploadProgress();
  UploadProgress(const UploadProgress&) = delete;
  UploadProgress& operator=(const UploadProgress&) = delete;

  // What the uploads add to as their bytes go out.
  SentBytes& bytes() { return bytes_; }

  // An upload that left `counted` bytes in bytes() ended: with the file in
  // the library (`inLibrary`) its whole `size` counts, else none of it.
  // Told at once, before the file's own event.
  void settled(int64_t counted, int64_t size, bool inLibrary);

  // Tells the bytes that went out since the last time, when there are any
  // and `tellEvery` has passed since then (or `now`).
  void tell(bool now = false);

 private:
  const EventRelay& events_;
  const LogFunction log_;
  SentBytes bytes_;
  int64_t inLibrary_ = 0;  // of bytes(), those of files settled in the library
  int64_t told_ = 0;
  Clock::time_point toldAt_{};
};

}  // namespace quorvel
