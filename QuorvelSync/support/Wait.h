#pragma once
// Waiting that honours cancellation: every wait in the library goes through here.

#include <stop_token>

namespace quorvel {

// Sleeps `seconds` (nothing for 0 or less), waking at once when `stop` is
// requested; then raises Cancelled.
void sleepFor(double seconds, std::stop_token stop);

// Seconds on a clock that only moves forward, for deadlines.
double monotonicSeconds();

}  // namespace quorvel
