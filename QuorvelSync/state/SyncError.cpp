#include "state/SyncError.h"

#include <sqlite3.h>

#include "support/Cancelled.h"

namespace quorvel {

namespace {

std::string describe(SyncError::Kind kind, int status, const std::string& text) {
  switch (kind) {
    case SyncError::Kind::refused:
      // Some services refuse without a word.
      if (text.empty()) return "refused (" + std::to_string(status) + ") without a reason";
      return "refused (" + std::to_string(status) + "): " + text;
    case SyncError::Kind::refusedHere:
      return "not sent: " + text;
    case SyncError::Kind::transient:
      return "temporary failure: " + text;
    case SyncError::Kind::state:
      return "local state: " + text;
    case SyncError::Kind::keyStore:
      return "device key store: " + text;
    case SyncError::Kind::signedOut:
      return "not connected (run `quorvel-sync login`)";
    case SyncError::Kind::denied:
      return "the connection was refused on the web";
    case SyncError::Kind::expired:
      return "the code expired before it was approved";
  }
  return "unknown error";
}

}  // namespace

// The description is made from the member text_, since the parameter has already been moved from;
// this relies on text_ being declared before description_.
SyncError::SyncError(Kind kind, int status, std::string text)
    : kind_(kind), status_(status), text_(std::move(text)), description_(describe(kind_, status_, text_)) {}

SyncError SyncError::refused(int status, std::string message) {
  return SyncError(Kind::refused, status, std::move(message));
}
SyncError SyncError::refusedHere(std::string why) { return SyncError(Kind::refusedHere, 0, std::move(why)); }
SyncError SyncError::transient(std::string text, std::optional<double> retryAfter) {
  SyncError error(Kind::transient, 0, std::move(text));
  error.retryAfter_ = retryAfter;
  return error;
}
SyncError SyncError::unreachable(std::string words, std::string detail) {
  SyncError error(Kind::transient, 0, std::move(words));
  error.description_ = error.text_;
  error.detail_ = std::move(detail);
  return error;
}
SyncError SyncError::state(std::string text, int sqliteCode) {
  SyncError error(Kind::state, 0, text.empty() ? std::string("unknown") : std::move(text));
  error.sqliteCode_ = sqliteCode;
  return error;
}
SyncError SyncError::keyStore(std::string text) {
  return SyncError(Kind::keyStore, 0, text.empty() ? std::string("unknown") : std::move(text));
}
SyncError SyncError::signedOut() { return SyncError(Kind::signedOut, 0, {}); }
SyncError SyncError::denied() { return SyncError(Kind::denied, 0, {}); }
SyncError SyncError::expired() { return SyncError(Kind::expired, 0, {}); }

SyncError::StateFailure SyncError::stateFailure() const {
  if (kind_ != Kind::state) return StateFailure::other;
  // Extended codes carry their primary code in the low byte.
  switch (sqliteCode_ & 0xff) {
    // SQLITE_BUSY_SNAPSHOT, 517, is 2 * 256 + 5, so it lands here as 5, SQLITE_BUSY.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StateFailure::busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return StateFailure::damaged;
    case SQLITE_FULL:
      return StateFailure::full;
    default:
      return StateFailure::other;
  }
}

std::exception_ptr SyncError::from(std::exception_ptr error, std::stop_token stop) {
  try {
    // Rethrowing is how the stored exception's type is found, so `error` must not be null.
    // Cancelled and SyncError are caught ahead of std::exception, their base, which would
    // otherwise turn them into transient errors.
    std::rethrow_exception(error);
  } catch (const Cancelled&) {
    return std::make_exception_ptr(Cancelled());
  } catch (const SyncError&) {
    // Already the library's own error: callers that raise a specific case keep it.
    return error;
  } catch (const std::exception& e) {
    // Once a stop is requested, a foreign error counts as the result of stopping; a SyncError is
    // kept even then.
    if (stop.stop_requested()) return std::make_exception_ptr(Cancelled());
    return std::make_exception_ptr(transient(e.what()));
  } catch (...) {
    if (stop.stop_requested()) return std::make_exception_ptr(Cancelled());
    return std::make_exception_ptr(transient("unknown error"));
  }
}

void SyncError::raiseFrom(std::exception_ptr error, std::stop_token stop) {
  std::rethrow_exception(from(std::move(error), std::move(stop)));
}

}  // namespace quorvel
