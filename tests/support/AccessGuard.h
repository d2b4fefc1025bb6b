#pragma once
// Makes permission bits count for the calling thread even when the tests run
// as root: drops the capabilities that override file access checks
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) from the thread's effective set, and
// restores them at the end. Threads started meanwhile inherit the reduced set.

namespace quorvel::test {

class AccessGuard {
 public:
  AccessGuard();
  ~AccessGuard();
  AccessGuard(const AccessGuard&) = delete;
  AccessGuard& operator=(const AccessGuard&) = delete;

 private:
  bool dropped_ = false;
  unsigned effective_[2] = {0, 0};
};

// Makes `path` unreadable (mode 0) for the rest of the test's life; the TempDir gives it back.
void denyAccess(const char* path);

}  // namespace quorvel::test
