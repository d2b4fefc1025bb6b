/*
 * Turns a requested stop into an exception, and otherwise simply returns.
 */
#include "support/Cancelled.h"

namespace quorvel {

void throwIfCancelled(const std::stop_token& stop) {
  if (stop.stop_requested()) throw Cancelled();
}

}  // namespace quorvel
