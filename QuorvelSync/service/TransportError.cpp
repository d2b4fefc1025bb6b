#include "service/TransportError.h"

#include "state/SyncError.h"
#include "support/Cancelled.h"

namespace quorvel {

std::exception_ptr TransportError::toLibraryError(std::exception_ptr error, const std::stop_token& stop) {
  try {
    std::rethrow_exception(error);
  } catch (const TransportError& transport) {
    if (transport.cancelled() || stop.stop_requested()) return std::make_exception_ptr(Cancelled());
    if (!transport.detail().empty()) {
      return std::make_exception_ptr(SyncError::unreachable(transport.what(), transport.detail()));
    }
    return std::make_exception_ptr(SyncError::transient(transport.what()));
  } catch (...) {
    return SyncError::from(std::current_exception(), stop);
  }
}

}  // namespace quorvel
