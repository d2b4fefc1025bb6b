#pragma once
// CommandLine: the words quorvel-sync was given, read once, in one place:
// the global options (--state-dir DIR, --api URL, their "=VALUE" forms, -q,
// -v) wherever they stand before "--", before the command or after it;
// --help and --version before the command; the command; and the command's
// own words, in their order ("--" and what follows it included).

#include <optional>
#include <string>
#include <vector>

#include "setup/ControlMessage.h"

namespace quorvel::cli {

struct Options {
  ControlRequest::Verbosity verbosity = ControlRequest::Verbosity::normal;
  std::optional<std::string> stateDir;
  std::optional<std::string> api;
  std::string command;
  std::vector<std::string> arguments;
  // What is wrong with a global option after the command, in one line; said
  // once the command is known to be one. Empty when nothing is.
  std::string misused;
};

struct CommandLine {
  enum class Ask { command, help, version };
  Ask ask = Ask::command;
  Options options;
  // What is wrong before the command (an unknown option, a value missing,
  // no command at all), in one printable line; empty when nothing is.
  std::string error;

  static CommandLine read(const std::vector<std::string>& words);
};

}  // namespace quorvel::cli
