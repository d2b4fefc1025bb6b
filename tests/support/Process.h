#pragma once
// Running the project's programs from a test: exit status and output.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::test {

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// Starts `argv` with `environment` added to this process's, its output sent to
// `outFile` and `errFile`; returns its pid.
pid_t startProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& outFile, const std::string& errFile);
// Waits for a started process and reads its output files.
ProcessResult waitProcess(pid_t pid, const std::string& outFile, const std::string& errFile);
// Starts and waits.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& workDir);

// Runs `argv` on a pseudo-terminal of `columns` columns, as from a user's
// terminal: both outputs land in `out`, as the terminal received them.
ProcessResult runInTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                            int columns = 200);

// A process on a pseudo-terminal whose output is read as it comes. One that
// is still running when this ends is sent SIGTERM and waited for.
class TerminalProcess {
 public:
  TerminalProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  int columns = 200);
  ~TerminalProcess();
  TerminalProcess(const TerminalProcess&) = delete;
  TerminalProcess& operator=(const TerminalProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Everything the terminal received so far.
  const std::string& output() const { return output_; }
  // Reads until `done(output())` holds, the process closes the terminal, or
  // `patience` has passed; whether `done` held.
  bool readUntil(const std::function<bool(const std::string& output)>& done, std::chrono::milliseconds patience);
  // Reads to the end and waits for the process: its status, and everything in `out`.
  ProcessResult finish();

 private:
  // Reads what is there within `wait`; false once the terminal is closed.
  bool readSome(std::chrono::milliseconds wait);

  pid_t pid_ = -1;
  int terminal_ = -1;
  std::string output_;
  bool ended_ = false;
  int status_ = -1;
};

}  // namespace quorvel::test
