#pragma once
// Retrying a request that failed with a passing problem.

#include <stop_token>
#include <vector>

#include "state/SyncError.h"
#include "support/Wait.h"

namespace quorvel {

// Runs `request`; while it fails with SyncError::transient, waits the next of
// `waits` (seconds) and runs it again. The last failure, or any other error,
// is raised; a cancellation during a wait raises Cancelled.
template <typename Request>
auto withRetries(const std::vector<double>& waits, const std::stop_token& stop, Request request) -> decltype(request()) {
  for (size_t attempt = 0;; ++attempt) {
    try {
      return request();
    } catch (const SyncError& error) {
      if (error.kind() != SyncError::Kind::transient || attempt >= waits.size()) throw;
    }
    sleepFor(waits[attempt], stop);
  }
}

}  // namespace quorvel
