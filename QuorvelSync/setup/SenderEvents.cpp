#include "setup/SenderEvents.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "support/Clock.h"

namespace quorvel {

std::optional<SenderEvent> SenderEvents::Subscription::next(std::stop_token stop, double seconds) {
  // A longer wait (or an infinite one) would overflow the clock's deadline.
  constexpr double kLongest = 24 * 3600;
  const double wait = seconds > 0 ? std::min(seconds, kLongest) : 0;
  Lock hold(mutex_);
  changed_.wait_for(hold.forWait(), stop, std::chrono::duration<double>(wait),
                    [&]() REQUIRES(mutex_) { return !queue_.empty() || closed_; });
  if (queue_.empty() || stop.stop_requested()) return std::nullopt;
  SenderEvent event = std::move(queue_.front());
  queue_.pop_front();
  return event;
}

bool SenderEvents::Subscription::ended() const {
  Lock hold(mutex_);
  return closed_ && queue_.empty();
}

void SenderEvents::Subscription::deliver(const SenderEvent& event) {
  {
    Lock hold(mutex_);
    if (closed_) return;
    // A follower this far behind loses its oldest events, never the sender its pace.
    if (queue_.size() >= queueLength_) queue_.pop_front();
    queue_.push_back(event);
  }
  changed_.notify_all();
}

void SenderEvents::Subscription::end() {
  {
    Lock hold(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

SenderEvents::SenderEvents(Clock clock, size_t queueLength)
    : clock_(clock ? std::move(clock) : Clock(nowSeconds)), queueLength_(queueLength < 1 ? 1 : queueLength) {}

SenderEvents::~SenderEvents() { close(); }

double SenderEvents::now() const {
  // To the millisecond, as the event's line carries it: a follower's copy equals the sender's.
  return std::round(clock_() * 1000) / 1000;
}

SenderEvent SenderEvents::publish(SenderEvent::Value value) {
  SenderEvent event{0, now(), std::move(value)};
  Lock hold(mutex_);
  event.sequence = ++lastSequence_;
  if (closed_) return event;
  std::erase_if(subscriptions_, [&event](const std::weak_ptr<Subscription>& weak) {
    const auto subscription = weak.lock();
    if (subscription) subscription->deliver(event);
    return !subscription;
  });
  return event;
}

std::shared_ptr<SenderEvents::Subscription> SenderEvents::subscribe() { return subscribeWith(std::nullopt, 0); }

std::shared_ptr<SenderEvents::Subscription> SenderEvents::subscribe(SenderEvent::Hello hello) {
  return subscribeWith(std::move(hello), now());
}

std::shared_ptr<SenderEvents::Subscription> SenderEvents::subscribeWith(std::optional<SenderEvent::Value> first,
                                                                         double time) {
  auto subscription = std::make_shared<Subscription>(queueLength_);
  Lock hold(mutex_);
  if (first) subscription->deliver(SenderEvent{lastSequence_, time, std::move(*first)});
  if (closed_) subscription->end();
  else subscriptions_.push_back(subscription);
  return subscription;
}

uint64_t SenderEvents::lastSequence() const {
  Lock hold(mutex_);
  return lastSequence_;
}

void SenderEvents::close() {
  Lock hold(mutex_);
  closed_ = true;
  for (const auto& weak : subscriptions_) {
    if (const auto subscription = weak.lock()) subscription->end();
  }
  subscriptions_.clear();
}

}  // namespace quorvel
