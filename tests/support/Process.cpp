#include "support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "support/TempDir.h"

extern char** environ;

namespace quorvel::test {

namespace {

// The environment of a child: this process's, with the given variables replacing those of the same name.
std::vector<std::string> childEnvironment(const std::vector<std::string>& environment) {
  // Cuts at the first '=', so "A=b=c" has the name "A"; an entry without one is its own name.
  const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string inherited = *entry;
    const bool replaced = std::any_of(environment.begin(), environment.end(),
                                      [&](const std::string& given) { return name(given) == name(inherited); });
    if (!replaced) env.push_back(inherited);
  }
  env.insert(env.end(), environment.begin(), environment.end());
  return env;
}

// The result points into words, so that vector must outlive it and not be changed meanwhile. The
// closing null is what the exec calls need to find the end.
std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> result;
  for (auto& word : words) result.push_back(word.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

TerminalProcess::TerminalProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                 int columns) {
  std::vector<std::string> env = childEnvironment(environment);
  std::vector<std::string> args = argv;
  std::vector<char*> envp = pointers(env);
  std::vector<char*> argp = pointers(args);
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = static_cast<unsigned short>(columns);
  pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("cannot open a pseudo-terminal");
  if (pid_ == 0) {
    ::execve(argp[0], argp.data(), envp.data());
    ::_exit(127);
  }
}

TerminalProcess::~TerminalProcess() {
  if (ended_) return;
  ::kill(pid_, SIGTERM);
  finish();
}

bool TerminalProcess::readSome(std::chrono::milliseconds wait) {
  struct pollfd ready {terminal_, POLLIN, 0};
  const int polled = ::poll(&ready, 1, static_cast<int>(wait.count()));
  if (polled < 0) return errno == EINTR;
  if (polled == 0) return true;
  char buffer[4096];
  const ssize_t count = ::read(terminal_, buffer, sizeof buffer);
  if (count > 0) {
    output_.append(buffer, static_cast<size_t>(count));
    return true;
  }
  return count < 0 && errno == EINTR;  // EIO once the child has closed its side
}

bool TerminalProcess::readUntil(const std::function<bool(const std::string& output)>& done,
                                std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done(output_)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !readSome(left)) return done(output_);
  }
  return true;
}

ProcessResult TerminalProcess::finish() {
  ProcessResult result;
  if (!ended_) {
    while (readSome(std::chrono::milliseconds(1000))) {
    }
    ::close(terminal_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  result.status = status_;
  result.out = output_;
  return result;
}

ProcessResult runInTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                            int columns) {
  return TerminalProcess(argv, environment, columns).finish();
}

pid_t startProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& outFile, const std::string& errFile) {
  std::vector<std::string> env = childEnvironment(environment);
  std::vector<std::string> args = argv;
  std::vector<char*> envp = pointers(env);
  std::vector<char*> argp = pointers(args);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Truncating drops what an earlier run left in the file.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns the error number itself and doesn't search PATH, so argv[0] must be a path
  // to the program.
  const int rc = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

// Call it once per process, with the file names given to startProcess. The files are read only
// after the exit, when the process has written all its output.
ProcessResult waitProcess(pid_t pid, const std::string& outFile, const std::string& errFile) {
  int status = 0;
  waitpid(pid, &status, 0);
  ProcessResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(outFile);
  result.err = readFile(errFile);
  return result;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& workDir) {
  // The names are fixed, so runs that overlap need different work folders.
  const std::string out = workDir + "/process.out";
  const std::string err = workDir + "/process.err";
  return waitProcess(startProcess(argv, environment, out, err), out, err);
}

}  // namespace quorvel::test
