#include "engine/ContentClaims.h"

namespace quorvel {

int64_t ContentClaims::Claim::bytes() const {
  int64_t total = 0;
  for (const auto& candidate : claimed_) total += candidate.size;
  return total;
}

ContentClaims::Claim ContentClaims::claim(const std::vector<Candidate>& candidates) {
  std::vector<Candidate> claimed;
  {
    Lock hold(mutex_);
    for (const auto& candidate : candidates) {
      if (inFlight_.insert(candidate.sha256).second) claimed.push_back(candidate);
    }
  }
  return Claim(*this, std::move(claimed));
}

void ContentClaims::release(const std::vector<Candidate>& claimed) {
  Lock hold(mutex_);
  for (const auto& candidate : claimed) inFlight_.erase(candidate.sha256);
}

}  // namespace quorvel
