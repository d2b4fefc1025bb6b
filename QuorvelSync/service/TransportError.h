#pragma once
// TransportError: a failure of the HTTP transport below the library (no
// answer, an aborted transfer, a file that could not be read while sent).
// It never leaves the service layer: the client turns it into what the
// library raises.

#include <exception>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace quorvel {

class TransportError : public std::runtime_error {
 public:
  // `cancelled` is set when the transfer was aborted because its task was
  // cancelled; `detail` is the transport's own message when `description`
  // puts it in the product's words (a service that cannot be reached).
  TransportError(std::string description, bool cancelled, std::string detail = {})
      : std::runtime_error(std::move(description)), cancelled_(cancelled), detail_(std::move(detail)) {}
  bool cancelled() const { return cancelled_; }
  const std::string& detail() const { return detail_; }

  // What the library raises for `error`, raised while a request ran: Cancelled
  // when the transfer or the task was cancelled, SyncError::unreachable for a
  // TransportError with a detail, SyncError::transient with the transport's
  // text for any other, and what SyncError::from
  // makes of everything else.
  static std::exception_ptr toLibraryError(std::exception_ptr error, const std::stop_token& stop);

 private:
  bool cancelled_;
  std::string detail_;
};

}  // namespace quorvel
