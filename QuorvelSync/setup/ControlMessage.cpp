#include "setup/ControlMessage.h"

#include <nlohmann/json.hpp>

#include <array>

#include "support/JsonBytes.h"
#include "support/JsonLine.h"
#include "support/Utf8.h"

namespace quorvel {

namespace {

using Json = nlohmann::json;
using Reason = ControlMessageError::Reason;

// Our deepest line is a request's argument written as base64: object, array,
// object, string. Anything deeper is not ours, and is not built.
constexpr int kMaxDepth = 4;

// Being [[noreturn]], it can end a function that returns a value, as in decodeBytes and
// readVerbosity.
[[noreturn]] void refuse(Reason reason, const std::string& text) { throw ControlMessageError(reason, text); }

std::string decodeBytes(const Json& value, const char* what) {
  if (auto bytes = bytesFromJson(value)) return std::move(*bytes);
  refuse(Reason::malformed, std::string(what) + " is neither a string nor {\"base64\": ...}");
}

// A file name holds no NUL: one here would name another file than the client meant.
std::string decodeName(const Json& value, const char* what) {
  std::string bytes = decodeBytes(value, what);
  if (bytes.find('\0') != std::string::npos) refuse(Reason::nulByte, std::string(what) + " holds a NUL byte");
  return bytes;
}

Json parseObject(std::string_view line, size_t maxBytes, const char* what) {
  if (line.size() > maxBytes) {
    refuse(Reason::tooLong, std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
  }
  auto value = jsonObjectLine(line, kMaxDepth);
  if (!value) refuse(Reason::malformed, std::string(what) + " is not a JSON object on one line");
  return std::move(*value);
}

// A missing key means false, but a key that is there must hold a real boolean: null, 0 and "true"
// are refused.
bool readFlag(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return false;
  if (!found->is_boolean()) refuse(Reason::malformed, std::string("\"") + key + "\" is not true or false");
  return found->get<bool>();
}

std::optional<double> readTimeout(const Json& object) {
  const auto found = object.find("timeout");
  if (found == object.end()) return std::nullopt;
  if (!found->is_number() || !(found->get<double>() > 0) || found->get<double>() > ControlRequest::maxTimeout) {
    refuse(Reason::malformed, "\"timeout\" is not a number of seconds above 0 and at most 3600");
  }
  return found->get<double>();
}

// One table for both directions, so verbosityName and readVerbosity cannot drift apart.
constexpr std::array<std::pair<ControlRequest::Verbosity, const char*>, 3> kVerbosities{{
    {ControlRequest::Verbosity::quiet, "quiet"},
    {ControlRequest::Verbosity::normal, "normal"},
    {ControlRequest::Verbosity::verbose, "verbose"},
}};

const char* verbosityName(ControlRequest::Verbosity verbosity) {
  for (const auto& [value, name] : kVerbosities) {
    if (value == verbosity) return name;
  }
  // Reached only by a value outside the enumeration.
  return "normal";
}

// Missing means normal. Names are compared exactly, so "Quiet" is refused like a number would be.
ControlRequest::Verbosity readVerbosity(const Json& object) {
  const auto found = object.find("verbosity");
  if (found == object.end()) return ControlRequest::Verbosity::normal;
  if (found->is_string()) {
    for (const auto& [value, name] : kVerbosities) {
      if (*found == name) return value;
    }
  }
  refuse(Reason::malformed, "\"verbosity\" is not one of quiet, normal, verbose");
}

// The command has no default on the wire: a request without one is refused, although the struct
// itself starts as status.
ControlRequest::Command readCommand(const Json& object) {
  const auto found = object.find("command");
  if (found == object.end() || !found->is_string()) refuse(Reason::malformed, "\"command\" is missing or not a string");
  const auto command = ControlRequest::commandNamed(found->get_ref<const std::string&>());
  if (!command) {
    // The name may be a megabyte of anything: the error quotes its start.
    const std::string shown = Utf8::prefix(Utf8::makeValid(found->get_ref<const std::string&>()), 40);
    refuse(Reason::unknownCommand, "unknown command \"" + shown + "\"");
  }
  return *command;
}

std::vector<std::string> readArguments(const Json& object) {
  const auto found = object.find("arguments");
  if (found == object.end()) return {};
  if (!found->is_array()) refuse(Reason::malformed, "\"arguments\" is not a list");
  // Counted before any name is decoded. Exactly maxArguments entries still pass.
  if (found->size() > ControlRequest::maxArguments) {
    refuse(Reason::tooManyArguments, "more than " + std::to_string(ControlRequest::maxArguments) + " arguments");
  }
  std::vector<std::string> arguments;
  arguments.reserve(found->size());
  // One bad argument refuses the whole request, so a command never runs on part of its list.
  for (const Json& argument : *found) arguments.push_back(decodeName(argument, "an argument"));
  return arguments;
}

// Required even when there are no arguments. The test for empty has to come before front(), which
// is undefined on an empty string.
std::string readDirectory(const Json& object) {
  const auto found = object.find("directory");
  if (found == object.end()) refuse(Reason::malformed, "\"directory\" is missing");
  std::string directory = decodeName(*found, "the directory");
  // Relative arguments are resolved against it: a relative one would be resolved against ours.
  if (directory.empty() || directory.front() != '/') refuse(Reason::malformed, "the directory is not an absolute path");
  return directory;
}

struct AnswerKey {
  ControlAnswer::Kind kind;
  const char* key;
};
// Used by encode through answerKey and by parse directly; a new kind needs its row here to be
// readable.
constexpr std::array<AnswerKey, 4> kAnswerKeys{{
    {ControlAnswer::Kind::out, "stdout"},
    {ControlAnswer::Kind::err, "stderr"},
    {ControlAnswer::Kind::progress, "progress"},
    {ControlAnswer::Kind::exit, "exit"},
}};

const char* answerKey(ControlAnswer::Kind kind) {
  for (const auto& entry : kAnswerKeys) {
    if (entry.kind == kind) return entry.key;
  }
  return "stdout";
}

}  // namespace

const char* ControlRequest::name(Command command) {
  switch (command) {
    case Command::send: return "send";
    case Command::sync: return "sync";
    case Command::status: return "status";
    case Command::retryRefused: return "retry-refused";
    case Command::show: return "show";
    case Command::foldersChanged: return "folders-changed";
    case Command::settingsChanged: return "settings-changed";
    case Command::events: return "events";
    case Command::verify: return "verify";
  }
  return "status";
}

std::optional<ControlRequest::Command> ControlRequest::commandNamed(std::string_view name) {
  for (const Command command : {Command::send, Command::sync, Command::status, Command::retryRefused, Command::show,
                                Command::foldersChanged, Command::settingsChanged, Command::events, Command::verify}) {
    if (name == ControlRequest::name(command)) return command;
  }
  return std::nullopt;
}

std::string ControlRequest::encode() const {
  Json names = Json::array();
  for (const auto& argument : arguments) names.push_back(jsonBytes(argument));
  Json object{{"command", name(command)},
              {"arguments", std::move(names)},
              {"directory", jsonBytes(directory)},
              {"json", json},
              {"progress", progress},
              {"verbosity", verbosityName(verbosity)},
              {"rehash", rehash},
              {"dryRun", dryRun}};
  if (timeout) object["timeout"] = *timeout;
  return object.dump() + "\n";
}

ControlRequest ControlRequest::parse(std::string_view line) {
  const Json object = parseObject(line, maxBytes, "the request");
  ControlRequest request;
  request.command = readCommand(object);
  request.arguments = readArguments(object);
  request.directory = readDirectory(object);
  request.json = readFlag(object, "json");
  request.progress = readFlag(object, "progress");
  request.verbosity = readVerbosity(object);
  request.rehash = readFlag(object, "rehash");
  request.dryRun = readFlag(object, "dryRun");
  request.timeout = readTimeout(object);
  return request;
}

std::string ControlAnswer::encode() const {
  const Json object{{answerKey(kind), kind == Kind::exit ? Json(status) : jsonBytes(text)}};
  return object.dump() + "\n";
}

ControlAnswer ControlAnswer::parse(std::string_view line) {
  const Json object = parseObject(line, maxBytes, "the answer");
  // Stricter than a request, where unknown keys are ignored: an extra key in an answer is refused.
  if (object.size() != 1) refuse(Reason::malformed, "an answer line holds exactly one of stdout, stderr, progress, exit");
  for (const auto& [kind, key] : kAnswerKeys) {
    const auto found = object.find(key);
    if (found == object.end()) continue;
    if (kind != Kind::exit) return ControlAnswer{kind, decodeBytes(*found, key), 0};
    // The range is tested on the JSON value, before get<int> could cut a huge number down. 255
    // passes; 256, -1 and 1.0 do not.
    if (!found->is_number_integer() || *found < 0 || *found > 255) {
      refuse(Reason::malformed, "the exit status is not a whole number from 0 to 255");
    }
    return exitWith(found->get<int>());
  }
  // Reached when the single key is none of the known ones.
  refuse(Reason::malformed, "an answer line holds exactly one of stdout, stderr, progress, exit");
}

}  // namespace quorvel
