#include "support/Eventually.h"

#include <thread>

namespace quorvel::test {

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds deadline,
                const std::function<void()>& meanwhile) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (meanwhile) {
      meanwhile();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return true;
}

}  // namespace quorvel::test
