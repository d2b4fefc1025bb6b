// quorvel-bench: one library operation on prepared data, timed.
//   quorvel-bench hash FILE            hashes FILE
//   quorvel-bench scan FOLDER STATE    scans FOLDER into the state file STATE
// Prints the elapsed seconds of the operation alone.
//   quorvel-bench plan URL FOLDER      asks an auto-approving emulator for upload URLs
//                                      of every file in FOLDER; prints "path<TAB>url" lines
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include <filesystem>
#include <vector>

#include "engine/SyncEngine.h"
#include "folders/MediaFiles.h"
#include "service/APIClient.h"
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
  std::cerr << "usage: quorvel-bench hash FILE | scan FOLDER STATE | plan URL FOLDER\n";
  return 2;
}

// Upload URLs for every file of a folder, so that a plain HTTP tool can send the same bytes.
void plan(const std::string& url, const std::string& folder) {
  using namespace quorvel;
  APIClient api(url, std::nullopt, HttpSession::shared(), ClientVersion("0", "0"));
  const DeviceStart start = api.startDevice("bench");
  api.token = api.pollDevice(start.deviceCode).token;
  const std::string libraryId = api.me().libraryId;
  std::vector<Candidate> batch;
  const auto offer = [&] {
    std::vector<PrepareFile> files;
    for (const auto& candidate : batch) files.push_back(SyncEngine::prepareFile(candidate));
    const auto results = api.prepare(libraryId, files, false);
    for (size_t i = 0; i < results.size() && i < batch.size(); ++i) {
      if (results[i].url) std::cout << batch[i].path << "\t" << *results[i].url << "\n";
    }
    batch.clear();
  };
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    batch.push_back(Candidate{MediaFiles::sha256(path), path, static_cast<int64_t>(entry.file_size()), 0, 0});
    if (batch.size() == SyncEngine::batchFiles) offer();
  }
  if (!batch.empty()) offer();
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
    } else if (command == "plan" && argc == 4) {
      plan(argv[2], argv[3]);
      return 0;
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
