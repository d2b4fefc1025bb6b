#pragma once
// Running the project's programs from a test: exit status and output.

#include <sys/types.h>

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

}  // namespace quorvel::test
