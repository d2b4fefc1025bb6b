#include "support/ForkedChild.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "support/Eventually.h"

namespace quorvel::test {

int runInChild(const std::function<void()>& body, std::chrono::milliseconds limit) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    // _exit: the child must not run the test framework's exit handlers.
    try {
      body();
    } catch (...) {
      ::_exit(120);
    }
    ::_exit(0);
  }
  int status = 0;
  if (!eventually([&] { return ::waitpid(pid, &status, WNOHANG) != 0; },
                  std::chrono::duration_cast<std::chrono::milliseconds>(limit))) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quorvel::test
