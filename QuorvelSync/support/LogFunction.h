#pragma once
// The one log function every library object receives from its owner. It may
// be called from any thread.
//
// How much a line matters travels at its start, so that every log function
// keeps its one argument and every sink (a terminal, the app's log) shows the
// line as written: "!! " marks a fault that stays until someone acts (a pass
// that failed, a state that cannot be used), "! " a fault that mends itself
// or is tried again (offline, a file not read this pass), no mark the rest.
// The tool's log in the journal carries the mark as the line's priority.

#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

using LogFunction = std::function<void(const std::string& line)>;

// A log function that drops every line, for owners that keep no log.
inline LogFunction silentLog() {
  return [](const std::string&) {};
}

enum class LogLevel { error, warning, info };

// The level `line` is marked with.
inline LogLevel levelOf(std::string_view line) {
  if (line.starts_with("!! ")) return LogLevel::error;
  if (line.starts_with("! ")) return LogLevel::warning;
  return LogLevel::info;
}

// `line` without its mark.
inline std::string_view withoutLevel(std::string_view line) {
  if (line.starts_with("!! ")) return line.substr(3);
  if (line.starts_with("! ")) return line.substr(2);
  return line;
}

}  // namespace quorvel
