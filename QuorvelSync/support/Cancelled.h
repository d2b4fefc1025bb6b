#pragma once
// Cancelled: raised when the running task was asked to stop. It travels apart
// from every failure type, so that callers can tell a stopped pass from a
// failed one; it is never reported as a failure.

#include <exception>
#include <stop_token>

namespace quorvel {

class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

// Throws Cancelled when `stop` has been requested: the check made before each unit of work.
void throwIfCancelled(const std::stop_token& stop);

}  // namespace quorvel
