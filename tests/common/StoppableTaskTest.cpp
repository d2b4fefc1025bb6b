// A task's work ends when its task goes or its owner's work is cancelled,
// and its result or failure reaches whoever takes it.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>

#include "support/Cancelled.h"
#include "support/StoppableTask.h"
#include "support/Wait.h"

namespace quorvel::test {
namespace {

// Long enough never to end by itself in a test; short enough that a task
// that failed to stop its work fails the test instead of hanging it.
constexpr double kLongWait = 30;

TEST(StoppableTask, TheResultOrTheFailureIsTakenOnce) {
  StoppableTask<std::string> answer([](std::stop_token) { return std::string("done"); });
  ASSERT_TRUE(answer.pending());
  EXPECT_EQ(answer.get(), "done");
  EXPECT_FALSE(answer.pending());

  StoppableTask<int> failing([](std::stop_token) -> int { throw std::runtime_error("no"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_FALSE(StoppableTask<int>().pending()) << "no work, nothing to take";
}

TEST(StoppableTask, GoingStopsTheWorkAndWaitsForIt) {
  std::atomic<bool> stopped{false};
  std::optional<StoppableTask<void>> task;
  task.emplace([&stopped](std::stop_token stop) {
    try {
      sleepFor(kLongWait, stop);
    } catch (const Cancelled&) {
      stopped = true;
    }
  });
  task.reset();
  EXPECT_TRUE(stopped) << "the work had ended, stopped, when the task was gone";
}

TEST(StoppableTask, TheOwnersStopReachesTheWork) {
  std::stop_source owner;
  StoppableTask<void> task([](std::stop_token stop) { sleepFor(kLongWait, stop); }, owner.get_token());
  owner.request_stop();
  EXPECT_THROW(task.get(), Cancelled);
}

}  // namespace
}  // namespace quorvel::test
