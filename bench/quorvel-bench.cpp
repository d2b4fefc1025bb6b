// quorvel-bench: one library operation on prepared data, timed.
//   quorvel-bench hash FILE            hashes FILE
//   quorvel-bench scan FOLDER STATE    scans FOLDER into the state file STATE
// Prints the elapsed seconds of the operation alone.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "folders/MediaFiles.h"
#include "folders/Scanner.h"
#include "state/StateStore.h"

namespace {

template <typename Work>
double timed(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int usage() {
  std::cerr << "usage: quorvel-bench hash FILE | scan FOLDER STATE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  try {
    double seconds = 0;
    if (command == "hash" && argc == 3) {
      std::string digest;
      seconds = timed([&] { digest = quorvel::MediaFiles::sha256(argv[2]); });
      std::cerr << digest << "\n";
    } else if (command == "scan" && argc == 4) {
      // Opening the state file is part of a pass, so it is timed too.
      quorvel::ScanReport report;
      seconds = timed([&] {
        quorvel::StateStore store(argv[3]);
        store.addFolder(argv[2]);
        quorvel::Scanner scanner(store, 0);
        report = scanner.scan(argv[2], 100, [] {});
      });
      std::cerr << "files " << report.files << ", hashed " << report.hashed << "\n";
    } else {
      return usage();
    }
    std::printf("%.6f\n", seconds);
  } catch (const std::exception& error) {
    std::cerr << "quorvel-bench: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
