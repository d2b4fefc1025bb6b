#pragma once
// A FUSE file system over a folder for a test, as a network share looks to
// this computer: `bindfs` shows `source` at `target`, and a file written
// into `source` gives no inotify event at `target`. Call it in a child with a
// private mount namespace (PrivateMounts), so that a failed test leaves no
// mount behind. Unmounted, and the bindfs process ended, when destroyed.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace quorvel::test {

// Moves the calling process into a mount namespace of its own, its mounts
// private; false when the system does not allow it.
bool enterPrivateMounts();

class FuseMount {
 public:
  // Mounts and waits (a few seconds at most) until the mount table shows it.
  FuseMount(const std::string& source, const std::string& target, const std::string& logFile);
  ~FuseMount();
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  // Whether it is mounted: false without bindfs or /dev/fuse.
  bool mounted() const { return mounted_; }

 private:
  std::string target_;
  pid_t pid_ = -1;
  bool mounted_ = false;
};

// What withShare returns when no share can be mounted here (no bindfs,
// /dev/fuse or mount namespace): the test is then skipped.
inline constexpr int kShareNotAllowed = 77;

// Runs `body` in a child with a private mount namespace, `source` shown at
// `share` through FUSE (both made when missing; bindfs logs to `logFile`).
// Returns the child's exit status (a step of `body` ends it with its number),
// or kShareNotAllowed.
int withShare(const std::string& source, const std::string& share, const std::string& logFile,
              const std::function<void()>& body, std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace quorvel::test
