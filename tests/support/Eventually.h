#pragma once
// Waiting in a test for something another thread or process brings about:
// a condition looked at again and again until it holds or a deadline passes.
// The deadline is only reached when something is wrong, so it is generous.

#include <chrono>
#include <functional>

namespace quorvel::test {

// How long a test waits for what comes soon before it calls it a failure.
inline constexpr std::chrono::milliseconds kPatience{20'000};

// Looks at `done` until it holds (true) or `deadline` has passed (false),
// calling `meanwhile` between looks (by default a short pause).
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds deadline = kPatience,
                const std::function<void()>& meanwhile = {});

}  // namespace quorvel::test
