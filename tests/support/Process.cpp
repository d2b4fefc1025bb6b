/*
 * Runs programs for tests in two ways: on a pseudo-terminal, with the output read as it comes, or
 * with output sent to files that are read after the exit. Both build the child's environment and
 * argument arrays the same way and report a signal as 128 plus its number. startProcess and
 * waitProcess are separate so that a test can act while the program runs; runProcess joins them.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <pty.h>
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

// The child's output and error streams are both the terminal, so everything lands in out and err
// stays empty.
ProcessResult runInTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                            int columns) {
  std::vector<std::string> env = childEnvironment(environment);
  std::vector<std::string> args = argv;
  // The arrays are built before the fork, leaving the child nothing to do but execve.
  std::vector<char*> envp = pointers(env);
  std::vector<char*> argp = pointers(args);
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = static_cast<unsigned short>(columns);
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("cannot open a pseudo-terminal");
  if (pid == 0) {
    ::execve(argp[0], argp.data(), envp.data());
    ::_exit(127);
  }
  ProcessResult result;
  char buffer[4096];
  for (;;) {
    // Reading comes before waiting: a child that fills the terminal's buffer would block and never
    // exit if nobody read it.
    const ssize_t count = ::read(terminal, buffer, sizeof buffer);
    if (count > 0) {
      result.out.append(buffer, static_cast<size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has closed its side
    }
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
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
