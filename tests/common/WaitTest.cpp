// Every wait of the library ends when its work is cancelled.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stop_token>
#include <thread>

#include "support/Cancelled.h"
#include "support/Wait.h"

namespace quorvel::test {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

TEST(SleepFor, NothingToWaitForReturnsAtOnce) {
  for (const double seconds : {0.0, -1.0, -1e300, std::nan("")}) {
    EXPECT_NO_THROW(sleepFor(seconds, std::stop_token())) << seconds;
  }
}

TEST(SleepFor, AStopAlreadyAskedForRaisesCancelledEvenWithNothingToWaitFor) {
  std::stop_source stop;
  stop.request_stop();
  for (const double seconds : {0.0, 1e9, kForever}) EXPECT_THROW(sleepFor(seconds, stop.get_token()), Cancelled) << seconds;
}

// The stop may come before the wait begins or during it: either way it ends
// with Cancelled, however long the wait was meant to be (even longer than the
// clock can count).
TEST(SleepFor, AStopFromAnotherThreadEndsALongWait) {
  for (const double seconds : {3600.0, 1e300, kForever}) {
    std::stop_source stop;
    std::jthread stopper([&stop] { stop.request_stop(); });
    EXPECT_THROW(sleepFor(seconds, stop.get_token()), Cancelled) << seconds;
  }
}

}  // namespace
}  // namespace quorvel::test
