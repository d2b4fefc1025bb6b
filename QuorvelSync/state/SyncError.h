#pragma once
// SyncError: the one error type the sync library raises, and Cancelled, which
// travels apart from it so that callers can tell a stopped pass from a failed one.
// Both are plain values, safe to copy between threads.

#include <exception>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace quorvel {

// Raised when the running task was cancelled. Never a SyncError and never
// reported as a failure.
class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

class SyncError : public std::exception {
 public:
  enum class Kind { rejected, transient, state, keyStore, signedOut, denied, expired };

  // The library service refused a request with an HTTP status.
  static SyncError rejected(int status, std::string message);
  // A failure expected to pass (network, timeout, server error, anything unmapped).
  // `retryAfter` is the wait in seconds the service asked for, when it named one.
  static SyncError transient(std::string text, std::optional<double> retryAfter = std::nullopt);
  // The local state file failed; `text` is the storage engine's message.
  static SyncError state(std::string text);
  // The store of device keys (the keyring or the key files) failed; `text` says how, for the log.
  static SyncError keyStore(std::string text);
  static SyncError signedOut();
  static SyncError denied();
  static SyncError expired();

  Kind kind() const { return kind_; }
  // The HTTP status of a `rejected` error, 0 for every other case.
  int status() const { return status_; }
  // The payload text: the service's message, the transient text, the engine's or the key store's message.
  const std::string& text() const { return text_; }
  // The service's own Retry-After of a transient failure, in seconds.
  std::optional<double> retryAfter() const { return retryAfter_; }

  // The user-readable form, used in logs and in the panel.
  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

  bool operator==(const SyncError& other) const {
    return kind_ == other.kind_ && status_ == other.status_ && text_ == other.text_;
  }

  // Turns an error raised below the library (transport, file system) into what
  // the library raises: a Cancelled when the request or the task was cancelled,
  // a SyncError as it stands, and `transient` with the error's text otherwise.
  static std::exception_ptr from(std::exception_ptr error, std::stop_token stop = {});
  [[noreturn]] static void raiseFrom(std::exception_ptr error, std::stop_token stop = {});

 private:
  SyncError(Kind kind, int status, std::string text);

  Kind kind_;
  int status_;
  std::string text_;
  std::string description_;
  std::optional<double> retryAfter_;
};

// An error of the HTTP transport below the library. `cancelled` is set when
// the transfer was aborted because its task was cancelled.
class TransportError : public std::runtime_error {
 public:
  TransportError(std::string description, bool cancelled)
      : std::runtime_error(std::move(description)), cancelled_(cancelled) {}
  bool cancelled() const { return cancelled_; }

 private:
  bool cancelled_;
};

// Throws Cancelled when `stop` has been requested: the check made before each unit of work.
void throwIfCancelled(const std::stop_token& stop);

}  // namespace quorvel
