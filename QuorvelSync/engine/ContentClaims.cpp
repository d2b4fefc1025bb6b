/*
 * Filters candidates against a locked set of digests; the returned Claim's destructor takes out
 * what it added, so claiming and releasing pair up by scope.
 */
#include "engine/ContentClaims.h"

namespace quorvel {

int64_t ContentClaims::Claim::bytes() const {
  int64_t total = 0;
  for (const auto& candidate : claimed_) total += candidate.size;
  return total;
}

ContentClaims::Claim ContentClaims::claim(std::vector<Candidate> candidates) {
  {
    Lock hold(mutex_);
    // Of two candidates with the same digest, only the first stays.
    std::erase_if(candidates, [&](const Candidate& candidate) REQUIRES(mutex_) {
      return !inFlight_.insert(candidate.sha256).second;
    });
  }
  return Claim(*this, std::move(candidates));
}

void ContentClaims::release(const std::vector<Candidate>& claimed) {
  Lock hold(mutex_);
  for (const auto& candidate : claimed) inFlight_.erase(candidate.sha256);
}

}  // namespace quorvel
