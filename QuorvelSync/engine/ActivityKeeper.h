#pragma once
// ActivityKeeper: keeps the computer from idle sleep while something is being
// sent. ProcessActivityKeeper holds a systemd-logind inhibitor lock
// ("sleep:idle", mode "block") over the system bus; the lock's file
// descriptor is the token's handle, and closing it ends the hold. Without a
// system bus (a container, a minimal NAS) the token has no handle and ending
// it does nothing.

#include <memory>
#include <optional>
#include <string>

#include "support/LogFunction.h"

namespace quorvel {

struct ActivityToken {
  std::optional<int> raw;  // the platform's handle, if there is one
};

class ActivityKeeper {
 public:
  virtual ~ActivityKeeper() = default;
  virtual ActivityToken begin(const std::string& reason) = 0;
  virtual void end(const ActivityToken& token) = 0;
};

class ProcessActivityKeeper : public ActivityKeeper {
 public:
  explicit ProcessActivityKeeper(LogFunction log = silentLog()) : log_(std::move(log)) {}
  ActivityToken begin(const std::string& reason) override;
  void end(const ActivityToken& token) override;

 private:
  LogFunction log_;
  bool reported_ = false;  // the missing bus is logged once
};

}  // namespace quorvel
