#pragma once
// ByteProgress: how far a sending has come in bytes, folded from the
// engine's events — the bytes to send (ToSend, less those that need no
// sending after all: Checked, Refused, Failed, Unsent) and the bytes sent
// (Uploading) — with the rate over the last `rateOver` (not since the
// start: a limit changed, a slow network, a pause show within seconds; and
// from the moment bytes go again after a silence) and the time left at that
// rate. It follows one call's events (the progress line) or all of them (the
// sender's followers).
//
// A plain value, not thread-safe: its owner keeps it under its own lock.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "engine/SyncReport.h"

namespace quorvel {

class ByteProgress {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto rateOver = std::chrono::seconds(5);
  // No rate is said before the sending has gone on this long.
  static constexpr auto firstRateAfter = std::chrono::seconds(1);
  // Bytes told after this long without any went out just before: the rate starts again there.
  static constexpr auto idleAfter = std::chrono::seconds(1);

  // What it comes to at one moment.
  struct Figures {
    int64_t sentBytes = 0;
    int64_t totalBytes = 0;                // never below sentBytes
    std::optional<int64_t> bytesPerSecond;  // none before a rate is known, or while nothing goes
    std::optional<int64_t> secondsLeft;     // at that rate, rounded up; none without one

    // "12.4 MB of 40.0 MB sent, 1.0 MB/s, about 28 s left"
    std::string text() const;
    bool operator==(const Figures&) const = default;
  };

  // Folds in `event`, heard at `now`.
  void event(const SyncEvent& event, Clock::time_point now);
  // Everything to send has been sent, or needed no sending (true before anything).
  bool settled() const { return sent_ >= total_; }
  // Starts again from nothing.
  void restart() { *this = ByteProgress(); }

  Figures figures(Clock::time_point now) const;

 private:
  void sample(Clock::time_point now);
  std::optional<double> rate(Clock::time_point now) const;

  int64_t total_ = 0;
  int64_t sent_ = 0;
  // (when, sent_ from then on): the first one at or before the window's start, and those after it.
  std::deque<std::pair<Clock::time_point, int64_t>> samples_;
};

// "28 s", "4 min 10 s", "2 h 5 min".
std::string durationText(int64_t seconds);

}  // namespace quorvel
