#pragma once
// Running a piece of a test in a child process of its own, for tests that kill
// the process at a chosen point and look at what it left behind.

#include <chrono>
#include <functional>

namespace quorvel::test {

// Runs `body` in a forked child and returns its exit status: 0 when `body`
// returned, 120 when it raised, or 128 + the signal that ended it. A child
// still running after `limit` is killed (and its status says so).
int runInChild(const std::function<void()>& body, std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace quorvel::test
