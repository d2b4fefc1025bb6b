#pragma once
// PassProgress: the one line a terminal shows while `sync`, `send` or `add`
// works — counting a new folder's photos and videos, reading N of M files,
// then sending N of M with the bytes sent of all to send, the speed over the
// last seconds and the time left (ByteProgress) — kept
// from the engine's events and handed to `show` when its phase changes, and
// otherwise at most every 100 ms (redrawing more often only costs the
// terminal time).
//
// The line is made where the work runs: in the command-line tool itself, or in
// the process that sends, which carries the line to the tool over the control
// socket. Either way the terminal that shows it makes it printable and fits
// it to its width (cli/ProgressLine), so the text here is neither.
//
// Thread safety: events arrive from several threads (the engine reads and
// sends at once); `show` is called under the object's lock, one line at a time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/SyncReport.h"
#include "setup/ByteProgress.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class PassProgress {
 public:
  using Clock = std::chrono::steady_clock;
  using Show = std::function<void(const std::string& line)>;

  static constexpr auto redrawEvery = std::chrono::milliseconds(100);

  // `now` is the clock the speed and the redraws are timed on (tests give their own).
  explicit PassProgress(Show show, std::function<Clock::time_point()> now = Clock::now);
  PassProgress(const PassProgress&) = delete;
  PassProgress& operator=(const PassProgress&) = delete;

  void event(const SyncEvent& event) EXCLUDES(mutex_);
  // A census before a folder is watched: the photos and videos found so far.
  void counting(const std::string& folder, int64_t files, int64_t bytes) EXCLUDES(mutex_);
  // Clears the line (shows ""), when one was shown: the summary comes next.
  void finish() EXCLUDES(mutex_);

  // The line as it reads now; "" before there is anything to say.
  std::string text() const EXCLUDES(mutex_);

 private:
  // Returns whether the event begins a new phase (another folder, the first sending).
  bool record(const SyncEvent& event) REQUIRES(mutex_);
  std::string textAt(Clock::time_point now) const REQUIRES(mutex_);
  void showIfDue(bool phaseChanged) REQUIRES(mutex_);

  const Show show_;
  const std::function<Clock::time_point()> now_;
  mutable Mutex mutex_;
  bool shown_ GUARDED_BY(mutex_) = false;
  Clock::time_point lastShown_ GUARDED_BY(mutex_);

  // What the census or the pass has done so far.
  std::string folder_ GUARDED_BY(mutex_);
  bool counting_ GUARDED_BY(mutex_) = false;
  int64_t countedBytes_ GUARDED_BY(mutex_) = 0;
  int64_t readDone_ GUARDED_BY(mutex_) = 0;
  int64_t readTotal_ GUARDED_BY(mutex_) = 0;
  bool sending_ GUARDED_BY(mutex_) = false;
  int64_t toSend_ GUARDED_BY(mutex_) = 0;
  int64_t settled_ GUARDED_BY(mutex_) = 0;  // sent, or found in the library
  ByteProgress bytes_ GUARDED_BY(mutex_);
};

}  // namespace quorvel
