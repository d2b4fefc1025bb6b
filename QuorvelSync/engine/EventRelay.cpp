/*
 * Calls listeners directly on the announcing thread, the engine's first; an empty engine function
 * becomes a no-op.
 */
#include "engine/EventRelay.h"

namespace quorvel {

thread_local const EventRelay::EventFunction* EventRelay::callEvents_ = nullptr;

EventRelay::EventRelay(EventFunction events) : events_(events ? std::move(events) : [](const SyncEvent&) {}) {}

void EventRelay::announce(const SyncEvent& event) const {
  events_(event);
  if (callEvents_ && *callEvents_) (*callEvents_)(event);
}

}  // namespace quorvel
