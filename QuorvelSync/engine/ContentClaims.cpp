#include "engine/ContentClaims.h"

#include "support/Cancelled.h"

namespace quorvel {

ContentClaims::Claim::~Claim() { claims_.release(id_, claimed_); }

ContentClaims::Claim::Claim(Claim&& other) noexcept
    : claims_(other.claims_), id_(other.id_), claimed_(std::exchange(other.claimed_, {})),
      elsewhere_(std::exchange(other.elsewhere_, {})) {}

int64_t ContentClaims::Claim::bytes() const {
  int64_t total = 0;
  for (const auto& candidate : claimed_) total += candidate.size;
  return total;
}

std::map<std::string, ContentOutcome> ContentClaims::Claim::outcomes() const {
  std::map<std::string, ContentOutcome> result;
  Lock hold(claims_.mutex_);
  for (const auto& candidate : claimed_) {
    const auto found = claims_.held_.find(candidate.sha256);
    if (found != claims_.held_.end() && found->second.claim == id_ && found->second.outcome) {
      result.emplace(candidate.sha256, *found->second.outcome);
    }
  }
  return result;
}

ContentClaims::Call::Call(ContentClaims& claims, Terms terms)
    : claims_(claims), concerns_(std::move(terms.concerns)), id_(claims.open(terms)) {}

ContentClaims::Call::~Call() { claims_.close(id_); }

ContentClaims::Claim ContentClaims::Call::claim(std::vector<Candidate> candidates) {
  std::vector<Candidate> mine;
  std::vector<Candidate> elsewhere;
  int64_t claimId = 0;
  {
    Lock hold(claims_.mutex_);
    claimId = ++claims_.lastId_;
    Listener& self = claims_.calls_.at(id_);
    for (auto& candidate : candidates) {
      const std::string& digest = candidate.sha256;
      const auto found = claims_.held_.find(digest);
      if (found == claims_.held_.end()) {
        claims_.held_.emplace(digest, Held{id_, claimId, candidate, std::nullopt});
        self.heard.erase(digest);  // heard in passing: its outcome here is this call's own now
        mine.push_back(std::move(candidate));
        continue;
      }
      const Held& held = found->second;
      if (held.call == id_ || self.ignored.count(digest) || self.awaited.count(digest) || self.heard.count(digest) ||
          self.told.count(digest)) {
        continue;  // a content given twice, or one already taken care of
      }
      if (takes(self, held.outcome)) {
        self.heard[digest] = Heard{held.candidate, held.outcome, true};
      } else {
        self.awaited.insert(digest);
      }
      elsewhere.push_back(std::move(candidate));
    }
  }
  return Claim(claims_, claimId, std::move(mine), sortOut(std::move(elsewhere)));
}

void ContentClaims::Call::keep(const std::vector<std::string>& digests) {
  Lock hold(claims_.mutex_);
  for (const auto& digest : digests) {
    const auto found = claims_.held_.find(digest);
    if (found != claims_.held_.end() && found->second.call == id_) found->second.claim = 0;
  }
}

std::vector<Candidate> ContentClaims::Call::awaitHeld() {
  std::vector<Candidate> newly;
  {
    Lock hold(claims_.mutex_);
    Listener& self = claims_.calls_.at(id_);
    for (const auto& [digest, held] : claims_.held_) {
      // One settled before this call began listening is not among what it was asked for.
      if (held.call == id_ || takes(self, held.outcome) || self.ignored.count(digest) || self.awaited.count(digest) ||
          self.heard.count(digest) || self.told.count(digest)) {
        continue;
      }
      self.awaited.insert(digest);
      newly.push_back(held.candidate);
    }
  }
  return sortOut(std::move(newly));
}

std::vector<ContentClaims::Heard> ContentClaims::Call::hear(const std::stop_token& stop) {
  for (;;) {
    std::map<std::string, Heard> heard;
    bool awaiting = false;
    {
      Lock hold(claims_.mutex_);
      Listener& self = claims_.calls_.at(id_);
      claims_.heardOf_.wait(hold.forWait(), stop,
                            [&]() REQUIRES(claims_.mutex_) { return !self.heard.empty() || self.awaited.empty(); });
      throwIfCancelled(stop);
      heard.swap(self.heard);
      awaiting = !self.awaited.empty();
      for (const auto& [digest, one] : heard) {
        if (one.outcome) self.told.insert(digest);
      }
    }
    std::vector<Heard> concerning;
    for (auto& [digest, one] : heard) {
      // What was awaited concerns this call already; what was heard in passing is asked here.
      if (one.awaited || !concerns_ || concerns_(one.candidate)) concerning.push_back(std::move(one));
    }
    if (!concerning.empty() || !awaiting) return concerning;
  }
}

std::vector<Candidate> ContentClaims::Call::sortOut(std::vector<Candidate> candidates) {
  if (!concerns_ || candidates.empty()) return candidates;
  std::vector<Candidate> concerning;
  std::vector<std::string> others;
  for (auto& candidate : candidates) {
    if (concerns_(candidate)) {
      concerning.push_back(std::move(candidate));
    } else {
      others.push_back(candidate.sha256);
    }
  }
  if (others.empty()) return concerning;
  {
    Lock hold(claims_.mutex_);
    Listener& self = claims_.calls_.at(id_);
    for (const auto& digest : others) {
      self.awaited.erase(digest);
      self.heard.erase(digest);
      self.ignored.insert(digest);
    }
  }
  claims_.heardOf_.notify_all();  // one waiting for them waits no more
  return concerning;
}

std::optional<Candidate> ContentClaims::settle(const std::string& sha256, const ContentOutcome& outcome) {
  std::optional<Candidate> candidate;
  {
    Lock hold(mutex_);
    const auto found = held_.find(sha256);
    if (found == held_.end()) return std::nullopt;
    Held& held = found->second;
    held.outcome = outcome;
    candidate = held.candidate;
    for (auto& [id, listener] : calls_) {
      if (id == held.call || listener.ignored.count(sha256) || listener.told.count(sha256) ||
          !takes(listener, outcome)) {
        continue;
      }
      const bool awaited = listener.awaited.erase(sha256) > 0;
      if (awaited || listener.hearsAll) listener.heard[sha256] = Heard{held.candidate, outcome, awaited};
    }
  }
  heardOf_.notify_all();
  return candidate;
}

int64_t ContentClaims::open(const Terms& terms) {
  Lock hold(mutex_);
  const int64_t id = ++lastId_;
  calls_[id] = Listener{terms.hearsAll, terms.takesDeletedThere, {}, {}, {}, {}};
  return id;
}

void ContentClaims::close(int64_t call) {
  {
    Lock hold(mutex_);
    calls_.erase(call);
    for (auto it = held_.begin(); it != held_.end();) {
      if (it->second.call != call) {
        ++it;
        continue;
      }
      letGo(it->first, it->second);
      it = held_.erase(it);
    }
  }
  heardOf_.notify_all();
}

void ContentClaims::release(int64_t claim, const std::vector<Candidate>& claimed) {
  if (claimed.empty()) return;
  {
    Lock hold(mutex_);
    for (const auto& candidate : claimed) {
      const auto found = held_.find(candidate.sha256);
      if (found == held_.end() || found->second.claim != claim) continue;  // kept by its call
      letGo(found->first, found->second);
      held_.erase(found);
    }
  }
  heardOf_.notify_all();
}

void ContentClaims::letGo(const std::string& sha256, const Held& held) {
  for (auto& [id, listener] : calls_) {
    // Those that took its outcome heard it already; to the others it is theirs to send.
    if (listener.awaited.erase(sha256) > 0) listener.heard[sha256] = Heard{held.candidate, std::nullopt, true};
  }
}

bool ContentClaims::takes(const Listener& listener, const std::optional<ContentOutcome>& outcome) {
  return outcome && (listener.takesDeletedThere || outcome->kind != ContentOutcome::Kind::deletedThere);
}

}  // namespace quorvel
