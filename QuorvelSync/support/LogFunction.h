#pragma once
// The one log function every library object receives from its owner. It may
// be called from any thread.

#include <functional>
#include <string>

namespace quorvel {

using LogFunction = std::function<void(const std::string& line)>;

// A log function that drops every line, for owners that keep no log.
inline LogFunction silentLog() {
  return [](const std::string&) {};
}

}  // namespace quorvel
