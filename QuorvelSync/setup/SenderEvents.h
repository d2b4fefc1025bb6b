#pragma once
// SenderEvents: where the sender's events go out to those who follow them
// (`quorvel-sync events`, the app that shows a daemon's sending). publish()
// numbers each event and stamps its time; every subscription made before
// receives it, in the order of the numbers, from a queue of its own.
//
// A queue holds at most `queueLength` events: when a slow follower lets it
// fill, the oldest are dropped, and the follower sees the gap in the
// sequence numbers. Nothing the followers do holds up the sender.
//
// Thread safety: every method may be called from any thread — publish from
// the engine's threads and the supervisor's, next() on the control socket's.
// No lock is held while the clock is read. Each event is queued under the
// publisher's lock, then the subscription's (never the other way round), so
// that every follower gets them in the order of their numbers.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "setup/SenderEvent.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class SenderEvents {
 public:
  using Clock = std::function<double()>;  // seconds since 1970

  static constexpr size_t standardQueueLength = 10'000;

  // What one follower receives. Made by subscribe(); the publisher keeps no
  // subscription alive, so a follower that lets go of its own is forgotten.
  class Subscription {
   public:
    // Only subscribe() makes one that receives anything.
    explicit Subscription(size_t queueLength) : queueLength_(queueLength) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // The next event in the queue, waiting for one at most `seconds` (a day
    // at most: a caller that waits longer asks again); none when the time
    // passed or `stop` was requested first, and at once when the
    // subscription has ended.
    std::optional<SenderEvent> next(std::stop_token stop, double seconds) EXCLUDES(mutex_);
    // The publisher was closed and every event queued here has been handed
    // out: next() returns none at once from now on.
    bool ended() const EXCLUDES(mutex_);

   private:
    friend class SenderEvents;
    void deliver(const SenderEvent& event) EXCLUDES(mutex_);
    void end() EXCLUDES(mutex_);

    const size_t queueLength_;
    mutable Mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<SenderEvent> queue_ GUARDED_BY(mutex_);
    bool closed_ GUARDED_BY(mutex_) = false;
  };

  // Events are stamped with `clock`'s time (the wall clock when empty) and
  // each subscription queues at most `queueLength` of them.
  explicit SenderEvents(Clock clock = {}, size_t queueLength = standardQueueLength);
  // Closes: the followers still waiting are let go.
  ~SenderEvents();
  SenderEvents(const SenderEvents&) = delete;
  SenderEvents& operator=(const SenderEvents&) = delete;

  // Numbers `value` one past the last event, stamps it with the clock's time
  // to the millisecond (as its line carries it) and queues it for every
  // subscription; returns the event. After close() it still returns the
  // event, which no one receives.
  SenderEvent publish(SenderEvent::Value value) EXCLUDES(mutex_);

  // A subscription that receives every event published after this call. An
  // ended one after close().
  std::shared_ptr<Subscription> subscribe() EXCLUDES(mutex_);
  // The same, with `hello` queued first: numbered with the last sequence
  // number published before the subscription, so that the follower knows
  // where the events it gets next begin.
  std::shared_ptr<Subscription> subscribe(SenderEvent::Hello hello) EXCLUDES(mutex_);

  // The number of the last event published; 0 before the first.
  uint64_t lastSequence() const EXCLUDES(mutex_);

  // The sender stops: every subscription ends once its queued events are
  // handed out, and waiting followers wake. Again is harmless.
  void close() EXCLUDES(mutex_);

 private:
  std::shared_ptr<Subscription> subscribeWith(std::optional<SenderEvent::Value> first, double time) EXCLUDES(mutex_);
  double now() const;

  const Clock clock_;
  const size_t queueLength_;
  mutable Mutex mutex_;
  uint64_t lastSequence_ GUARDED_BY(mutex_) = 0;
  bool closed_ GUARDED_BY(mutex_) = false;
  std::vector<std::weak_ptr<Subscription>> subscriptions_ GUARDED_BY(mutex_);
};

}  // namespace quorvel
