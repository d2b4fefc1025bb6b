#include "support/Wait.h"

#include <chrono>
#include <condition_variable>

#include "support/Cancelled.h"
#include "support/ThreadSafety.h"

namespace quorvel {

void sleepFor(double seconds, std::stop_token stop) {
  throwIfCancelled(stop);
  if (seconds > 0) {
    Mutex mutex;  // guards nothing: only a stop wakes the wait
    std::condition_variable_any woken;
    Lock hold(mutex);
    // Far beyond any real wait: a duration past this would overflow the clock.
    constexpr double kLongest = 1e9;
    const auto duration = std::chrono::duration<double>(seconds < kLongest ? seconds : kLongest);
    woken.wait_for(hold.forWait(), stop, std::chrono::duration_cast<std::chrono::nanoseconds>(duration),
                   [] { return false; });
  }
  throwIfCancelled(stop);
}

double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace quorvel
