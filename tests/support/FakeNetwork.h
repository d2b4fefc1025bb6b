#pragma once
// A network whose conditions the test sets, nudging the loop when it says so.

#include <atomic>
#include <functional>
#include <mutex>

#include "loop/NetworkSignal.h"

namespace quorvel::test {

class FakeNetwork : public NetworkSignal {
 public:
  void start(std::function<void()> onChange) override {
    std::lock_guard hold(mutex_);
    onChange_ = std::move(onChange);
  }
  void stop() override {
    std::lock_guard hold(mutex_);
    onChange_ = nullptr;
    stopped = true;
  }
  NetworkConditions conditions(std::stop_token) override {
    ++looks;
    std::lock_guard hold(mutex_);
    return conditions_;
  }
  void set(NetworkConditions conditions, bool nudge) {
    std::function<void()> onChange;
    {
      std::lock_guard hold(mutex_);
      conditions_ = conditions;
      onChange = onChange_;
    }
    if (nudge && onChange) onChange();
  }
  std::atomic<bool> stopped{false};
  // How often the conditions were read: a loop reads them at each of its ticks.
  std::atomic<int> looks{0};

 private:
  std::mutex mutex_;
  NetworkConditions conditions_;
  std::function<void()> onChange_;
};

}  // namespace quorvel::test
