#pragma once
// BackgroundSend: sends what a scan has recorded so far while the scan goes
// on. The scan pokes it after each group of hashed files; one thread runs a
// sending round for each poke (pokes that arrive during a round make one more
// round after it, unless the round takes them up itself with `takeAsked`, and
// a poke while such a round is already waiting waits for it to start, so the
// scan never runs far ahead of the sending). A round's failure stops the scan
// at its next poke, or at `finish`, which waits for the last round and raises
// what it raised.
//
// Destroying it without `finish` (the scan failed or was cancelled) stops the
// running round and waits for it.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include "support/StopLink.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class BackgroundSend {
 public:
  using Round = std::function<void(const std::stop_token&)>;

  // `round` runs on the sending thread with a token that `stop` or the
  // destructor ends.
  BackgroundSend(Round round, const std::stop_token& stop);
  ~BackgroundSend();
  BackgroundSend(const BackgroundSend&) = delete;
  BackgroundSend& operator=(const BackgroundSend&) = delete;

  // Asks for a round, waiting while one runs and another is already asked
  // for; raises the failure of an earlier one.
  void poke();
  // Waits for the rounds asked for; raises the failure of any of them.
  void finish();
  // For the running round: whether a round was asked for since, which it
  // then takes up itself (no round of its own follows for that ask).
  bool takeAsked();

 private:
  void serve(const std::stop_token& stop);
  void raiseFailure() REQUIRES(mutex_);

  Round round_;
  StopLink stop_;
  Mutex mutex_;
  std::condition_variable changed_;
  bool wanted_ GUARDED_BY(mutex_) = false;   // a round was asked for
  bool running_ GUARDED_BY(mutex_) = false;
  bool closing_ GUARDED_BY(mutex_) = false;  // no more pokes
  std::exception_ptr failure_ GUARDED_BY(mutex_);
  std::jthread thread_;          // last: started once everything above exists
};

}  // namespace quorvel
