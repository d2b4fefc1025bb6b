#pragma once
// The events of one engine call, gathered from whatever thread the engine
// sends them on; a test reads them, or waits for them with a deadline.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <variant>
#include <vector>

#include "engine/SyncEngine.h"

namespace quorvel::test {

class CallEvents {
 public:
  // The function to give the call; it must not outlive this.
  SyncEngine::EventFunction function();
  std::vector<SyncEvent> events();
  // The events of the kind `Event`, in the order they came.
  template <typename Event>
  std::vector<Event> all() {
    std::vector<Event> found;
    for (const auto& event : events()) {
      if (const auto* one = std::get_if<Event>(&event.value)) found.push_back(*one);
    }
    return found;
  }
  // The files the ToSend events named so far.
  int64_t toSend();
  // Waits at most `patience` until the ToSend events name `files` files; whether they did.
  bool toldToSend(int64_t files, std::chrono::seconds patience = std::chrono::seconds(20));

 private:
  int64_t toSendLocked() const;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<SyncEvent> events_;  // guarded by mutex_
};

}  // namespace quorvel::test
