// quorvel-sync: the headless command-line tool and daemon.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <stop_token>
#include <thread>

#include "Cli.h"
#include "service/ClientVersion.h"

namespace {

// SIGINT and SIGTERM stop the running command cleanly; a second one ends the process at once.
void watchSignals(std::stop_source& stop) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals, &stop] {
    int received = 0;
    while (sigwait(&signals, &received) == 0) {
      if (stop.stop_requested()) _exit(1);
      stop.request_stop();
    }
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel::cli;
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--state-dir" || arg == "--api") {
      if (i + 1 >= argc) {
        std::cerr << "quorvel-sync: option " << arg << " needs a value\n" << Cli::usageText();
        return usage;
      }
      (arg == "--state-dir" ? options.stateDir : options.api) = argv[++i];
    } else if (arg == "-q" || arg == "-v" || arg == "--verbose") {
      options.verbosity = arg == "-q" ? Verbosity::quiet : Verbosity::verbose;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << Cli::usageText();
      return success;
    } else if (arg == "--version") {
      std::cout << "quorvel-sync " << quorvel::SyncVersion::current().header() << "\n";
      return success;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "quorvel-sync: unknown option " << arg << "\n" << Cli::usageText();
      return usage;
    } else {
      break;
    }
  }
  if (i >= argc) {
    std::cerr << Cli::usageText();
    return usage;
  }
  options.command = argv[i++];
  for (; i < argc; ++i) options.arguments.emplace_back(argv[i]);

  static std::stop_source stop;
  watchSignals(stop);
  return Cli(options, stop.get_token()).run();
}
