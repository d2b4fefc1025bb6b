#pragma once
// ContentClaims: the contents being offered or uploaded by any call of the
// engine. A pass and a drop may run at once; each claims what it is about to
// send, and what another call already holds is left to that call, so that no
// content is sent twice at the same time.
//
// Thread safety: a monitor. `mutex_` is held only to look at and change the
// set, never across I/O.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "state/Records.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class ContentClaims {
 public:
  // The contents one call may send, held until the claim is destroyed.
  class Claim {
   public:
    Claim(ContentClaims& claims, std::vector<Candidate> claimed) : claims_(claims), claimed_(std::move(claimed)) {}
    ~Claim() { claims_.release(claimed_); }
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    // Moved, the claim goes with it: the one left holds nothing.
    Claim(Claim&& other) noexcept : claims_(other.claims_), claimed_(std::exchange(other.claimed_, {})) {}
    Claim& operator=(Claim&&) = delete;

    const std::vector<Candidate>& candidates() const { return claimed_; }
    bool empty() const { return claimed_.empty(); }
    // Their size, one file each.
    int64_t bytes() const;

   private:
    ContentClaims& claims_;
    std::vector<Candidate> claimed_;
  };

  ContentClaims() = default;
  ContentClaims(const ContentClaims&) = delete;
  ContentClaims& operator=(const ContentClaims&) = delete;

  // Those of `candidates` whose content no call holds, each content once.
  Claim claim(std::vector<Candidate> candidates) EXCLUDES(mutex_);

 private:
  void release(const std::vector<Candidate>& claimed) EXCLUDES(mutex_);

  Mutex mutex_;
  std::set<std::string> inFlight_ GUARDED_BY(mutex_);  // digests being offered or uploaded
};

}  // namespace quorvel
