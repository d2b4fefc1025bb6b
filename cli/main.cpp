// quorvel-sync: the headless command-line tool and daemon.
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <stop_token>
#include <thread>
#include <vector>

#include "Cli.h"
#include "ConsoleOutput.h"
#include "service/ClientVersion.h"
#include "support/Text.h"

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
  const std::vector<std::string> words(argv + 1, argv + argc);
  // The global options before the command are the command's to read (they
  // may follow it too); only --help and --version end here.
  size_t at = 0;
  for (; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (word == "--state-dir" || word == "--api") {
      if (at + 1 >= words.size()) {
        printErr("quorvel-sync: option " + word + " needs a value\nTry 'quorvel-sync --help'.\n");
        return usage;
      }
      ++at;
    } else if (word == "-h" || word == "--help") {
      printOut(Cli::usageText());
      return success;
    } else if (word == "--version") {
      printOut("quorvel-sync " + quorvel::SyncVersion::current().header() + "\n");
      return success;
    } else if (word.starts_with("--state-dir=") || word.starts_with("--api=") || word == "-q" || word == "-v" ||
               word == "--verbose") {
      continue;
    } else if (!word.empty() && word[0] == '-') {
      printErr("quorvel-sync: unknown option " + quorvel::printable(word) + "\nTry 'quorvel-sync --help'.\n");
      return usage;
    } else {
      break;
    }
  }
  if (at >= words.size()) {
    printErr("quorvel-sync: no command given\nTry 'quorvel-sync --help'.\n");
    return usage;
  }
  Options options;
  options.command = words[at];
  options.arguments.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(at));
  options.arguments.insert(options.arguments.end(), words.begin() + static_cast<std::ptrdiff_t>(at) + 1, words.end());

  return Cli(options, stop.get_token()).run();
}
