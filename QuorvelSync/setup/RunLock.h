#pragma once
// RunLock: only one process at a time sends from one state folder (the app,
// `quorvel-sync run`, `sync` or `send`). An flock on "sync.lock" in the state
// folder, released when the process ends, however it ends. The holder writes
// who it is into the file (its pid and a short description such as "the
// Quorvel app"), so that the others can say who is sending.

#include <optional>
#include <string>
#include <sys/types.h>

namespace quorvel {

class RunLock {
 public:
  struct Holder {
    pid_t pid = 0;
    std::string who;  // "the Quorvel app", "the quorvel-sync daemon", ...
    bool operator==(const Holder&) const = default;
  };

  // How the app and the daemon name themselves as holders.
  static constexpr const char* appHolder = "the Quorvel app";
  static constexpr const char* daemonHolder = "the quorvel-sync daemon";

  // Tries once, without waiting.
  RunLock(const std::string& stateDir, const std::string& who);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  bool held() const { return fd_ >= 0; }

  // Who holds the lock of that folder now, if anyone (read from the file).
  static std::optional<Holder> holder(const std::string& stateDir);
  // "the Quorvel app (pid 1234)", or "another Quorvel process" when unknown.
  static std::string describe(const std::optional<Holder>& holder);

  static std::string path(const std::string& stateDir) { return stateDir + "/sync.lock"; }

 private:
  int fd_ = -1;
};

}  // namespace quorvel
