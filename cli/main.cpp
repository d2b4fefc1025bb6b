// quorvel-sync: the headless command-line tool and daemon.
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <stop_token>
#include <thread>

#include "Cli.h"
#include "CommandLine.h"
#include "ConsoleOutput.h"
#include "service/ClientVersion.h"

namespace {

// SIGINT, SIGTERM and SIGHUP stop the running command cleanly, however many
// come: a supervisor that sends SIGTERM again while the daemon stops, or a
// terminal that hangs up after a Ctrl-C, must not cut the stop short (the
// control socket left behind, the state not closed). Ctrl-\ (SIGQUIT) still
// ends a process at once.
void watchSignals(std::stop_source& stop) {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  // Blocked before any other thread is made, so that every thread inherits the mask.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals, &stop] {
    for (int received = 0; sigwait(&signals, &received) == 0;) stop.request_stop();
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel::cli;
  // The device key lives in this process's memory: no core dump may write it
  // to disk, and no other process of the user may read it through /proc or
  // ptrace. Said before anything reads the key.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  // A pass's short-lived threads (the readers of each list, the offers, the
  // writes of answers) would each keep freed memory in an arena of its own:
  // two arenas for all of them take 2-3 MiB off a first sync of a million
  // files, which otherwise peaked above 64 MiB.
  mallopt(M_ARENA_MAX, 2);
  static std::stop_source stop;
  watchSignals(stop);
  const CommandLine line = CommandLine::read({argv + 1, argv + argc});
  switch (line.ask) {
    case CommandLine::Ask::help:
      printOut(Cli::usageText());
      return success;
    case CommandLine::Ask::version:
      printOut("quorvel-sync " + quorvel::SyncVersion::current().header() + "\n");
      return success;
    case CommandLine::Ask::command:
      break;
  }
  if (!line.error.empty()) {
    printErr("quorvel-sync: " + line.error + "\nTry 'quorvel-sync --help'.\n");
    return usage;
  }
  return Cli(line.options, stop.get_token()).run();
}
