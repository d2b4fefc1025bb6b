// The bucket every upload of a process draws from: the rate kept over a run
// and over any two seconds of it, with several uploads at once; a new rate at
// once; a grant that waits wakes for a new limit and for its stop token.
#include "service/UploadThrottle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace quorvel {
namespace {

using Bucket = UploadThrottle::Bucket;

// Four uploads asking for 64 KiB at a time, each as soon as the bucket lets
// a byte go: the bytes sent in each tenth of a second over `seconds`.
std::map<int, int64_t> simulate(Bucket& bucket, double seconds) {
  std::map<int, int64_t> sent;
  double now = 0;
  for (int turn = 0; now < seconds; ++turn) {
    now += bucket.waitFromNow(now, 64 * 1024) + 0.001;
    sent[static_cast<int>(now * 10)] += static_cast<int64_t>(bucket.take(64 * 1024, now));
  }
  return sent;
}

TEST(UploadThrottle, TheBucketKeepsTheRateOverTheRunAndEveryTwoSeconds) {
  for (const int64_t rate : {100'000, 1'000'000, 4'000'000, 40'000'000}) {
    Bucket bucket;
    bucket.setRate(rate, 0);
    const auto sent = simulate(bucket, 20);
    int64_t total = 0;
    for (const auto& [tenth, bytes] : sent) total += tenth < 200 ? bytes : 0;
    EXPECT_NEAR(static_cast<double>(total) / 20, static_cast<double>(rate), rate * 0.01) << rate;
    for (int from = 0; from + 20 <= 200; ++from) {
      int64_t window = 0;
      for (int tenth = from; tenth < from + 20; ++tenth) window += sent.count(tenth) ? sent.at(tenth) : 0;
      EXPECT_LE(window, static_cast<int64_t>(2.0 * rate * 1.1)) << rate << " from " << from / 10.0 << " s";
    }
  }
}

TEST(UploadThrottle, ANewRateHoldsAtOnceAndNoneLiftsTheLimit) {
  Bucket bucket;
  EXPECT_EQ(bucket.take(1'000'000, 0), 1'000'000u) << "no limit";
  bucket.setRate(10'000'000, 0);
  EXPECT_EQ(bucket.take(1'000'000, 1), 500'000u) << "a burst of a twentieth of a second";
  // Slower: what was saved up beyond the new burst is dropped.
  bucket.setRate(100'000, 1.5);
  EXPECT_EQ(bucket.take(1'000'000, 1.5), 16u * 1024);
  EXPECT_EQ(bucket.take(1'000'000, 1.5), 0u);
  // Bytes go in pieces of a twentieth of a second, not one by one...
  EXPECT_NEAR(bucket.waitFromNow(1.5, 1'000'000), 0.05, 1e-9);
  EXPECT_EQ(bucket.take(1'000'000, 1.54), 0u);
  EXPECT_EQ(bucket.take(1'000'000, 1.55), 5'000u);
  // ...or fewer when fewer are wanted.
  EXPECT_NEAR(bucket.waitFromNow(1.55, 100), 0.001, 1e-9);
  EXPECT_EQ(bucket.take(100, 1.552), 100u);
  bucket.setRate(std::nullopt, 1.6);
  EXPECT_EQ(bucket.take(1'000'000, 1.6), 1'000'000u);
  EXPECT_EQ(bucket.waitFromNow(1.6, 1'000'000), 0);
}

TEST(UploadThrottle, AWaitingGrantWakesForANewLimitAndForItsStop) {
  std::atomic<bool> limited = true;
  UploadThrottle throttle([&]() -> std::optional<int64_t> {
    if (limited) return 1;  // one byte a second: a grant of more waits
    return std::nullopt;
  });
  size_t granted = 0;
  std::thread upload([&] { granted = throttle.grant(1000, {}); });
  limited = false;
  throttle.rateChanged();
  upload.join();
  EXPECT_EQ(granted, 1000u);
  EXPECT_EQ(throttle.rate(), std::nullopt);

  limited = true;
  throttle.rateChanged();
  EXPECT_EQ(throttle.rate(), 1);
  std::stop_source stop;
  std::thread stopped([&] { granted = throttle.grant(1000, stop.get_token()); });
  stop.request_stop();
  stopped.join();
  EXPECT_LE(granted, 1u);
}

}  // namespace
}  // namespace quorvel
