#pragma once
// Retrying a request that failed with a passing problem.

#include <algorithm>
#include <stop_token>
#include <vector>

#include "state/SyncError.h"
#include "support/Wait.h"

namespace quorvel {

// Runs `request`; while it fails with SyncError::transient, waits the next of
// `waits` (seconds) and runs it again. The last failure, or any other error,
// is raised; a cancellation during a wait raises Cancelled. A Retry-After the
// service names lengthens a wait; one longer than the longest of `waits` is
// not waited for here but raised, so the pass ends and its caller waits.
template <typename Request>
auto withRetries(const std::vector<double>& waits, const std::stop_token& stop, Request request) -> decltype(request()) {
  for (size_t attempt = 0;; ++attempt) {
    double wait = 0;
    try {
      return request();
    } catch (const SyncError& error) {
      if (error.kind() != SyncError::Kind::transient || attempt >= waits.size()) throw;
      wait = std::max(waits[attempt], error.retryAfter().value_or(0));
      if (wait > waits.back()) throw;
    }
    sleepFor(wait, stop);
  }
}

}  // namespace quorvel
