#pragma once
// SyncError: the one error type the sync library raises. Callers decide on its
// kind and codes (the HTTP status of a refusal, the storage engine's result
// code of a state failure), never on its text, which is for people and logs.
// A plain value, safe to copy between threads. A cancelled task raises
// Cancelled (support/Cancelled.h) instead, never a SyncError.

#include <exception>
#include <optional>
#include <stop_token>
#include <string>

namespace quorvel {

class SyncError : public std::exception {
 public:
  enum class Kind { refused, refusedHere, transient, state, keyStore, signedOut, denied, expired };

  // What went wrong with the local state file, as the storage engine's result code tells it.
  enum class StateFailure {
    busy,     // another connection holds the file (SQLITE_BUSY, SQLITE_LOCKED)
    damaged,  // the file is not a sound database (SQLITE_CORRUPT, SQLITE_NOTADB)
    full,     // the disk has no room left (SQLITE_FULL)
    other,    // anything else, I/O errors included, and every error that is not a state error
  };

  // The library service (or storage) refused a request with an HTTP status.
  static SyncError refused(int status, std::string message);
  // Refused on this computer before anything was sent: an address the device
  // key may not travel to, a storage URL or upload plan that cannot be used.
  static SyncError refusedHere(std::string why);
  // A failure expected to pass (network, timeout, server error, anything unmapped).
  // `retryAfter` is the wait in seconds the service asked for, when it named one.
  static SyncError transient(std::string text, std::optional<double> retryAfter = std::nullopt);
  // A transient failure of the connection to a service: `words` say what
  // failed and what to do in the product's own words (they are the
  // description), `detail` is what the transport said (libcurl's or the TLS
  // library's message), shown only when asked for.
  static SyncError unreachable(std::string words, std::string detail);
  // The local state file failed; `text` is the storage engine's message and
  // `sqliteCode` its extended result code (0 for a failure of the file system
  // around the file rather than of the engine).
  static SyncError state(std::string text, int sqliteCode = 0);
  // The store of device keys (the keyring or the key files) failed; `text` says how, for the log.
  static SyncError keyStore(std::string text);
  static SyncError signedOut();
  static SyncError denied();
  static SyncError expired();

  Kind kind() const { return kind_; }
  // The HTTP status of a `refused` error, 0 for every other case.
  int status() const { return status_; }
  // The storage engine's extended result code of a `state` error, 0 when there is none.
  int sqliteCode() const { return sqliteCode_; }
  // The trouble a `state` error stands for, read from sqliteCode().
  StateFailure stateFailure() const;
  // The payload text: the service's message, the reason of a refusal here, the
  // transient text, the engine's or the key store's message.
  const std::string& text() const { return text_; }
  // The service's own Retry-After of a transient failure, in seconds.
  std::optional<double> retryAfter() const { return retryAfter_; }
  // What the layer below said of an `unreachable` failure; empty for every other.
  const std::string& detail() const { return detail_; }

  // The user-readable form, used in logs and in the panel.
  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

  bool operator==(const SyncError& other) const {
    return kind_ == other.kind_ && status_ == other.status_ && sqliteCode_ == other.sqliteCode_ &&
           text_ == other.text_;
  }

  // Turns an error raised below the library (the file system, the runtime)
  // into what the library raises: a Cancelled when the task was cancelled, a
  // SyncError as it stands, and `transient` with the error's text otherwise.
  static std::exception_ptr from(std::exception_ptr error, std::stop_token stop = {});
  [[noreturn]] static void raiseFrom(std::exception_ptr error, std::stop_token stop = {});

 private:
  SyncError(Kind kind, int status, std::string text);

  Kind kind_;
  int status_;
  int sqliteCode_ = 0;
  std::string text_;
  std::string description_;
  std::string detail_;
  std::optional<double> retryAfter_;
};

}  // namespace quorvel
