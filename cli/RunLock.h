#pragma once
// RunLock: only one process at a time sends from one state folder (the app,
// `quorvel-sync run`, `sync` or `send`). An flock on "sync.lock" in the state
// folder, released when the process ends, however it ends.

#include <string>

namespace quorvel::cli {

class RunLock {
 public:
  explicit RunLock(const std::string& stateDir);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace quorvel::cli
