#pragma once
// A FUSE file system over a folder for a test, as a network share looks to
// this computer: `bindfs` shows `source` at `target`, and a file written
// into `source` gives no inotify event at `target`. Call it in a child with a
// private mount namespace (PrivateMounts), so that a failed test leaves no
// mount behind. Unmounted, and the bindfs process ended, when destroyed.

#include <sys/types.h>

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

}  // namespace quorvel::test
