// The run lock between the processes that send from one state folder: each
// holder here is a process of its own, as the app and the daemon are.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "setup/RunLock.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using test::TempDir;

// A child process that takes the run lock of a state folder and keeps it
// until it is released, killed, or replaced by another program (exec).
class LockHolder {
 public:
  enum class Then { wait, runAnotherProgram };

  LockHolder(const std::string& stateDir, const std::string& who, Then then = Then::wait) {
    int ready[2];
    int release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      holdInChild(stateDir, who, then, ready[1], release[0]);
    }
    ::close(ready[1]);
    ::close(release[0]);
    ready_ = ready[0];
    release_ = release[1];
    char held = 0;
    held_ = readByte(ready_, &held) && held == 1;
  }

  ~LockHolder() {
    if (pid_ > 0) kill();
    ::close(ready_);
    ::close(release_);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  pid_t pid() const { return pid_; }
  bool held() const { return held_; }

  // Lets the child leave the scope of its RunLock and end normally.
  void release() {
    ::close(release_);
    release_ = -1;
    reap();
  }
  // Ends the child without a chance to clean up, as a crash or an OOM kill does.
  void kill() {
    ::kill(pid_, SIGKILL);
    reap();
  }
  // Waits until the child has replaced itself with another program; false
  // when that program did not start.
  bool waitForTheOtherProgram() {
    char byte = 0;
    return readByte(ready_, &byte);
  }

 private:
  [[noreturn]] static void holdInChild(const std::string& stateDir, const std::string& who, Then then, int ready,
                                       int release) {
    {
      RunLock lock(stateDir, who);
      const char held = lock.held() ? 1 : 0;
      if (::write(ready, &held, 1) != 1) ::_exit(1);
      if (then == Then::runAnotherProgram) runAnotherProgram(ready);
      char byte = 0;
      while (::read(release, &byte, 1) < 0 && errno == EINTR) {
      }
    }
    // _exit: the child must not run the test framework's exit handlers.
    ::_exit(0);
  }

  // The other program says it runs on the ready pipe: it can only do so once
  // exec has closed every descriptor marked close-on-exec.
  [[noreturn]] static void runAnotherProgram(int ready) {
    ::fcntl(ready, F_SETFD, 0);
    const std::string script = "printf r >&" + std::to_string(ready) + "; exec sleep 600";
    ::execlp("sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }

  static bool readByte(int fd, char* byte) {
    ssize_t count = 0;
    while ((count = ::read(fd, byte, 1)) < 0 && errno == EINTR) {
    }
    return count == 1;
  }

  void reap() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int ready_ = -1;
  int release_ = -1;
  bool held_ = false;
};

TEST(RunLock, WhileAnotherProcessHoldsItThisOneIsRefusedAndTheHolderNamed) {
  TempDir dir;
  LockHolder app(dir.path(), RunLock::appHolder);
  ASSERT_TRUE(app.held());

  const RunLock mine(dir.path(), RunLock::daemonHolder);
  EXPECT_FALSE(mine.held());
  const auto holder = RunLock::holder(dir.path());
  EXPECT_EQ(holder, (RunLock::Holder{app.pid(), "the Quorvel app"}));
  EXPECT_EQ(RunLock::describe(holder), "the Quorvel app (pid " + std::to_string(app.pid()) + ")");
}

// However the holder ends, the lock is free at once, and a name left in the
// file by one that was killed is never taken for a sender.
TEST(RunLock, IsFreeOnceItsHolderEndsHoweverItEnds) {
  const struct {
    const char* name;
    void (LockHolder::*end)();
  } endings[] = {
      {"released", &LockHolder::release},
      {"killed", &LockHolder::kill},
  };
  for (const auto& ending : endings) {
    TempDir dir;
    LockHolder daemon(dir.path(), RunLock::daemonHolder);
    ASSERT_TRUE(daemon.held()) << ending.name;
    (daemon.*ending.end)();

    EXPECT_EQ(RunLock::holder(dir.path()), std::nullopt) << ending.name;
    // The next holder's shorter name replaces the whole of the earlier one.
    const RunLock next(dir.path(), "app");
    EXPECT_TRUE(next.held()) << ending.name;
    EXPECT_EQ(RunLock::holder(dir.path()), (RunLock::Holder{::getpid(), "app"})) << ending.name;
  }
}

// A holder that hands its process over to another program (as a helper run in
// its place would) must not pass the lock on with it: the lock is not
// inherited across exec.
TEST(RunLock, AProgramRunInTheHoldersPlaceDoesNotKeepIt) {
  TempDir dir;
  LockHolder daemon(dir.path(), RunLock::daemonHolder, LockHolder::Then::runAnotherProgram);
  ASSERT_TRUE(daemon.held());
  ASSERT_TRUE(daemon.waitForTheOtherProgram());
  EXPECT_EQ(RunLock::holder(dir.path()), std::nullopt);
  EXPECT_TRUE(RunLock(dir.path(), "app").held());
}

// A holder whose name could not be written (or a version that wrote none) is
// still someone sending: it is named as well as it can be.
TEST(RunLock, AHolderWithoutANameIsStillAHolder) {
  TempDir dir;
  const int fd = ::open(RunLock::path(dir.path()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const auto holder = RunLock::holder(dir.path());
  ::close(fd);
  ASSERT_TRUE(holder.has_value());
  EXPECT_EQ(RunLock::describe(holder), "another Quorvel process");
}

TEST(RunLock, DescribesOnlyAHolderItKnowsFully) {
  const struct {
    std::optional<RunLock::Holder> holder;
    std::string described;
  } cases[] = {
      {std::nullopt, "another Quorvel process"},
      {RunLock::Holder{0, "the Quorvel app"}, "another Quorvel process"},
      {RunLock::Holder{1234, ""}, "another Quorvel process"},
      {RunLock::Holder{1234, "the quorvel-sync daemon"}, "the quorvel-sync daemon (pid 1234)"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunLock::describe(c.holder), c.described);
}

}  // namespace
}  // namespace quorvel
