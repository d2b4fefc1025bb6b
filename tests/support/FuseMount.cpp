#include "support/FuseMount.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "folders/FileSystemKind.h"
#include "support/Eventually.h"
#include "support/ForkedChild.h"
#include "support/Process.h"

namespace quorvel::test {

bool enterPrivateMounts() {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

FuseMount::FuseMount(const std::string& source, const std::string& target, const std::string& logFile)
    : target_(target) {
  if (::access("/usr/bin/bindfs", X_OK) != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) return;
  // In the foreground, so that it is this test's own process to end.
  pid_ = startProcess({"/usr/bin/bindfs", "-f", source, target}, {}, logFile, logFile);
  eventually(
      [&] {
        mounted_ = FileSystemKind::of(target).type().starts_with("fuse");
        if (!mounted_ && ::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;  // bindfs gave up
        return mounted_ || pid_ < 0;
      },
      std::chrono::seconds(10));
}

FuseMount::~FuseMount() {
  if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
  if (pid_ <= 0) return;
  // Unmounted, bindfs ends by itself; told to, in case it hangs.
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

int withShare(const std::string& source, const std::string& share, const std::string& logFile,
              const std::function<void()>& body, std::chrono::milliseconds limit) {
  std::filesystem::create_directories(source);
  std::filesystem::create_directories(share);
  return runInChild(
      [&] {
        if (!enterPrivateMounts()) ::_exit(kShareNotAllowed);
        FuseMount mount(source, share, logFile);
        if (!mount.mounted()) ::_exit(kShareNotAllowed);
        body();
      },
      limit);
}

}  // namespace quorvel::test
