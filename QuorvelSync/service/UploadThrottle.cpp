#include "service/UploadThrottle.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quorvel {

namespace {

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The longest a grant sleeps before it looks at the rate and the stop token again.
constexpr double kLongestSleep = 0.25;

}  // namespace

// A burst of a twentieth of a second at the rate, and at least one network
// buffer's worth: small enough that no two-second window runs much over.
double UploadThrottle::Bucket::burst() const {
  return std::max(16.0 * 1024, static_cast<double>(*rate_) / 20);
}

// The least piece worth sending: a twentieth of a second at the rate, up to a
// network buffer's worth. A piece of a few bytes would cost a system call and
// a packet each, and a whole core at a few megabytes a second.
double UploadThrottle::Bucket::least(size_t wanted) const {
  return std::min(static_cast<double>(wanted), std::clamp(static_cast<double>(*rate_) / 20, 1.0, 16.0 * 1024));
}

double UploadThrottle::Bucket::tokensAt(double now) const {
  return std::min(burst(), tokens_ + std::max(0.0, now - filledAt_) * static_cast<double>(*rate_));
}

void UploadThrottle::Bucket::refill(double now) {
  if (!rate_) return;
  tokens_ = tokensAt(now);
  filledAt_ = now;
}

void UploadThrottle::Bucket::setRate(std::optional<int64_t> rate, double now) {
  if (rate == rate_) return;
  refill(now);
  rate_ = rate;
  filledAt_ = now;
  if (rate_) tokens_ = std::min(tokens_, burst());
}

size_t UploadThrottle::Bucket::take(size_t wanted, double now) {
  if (!rate_) return wanted;
  refill(now);
  if (tokens_ < least(wanted)) return 0;
  const auto granted = static_cast<size_t>(std::min(std::floor(tokens_), static_cast<double>(wanted)));
  tokens_ -= static_cast<double>(granted);
  return granted;
}

double UploadThrottle::Bucket::waitFromNow(double now, size_t wanted) const {
  if (!rate_) return 0;
  const double missing = least(wanted) - tokensAt(now);
  return missing <= 0 ? 0 : missing / static_cast<double>(*rate_);
}

UploadThrottle::UploadThrottle(RateNow rate, double recheckSeconds)
    : rateNow_(std::move(rate)), recheckSeconds_(recheckSeconds) {}

void UploadThrottle::recheck(double now) {
  if (now - checkedAt_ < recheckSeconds_) return;
  checkedAt_ = now;
  bucket_.setRate(rateNow_(), now);
}

size_t UploadThrottle::grant(size_t wanted, const std::stop_token& stop) {
  if (wanted == 0) return 0;
  Lock hold(mutex_);
  while (!stop.stop_requested()) {
    const double now = steadySeconds();
    recheck(now);
    if (const size_t granted = bucket_.take(wanted, now)) return granted;
    const double wait = std::min(kLongestSleep, bucket_.waitFromNow(now, wanted));
    const uint64_t seen = changes_;
    changed_.wait_for(hold.forWait(), stop, std::chrono::duration<double>(wait),
                      [&]() REQUIRES(mutex_) { return changes_ != seen; });
  }
  return 0;
}

void UploadThrottle::rateChanged() {
  {
    Lock hold(mutex_);
    checkedAt_ = -1e9;
    ++changes_;
  }
  changed_.notify_all();
}

std::optional<int64_t> UploadThrottle::rate() {
  Lock hold(mutex_);
  recheck(steadySeconds());
  return bucket_.rate();
}

}  // namespace quorvel
