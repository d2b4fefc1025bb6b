#pragma once
// ControlRequest and ControlAnswer: what a command asks the process that
// sends from its state folder (see ControlServer), and the answer it gets
// back. Both travel over the control socket as lines of JSON, one object per
// line ending in "\n":
//
//   request   {"command":"send","arguments":["/home/u/a.jpg"],"directory":"/home/u",
//              "json":false,"progress":true,"verbosity":"normal","rehash":false,"dryRun":false,
//              "timeout":5}
//   answer    {"stdout":"text"}    text for the client's standard output
//             {"stderr":"text"}    text for its standard error
//             {"progress":"text"}  the progress line as it reads now ("" clears it)
//             {"exit":0}           the last line: the command's exit status
//
// File names on Linux are bytes, not always UTF-8, and JSON strings are
// UTF-8. Every byte string (arguments, the directory, answer texts) is
// therefore written as a JSON string when it is valid UTF-8 and otherwise as
// {"base64":"..."} (RFC 4648, with padding); a reader takes either form for
// any text, so a name crosses unchanged whatever its bytes.
//
// On input, a missing optional field takes its default, unknown keys are
// ignored (a newer client may send more), and everything else that is not as
// above is refused with a ControlMessageError: nothing is carried out.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A line that is not a request or an answer. Decided by its reason; the text
// says what was wrong, for the log and the user.
class ControlMessageError : public std::runtime_error {
 public:
  enum class Reason {
    malformed,         // not JSON, not an object, a field missing or of the wrong type, bad base64
    tooLong,           // a line over its size limit
    tooManyArguments,  // over ControlRequest::maxArguments
    unknownCommand,    // a command outside ControlRequest::Command
    nulByte,           // a NUL byte in an argument or the directory: no file name holds one
  };
  ControlMessageError(Reason reason, const std::string& text) : std::runtime_error(text), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

struct ControlRequest {
  // The commands another process may ask for; `show` brings up the app's
  // panel; `foldersChanged` says that the folder list was changed there,
  // `settingsChanged` that the settings file was; `events` follows the
  // sender's events until the client goes; `verify` checks the library
  // holds what the watched folders hold.
  enum class Command { send, sync, status, retryRefused, show, foldersChanged, settingsChanged, events, verify };
  enum class Verbosity { quiet, normal, verbose };

  // A request line holds at most this many bytes (the "\n" not counted), and
  // at most this many arguments. Sized for a `send` of a few thousand files
  // named by long absolute paths.
  static constexpr size_t maxBytes = 1024 * 1024;
  static constexpr size_t maxArguments = 10000;

  Command command = Command::status;
  // As the command line gave them, paths already made absolute by the client.
  std::vector<std::string> arguments;
  // The client's working folder, absolute.
  std::string directory;
  bool json = false;      // output for scripts (status --json)
  bool progress = false;  // the client's standard error is a terminal that shows a progress line
  Verbosity verbosity = Verbosity::normal;
  bool rehash = false;  // verify --rehash: every byte read again
  bool dryRun = false;  // verify --dry-run: nothing changed
  // status: the seconds the service may take to say who is connected
  // (above 0, at most maxTimeout); none: the sender's own limit. Left out of
  // the line when none.
  std::optional<double> timeout;
  static constexpr double maxTimeout = 3600;

  // The request as one line, "\n" included.
  std::string encode() const;
  // `line` without its "\n". Raises ControlMessageError, nothing else.
  static ControlRequest parse(std::string_view line);

  // "send", "sync", "status", "retry-refused", "show", "folders-changed", "settings-changed", "events", "verify".
  static const char* name(Command command);
  static std::optional<Command> commandNamed(std::string_view name);

  bool operator==(const ControlRequest&) const = default;
};

struct ControlAnswer {
  enum class Kind { out, err, progress, exit };

  // The exit statuses of quorvel-sync, which an answer ends with.
  static constexpr int success = 0;
  static constexpr int failure = 1;
  static constexpr int usage = 2;
  static constexpr int notConnected = 3;

  // An answer line holds at most this many bytes; the server cuts longer
  // output into several lines well below it.
  static constexpr size_t maxBytes = 1024 * 1024;

  Kind kind = Kind::out;
  std::string text;  // out, err, progress
  int status = 0;    // exit: 0 to 255

  static ControlAnswer out(std::string text) { return {Kind::out, std::move(text), 0}; }
  static ControlAnswer err(std::string text) { return {Kind::err, std::move(text), 0}; }
  static ControlAnswer progressLine(std::string text) { return {Kind::progress, std::move(text), 0}; }
  static ControlAnswer exitWith(int status) { return {Kind::exit, {}, status}; }

  // The answer as one line, "\n" included.
  std::string encode() const;
  // `line` without its "\n". Raises ControlMessageError, nothing else.
  static ControlAnswer parse(std::string_view line);

  bool operator==(const ControlAnswer&) const = default;
};

}  // namespace quorvel
