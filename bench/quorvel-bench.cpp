// quorvel-bench: one library operation on prepared data, timed.
//   quorvel-bench hash FILE            hashes FILE
//   quorvel-bench scan FOLDER STATE    scans FOLDER into the state file STATE
// Prints the elapsed seconds of the operation alone.
//   quorvel-bench plan URL FOLDER      asks an auto-approving emulator for upload URLs
//                                      of every file in FOLDER; prints "path<TAB>url" lines
//   quorvel-bench fill FOLDER COUNT SIZE[,SIZE...] [PER_FOLDER]
//                                      writes COUNT files of distinct random bytes, their sizes
//                                      taking turns through the list, PER_FOLDER to a subfolder
//   quorvel-bench seed URL FOLDER      tells the emulator that its library already holds
//                                      every file below FOLDER
//   quorvel-bench written COMMAND [ARGUMENTS...]
//                                      runs COMMAND, its output to /dev/null, and prints the bytes it
//                                      wrote to storage and its peak resident memory in KiB, both from
//                                      the rusage wait4() gives of it; exits with its status
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>

#include <filesystem>
#include <vector>

#include "engine/SyncEngine.h"
#include "engine/UploadRecords.h"
#include "folders/MediaFiles.h"
#include "service/APIClient.h"
#include "service/HttpSession.h"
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
  std::cerr << "usage: quorvel-bench hash FILE | scan FOLDER STATE | plan URL FOLDER | fill FOLDER COUNT SIZES "
               "[PER_FOLDER] | seed URL FOLDER\n";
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
    for (const auto& candidate : batch) files.push_back(prepareFile(candidate));
    const auto results = api.prepare(libraryId, files, false);
    for (size_t i = 0; i < results.size() && i < batch.size(); ++i) {
      if (results[i].url) std::cout << batch[i].path << "\t" << *results[i].url << "\n";
    }
    batch.clear();
  };
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    batch.push_back(Candidate{MediaFiles::sha256(path), path, static_cast<int64_t>(entry.file_size()), 0, 0});
    if (batch.size() == BatchSender::batchFiles) offer();
  }
  if (!batch.empty()) offer();
}

// Files of distinct bytes, written fast: a bench needs gigabytes of them.
void fill(const std::string& folder, int64_t count, const std::vector<int64_t>& sizes, int64_t perFolder) {
  std::mt19937_64 random(20261216);
  std::vector<uint64_t> buffer;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t size = sizes[static_cast<size_t>(i) % sizes.size()];
    buffer.resize(static_cast<size_t>((size + 7) / 8));
    for (auto& word : buffer) word = random();
    const std::filesystem::path sub =
        perFolder > 0 ? std::filesystem::path(folder) / std::to_string(i / perFolder) : std::filesystem::path(folder);
    if (perFolder == 0 ? i == 0 : i % perFolder == 0) std::filesystem::create_directories(sub);
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%07lld.jpg", static_cast<long long>(i));
    std::FILE* out = std::fopen((sub / name).c_str(), "wb");
    if (!out || std::fwrite(buffer.data(), 1, static_cast<size_t>(size), out) != static_cast<size_t>(size) ||
        std::fclose(out) != 0) {
      throw std::runtime_error("cannot write " + (sub / name).string());
    }
  }
}

// Marks every file below a folder as already in the emulator's library.
void seed(const std::string& url, const std::string& folder) {
  using namespace quorvel;
  const auto session = HttpSession::shared();
  nlohmann::json items = nlohmann::json::array();
  const auto post = [&] {
    const auto response = session->perform(HttpRequest{"POST", url + "/admin/media", {"Content-Type: application/json"},
                                                       items.dump(), std::nullopt, nullptr, std::nullopt});
    if (response.status != 200) throw std::runtime_error("seeding answered HTTP " + std::to_string(response.status));
    items = nlohmann::json::array();
  };
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    items.push_back({{"sha256", MediaFiles::sha256(path)}, {"bytes", entry.file_size()},
                     {"name", entry.path().filename().string()}});
    if (items.size() == 5000) post();
  }
  if (!items.empty()) post();
}

std::vector<int64_t> sizesFrom(const std::string& list) {
  std::vector<int64_t> sizes;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = list.find(',', start);
    sizes.push_back(std::stoll(list.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return sizes;
}

// The bytes `command` writes to storage, all of its threads together, and its
// peak memory. Taken from what wait4() tells of the child, not from
// /proc/PID/io: quorvel-sync makes itself undumpable (it holds the device
// key), and the io file of such a process is only root's to read. ru_oublock
// counts the same block I/O accounting as write_bytes, in 512-byte units.
int written(char** command) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start a process");
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execvp(command[0], command);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  std::printf("%lld %ld\n", static_cast<long long>(usage.ru_oublock) * 512, usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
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
        scanner.setGroupSeconds(quorvel::Scanner::kGroupSeconds);  // as a sync's scans
        report = scanner.scan(argv[2], 100, [] {});
      });
      std::cerr << "files " << report.files << ", hashed " << report.hashed << "\n";
    } else if (command == "plan" && argc == 4) {
      plan(argv[2], argv[3]);
      return 0;
    } else if (command == "fill" && (argc == 5 || argc == 6)) {
      fill(argv[2], std::stoll(argv[3]), sizesFrom(argv[4]), argc == 6 ? std::stoll(argv[5]) : 0);
      return 0;
    } else if (command == "written") {
      return written(argv + 2);
    } else if (command == "seed" && argc == 4) {
      seed(argv[2], argv[3]);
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
