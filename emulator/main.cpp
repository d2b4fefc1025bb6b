// quorvel-library-emulator: a local library service and object store.
//   quorvel-library-emulator --port N --data DIR [--auto-approve] [--part-bytes N]
//                            [--multipart-above N] [--url-ttl SECONDS] [--device-interval SECONDS]
// Prints the address it listens on as its first line, then serves until
// SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Emulator.h"

namespace {

// A signal handler gets only the signal's number, so the server is reached through this pointer.
// It is null until main has bound the server.
emulator::Emulator* running = nullptr;

void onSignal(int) {
  if (running) running->stop();
}

const char* kHelp =
    "usage: quorvel-library-emulator --port N --data DIR [--auto-approve] [--part-bytes N]\n"
    "       [--multipart-above N] [--url-ttl SECONDS] [--device-interval SECONDS]\n"
    "A local library service and object store for tests and the demo. Prints the\n"
    "address it listens on as its first line, then serves until SIGINT or SIGTERM.\n"
    "  --port N               the loopback port (0: a free one)\n"
    "  --data DIR             where the library and the stored bytes are kept\n"
    "  --auto-approve         approve every device login at once\n"
    "  --part-bytes N         the size of the parts of a multipart upload\n"
    "  --multipart-above N    files above N bytes are sent in parts\n"
    "  --url-ttl SECONDS      how long an upload address holds\n"
    "  --device-interval S    the polling interval a device login is told\n";

int usage(const std::string& problem) {
  std::cerr << "quorvel-library-emulator: " << problem << "\nTry 'quorvel-library-emulator --help'.\n";
  return 2;
}

// Takes digits only, so "-5", "+5" and "1K" are refused and value is left as it was. The limit of
// 18 digits keeps the largest, 999999999999999999, within int64_t, so stoll cannot throw.
bool number(const std::string& text, int64_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return false;
  value = std::stoll(text);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  emulator::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    int64_t value = 0;
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return 0;
    }
    if (arg == "--auto-approve") {
      // A flag without a value, so it is matched before the branches that look at the next
      // argument.
      options.autoApprove = true;
    } else if (arg == "--data" && hasValue) {
      options.dataDir = argv[++i];
    } else if (hasValue && number(argv[i + 1], value)) {
      ++i;
      // The range is checked before the cast to int. A value out of range fails its condition and
      // falls to the last else: "--port 65536" is reported as a bad option, as is "--part-bytes
      // 0".
      if (arg == "--port" && value <= 65535) options.port = static_cast<int>(value);
      else if (arg == "--part-bytes" && value > 0) options.partBytes = value;
      else if (arg == "--multipart-above") options.multipartAbove = value;
      else if (arg == "--url-ttl") options.urlTtl = value;
      else if (arg == "--device-interval") options.deviceInterval = value;
      else return usage("bad option " + arg);
    } else {
      // Reached by an unknown word, an option without its value, and a value that is not a number;
      // the message names the option, not the value.
      return usage("bad option " + arg);
    }
  }
  if (options.dataDir.empty()) return usage("--data DIR is needed");
  try {
    emulator::Emulator server(options);
    // endl flushes, so a program reading this through a pipe gets the address before serve blocks.
    std::cout << server.bind() << std::endl;
    // Set before the handlers are installed, so a signal they catch finds the server. One that
    // comes earlier has its usual effect and ends the process.
    running = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    server.serve();
  } catch (const std::exception& error) {
    // Exit status 1 means the server failed to start or run; 2 is kept for a bad command line.
    std::cerr << "quorvel-library-emulator: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
