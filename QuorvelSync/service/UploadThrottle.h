#pragma once
// UploadThrottle: holds the uploads of a process together to a rate — one
// token bucket that every upload and every part running at once draws from,
// not a cap per connection. The rate is asked of the caller's function (the
// upload limit in force, which a timetable changes through the day) at most
// once a `recheckSeconds`, and at once after rateChanged(). A grant waits
// only as long as the rate asks for the bytes it gives, so a throttled upload
// still moves bytes often enough for every inactivity limit.
//
// Thread safety: every method may be called from any thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

#include "support/ThreadSafety.h"

namespace quorvel {

class UploadThrottle {
 public:
  // Bytes per second in force now; none for no limit.
  using RateNow = std::function<std::optional<int64_t>()>;

  // The bucket's arithmetic, on times the caller gives (seconds on a steady clock).
  class Bucket {
   public:
    // The rate from now on; none lifts the limit. Tokens saved up beyond the
    // new rate's burst are dropped.
    void setRate(std::optional<int64_t> rate, double now);
    const std::optional<int64_t>& rate() const { return rate_; }
    // Takes up to `wanted` bytes that may go at `now`: all of them without a
    // limit, else what the bucket holds — 0 while it holds less than a
    // useful piece of them (least()), so that bytes go in pieces, not one by one.
    size_t take(size_t wanted, double now);
    // Seconds from `now` until a useful piece of `wanted` bytes may go.
    double waitFromNow(double now, size_t wanted) const;

   private:
    void refill(double now);
    double tokensAt(double now) const;
    double burst() const;
    double least(size_t wanted) const;

    std::optional<int64_t> rate_;
    double tokens_ = 0;
    double filledAt_ = 0;
  };

  explicit UploadThrottle(RateNow rate, double recheckSeconds = 1.0);

  // Waits until some of `wanted` bytes may go and returns how many (a
  // twentieth of a second's worth or 16 KiB when `wanted` is as many, else
  // all of them); 0 only when `stop` was requested meanwhile.
  size_t grant(size_t wanted, const std::stop_token& stop) EXCLUDES(mutex_);
  // Asks the rate again before the next grant: the limit was changed.
  void rateChanged() EXCLUDES(mutex_);
  // The rate in force now; none for no limit.
  std::optional<int64_t> rate() EXCLUDES(mutex_);

 private:
  void recheck(double now) REQUIRES(mutex_);

  const RateNow rateNow_;
  const double recheckSeconds_;
  Mutex mutex_;
  std::condition_variable_any changed_;
  Bucket bucket_ GUARDED_BY(mutex_);
  double checkedAt_ GUARDED_BY(mutex_) = -1e9;
  uint64_t changes_ GUARDED_BY(mutex_) = 0;  // of the limit: wakes the grants that wait
};

}  // namespace quorvel
