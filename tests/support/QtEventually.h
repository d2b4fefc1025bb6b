#pragma once
// `eventually` for a test on a QCoreApplication: the Qt events of this thread
// (timers, queued signals, sockets) are processed while it waits.

#include "support/Eventually.h"

namespace quorvel::test {

// Runs the Qt event loop until `done` holds (true) or `deadline` has passed (false).
bool eventuallyWithEvents(const std::function<bool()>& done, std::chrono::milliseconds deadline = kPatience);

}  // namespace quorvel::test
