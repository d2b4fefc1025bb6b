#pragma once
// SentBytes: a count of request-body bytes handed to the network, added to
// as libcurl sends them. A count may add into a larger one (one upload's
// bytes into those of all the uploads of a sending), so that each level
// knows its own share. An Attempt is one request's share: taken back when
// the request did not end well, so that a request sent again (a retried
// part) counts its bytes once.
//
// Thread safety: add() and count() may be called from any thread; an
// Attempt belongs to the thread that makes the request.

#include <atomic>
#include <cstdint>

namespace quorvel {

class SentBytes {
 public:
  // A count of its own that also adds everything into `whole`, when given.
  explicit SentBytes(SentBytes* whole = nullptr) : whole_(whole) {}
  SentBytes(const SentBytes&) = delete;
  SentBytes& operator=(const SentBytes&) = delete;

  // Adds `bytes` (taken back when negative), here and in the whole.
  void add(int64_t bytes);
  int64_t count() const { return count_.load(std::memory_order_relaxed); }

  // One request's share (below).
  class Attempt;

 private:
  std::atomic<int64_t> count_{0};
  SentBytes* const whole_;
};

// One request's bytes, added into `whole` as they go and taken back from
// it at the end unless kept.
class SentBytes::Attempt {
 public:
  explicit Attempt(SentBytes& whole) : bytes_(&whole) {}
  ~Attempt();
  Attempt(const Attempt&) = delete;
  Attempt& operator=(const Attempt&) = delete;

  // What the request adds to.
  SentBytes* bytes() { return &bytes_; }
  // The request ended well: its bytes stay.
  void keep() { kept_ = true; }

 private:
  SentBytes bytes_;
  bool kept_ = false;
};

}  // namespace quorvel
