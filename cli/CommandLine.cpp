#include "CommandLine.h"

#include "support/Text.h"

namespace quorvel::cli {

namespace {

// Takes the global option at words[at] (and its value) into `options`,
// moving `at` past it; false when the word is none. `error` says what is
// wrong with it, when something is.
bool takeGlobal(const std::vector<std::string>& words, size_t& at, Options& options, std::string& error) {
  const std::string& word = words[at];
  if (word == "-q" || word == "-v" || word == "--verbose") {
    options.verbosity = word == "-q" ? ControlRequest::Verbosity::quiet : ControlRequest::Verbosity::verbose;
    return true;
  }
  const bool stateDir = word == "--state-dir" || word.starts_with("--state-dir=");
  if (!stateDir && word != "--api" && !word.starts_with("--api=")) return false;
  const std::string name = stateDir ? "--state-dir" : "--api";
  auto& value = stateDir ? options.stateDir : options.api;
  if (word.size() > name.size()) {
    value = word.substr(name.size() + 1);
  } else if (at + 1 < words.size()) {
    value = words[++at];
  } else {
    error = "option " + name + " needs a value";
  }
  return true;
}

}  // namespace

CommandLine CommandLine::read(const std::vector<std::string>& words) {
  CommandLine line;
  Options& options = line.options;
  bool afterCommand = false;
  bool pathsOnly = false;
  for (size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    pathsOnly = pathsOnly || (afterCommand && word == "--");
    std::string error;
    if (!pathsOnly && takeGlobal(words, at, options, error)) {
      if (error.empty()) continue;
      if (!afterCommand) {
        line.error = error;
        return line;
      }
      if (options.misused.empty()) options.misused = error;
    } else if (afterCommand) {
      options.arguments.push_back(word);
    } else if (word == "-h" || word == "--help") {
      line.ask = Ask::help;
      return line;
    } else if (word == "--version") {
      line.ask = Ask::version;
      return line;
    } else if (!word.empty() && word[0] == '-') {
      line.error = "unknown option " + printable(word);
      return line;
    } else {
      options.command = word;
      afterCommand = true;
    }
  }
  if (!afterCommand) line.error = "no command given";
  return line;
}

}  // namespace quorvel::cli
