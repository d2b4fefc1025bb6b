#include "support/CallEvents.h"

namespace quorvel::test {

SyncEngine::EventFunction CallEvents::function() {
  return [this](const SyncEvent& event) {
    {
      std::lock_guard hold(mutex_);
      events_.push_back(event);
    }
    changed_.notify_all();
  };
}

std::vector<SyncEvent> CallEvents::events() {
  std::lock_guard hold(mutex_);
  return events_;
}

int64_t CallEvents::toSend() {
  std::lock_guard hold(mutex_);
  return toSendLocked();
}

bool CallEvents::toldToSend(int64_t files, std::chrono::seconds patience) {
  std::unique_lock hold(mutex_);
  return changed_.wait_for(hold, patience, [&] { return toSendLocked() >= files; });
}

int64_t CallEvents::toSendLocked() const {
  int64_t count = 0;
  for (const auto& event : events_) {
    if (const auto* toSend = std::get_if<SyncEvent::ToSend>(&event.value)) count += toSend->count;
  }
  return count;
}

}  // namespace quorvel::test
