#pragma once
// NetworkSignal: what the sync loop wants from the network — a nudge when the
// network changes into a usable state, and the current conditions, so that
// sending can be held back on a metered (expensive) or low-data (constrained)
// connection. Linux has no low-data mode: PathMonitor never reports a
// constrained path.

#include <functional>
#include <optional>
#include <stop_token>

namespace quorvel {

enum class NetworkHold { expensive, constrained };

struct NetworkConditions {
  bool isExpensive = false;
  bool isConstrained = false;

  static NetworkConditions open() { return {}; }
  // constrained wins over expensive; none on a free network.
  std::optional<NetworkHold> hold() const {
    if (isConstrained) return NetworkHold::constrained;
    if (isExpensive) return NetworkHold::expensive;
    return std::nullopt;
  }
  bool operator==(const NetworkConditions&) const = default;
};

// How the loop words a hold: "constrained (Low Data Mode)" or "expensive (metered)".
inline const char* describe(NetworkHold hold) {
  return hold == NetworkHold::constrained ? "constrained (Low Data Mode)" : "expensive (metered)";
}

class NetworkSignal {
 public:
  virtual ~NetworkSignal() = default;
  // Begins watching; `onChange` may be called from any thread.
  virtual void start(std::function<void()> onChange) = 0;
  // Stops watching; no further calls of `onChange`.
  virtual void stop() = 0;
  // The current conditions; never fails.
  virtual NetworkConditions conditions(std::stop_token stop) { (void)stop; return NetworkConditions::open(); }
};

}  // namespace quorvel
