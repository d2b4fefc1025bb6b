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
  // A missing bus is logged once per process; with `noteFile`, once for as
  // long as that file exists (a command-line tool run again and again says it
  // once per state folder). The file goes when a hold works again.
  explicit ProcessActivityKeeper(LogFunction log = silentLog(), std::optional<std::string> noteFile = std::nullopt)
      : log_(std::move(log)), noteFile_(std::move(noteFile)) {}
  ActivityToken begin(const std::string& reason) override;
  void end(const ActivityToken& token) override;
  // Says now, rather than at the first hold, when there is no system bus:
  // for a tool whose log is hidden once its work has started.
  void checkBus();

 private:
  // Reports a missing system bus once; `why` is the bus library's message.
  void reportMissingBus(const std::string& why);
  // Logs `line` unless it was already said (in this process, or as noted in the file).
  void reportOnce(const std::string& line);

  LogFunction log_;
  std::optional<std::string> noteFile_;
  bool reported_ = false;
};

}  // namespace quorvel
