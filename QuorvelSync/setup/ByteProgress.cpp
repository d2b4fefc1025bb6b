#include "setup/ByteProgress.h"

#include <algorithm>
#include <cmath>

#include "engine/UploadProgress.h"
#include "support/ByteCount.h"

namespace quorvel {

std::string durationText(int64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
  return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
}

std::string ByteProgress::Figures::text() const {
  std::string text = totalBytes > 0 ? byteCount(sentBytes) + " of " + byteCount(totalBytes) + " sent"
                                    : byteCount(sentBytes) + " sent";
  if (bytesPerSecond) text += ", " + byteCount(*bytesPerSecond) + "/s";
  if (secondsLeft) text += ", about " + durationText(*secondsLeft) + " left";
  return text;
}

void ByteProgress::event(const SyncEvent& event, Clock::time_point now) {
  const SyncEvent::Bytes bytes = event.bytes();
  total_ += bytes.toSend;
  sent_ += bytes.sent;
  if (bytes.sent != 0 || samples_.empty()) sample(now);
}

void ByteProgress::sample(Clock::time_point now) {
  // The engine tells the bytes sent every quarter of a second while they go:
  // after a longer silence (reading files, waiting for the library), the
  // bytes just told went in the last quarter, and the rate counts from there.
  if (!samples_.empty() && now - samples_.back().first > idleAfter) {
    const int64_t before = samples_.back().second;
    samples_.clear();
    samples_.emplace_back(now - UploadProgress::tellEvery, before);
  }
  samples_.emplace_back(now, sent_);
  // The first sample at or before the window's start is kept: what was sent from then on.
  while (samples_.size() >= 2 && samples_[1].first <= now - rateOver) samples_.pop_front();
}

std::optional<double> ByteProgress::rate(Clock::time_point now) const {
  if (samples_.empty()) return std::nullopt;
  const auto since = samples_.front().first;
  if (now - since < firstRateAfter) return std::nullopt;
  const auto from = std::max(since, now - rateOver);
  // Samples are dropped only as new ones come: the last at or before the
  // window's start says what was sent by then.
  int64_t atStart = samples_.front().second;
  for (const auto& [when, sent] : samples_) {
    if (when > from) break;
    atStart = sent;
  }
  const double seconds = std::chrono::duration<double>(now - from).count();
  const double rate = static_cast<double>(sent_ - atStart) / seconds;
  if (!(rate >= 1)) return std::nullopt;
  return rate;
}

ByteProgress::Figures ByteProgress::figures(Clock::time_point now) const {
  Figures figures{std::max<int64_t>(sent_, 0), std::max({total_, sent_, int64_t{0}}), std::nullopt, std::nullopt};
  if (const auto bytesPerSecond = rate(now)) {
    figures.bytesPerSecond = static_cast<int64_t>(*bytesPerSecond);
    const int64_t left = figures.totalBytes - figures.sentBytes;
    if (left > 0) figures.secondsLeft = static_cast<int64_t>(std::ceil(static_cast<double>(left) / *bytesPerSecond));
  }
  return figures;
}

}  // namespace quorvel
