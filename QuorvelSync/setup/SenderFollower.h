#pragma once
// SenderFollower: follows the events of the process that sends from a state
// folder (its SenderEndpoint's `events`), for a program that shows what
// another process sends: the app while the daemon sends. The lines are read
// as JSON (SenderEvent::parse) and handed over one event at a time, the
// sender's Hello first.
//
// Thread safety: follow() runs on the caller's thread, which it blocks.

#include <functional>
#include <stop_token>
#include <string>

#include "setup/SenderEvent.h"
#include "support/LogFunction.h"

namespace quorvel::SenderFollower {

enum class Ended {
  noSender,  // no process answers on the state folder's control socket
  stopped,   // the sender stopped, or went away
};

// Follows the sender of `stateDir` until it ends; `onEvent` is called on this
// thread for each event. A line that is no event is logged and skipped.
// Raises Cancelled when `stop` is requested.
Ended follow(const std::string& stateDir, const std::function<void(const SenderEvent& event)>& onEvent,
             const LogFunction& log, std::stop_token stop);

}  // namespace quorvel::SenderFollower
