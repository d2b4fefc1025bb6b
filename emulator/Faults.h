#pragma once
// Faults: what a test asked the emulator to do wrong on one route, and the
// count of requests per route. Thread-safe.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace emulator {

struct Fault {
  int status = 0;                            // answer with this status (0: answer normally after the delay)
  std::optional<std::string> body;           // the body of that answer ("body", or "bodyHex" for raw bytes)
  std::map<std::string, std::string> headers;
  int delayMs = 0;                           // wait before answering (a stall past the client's limit)
  bool drop = false;                         // cut the connection in the middle of the answer
  int dripMs = 0;                            // send the body a byte at a time, one chunk every dripMs
                                             // (a service that trickles, never idle for long)
  int count = 1;                             // how many requests it applies to
};

class Faults {
 public:
  // Adds a fault for `route` (applied after those already queued).
  void add(const std::string& route, Fault fault);
  void clear();
  // Counts one request on `route` and takes the fault that applies to it, if any.
  std::optional<Fault> hit(const std::string& route);
  nlohmann::json counts() const;
  void resetCounts();

  // Uploads being received at this moment; the most at once is counted as
  // "uploads at once" among the request counts.
  void uploadStarted();
  void uploadEnded();
  // Upload bytes that reached the emulator, whole uploads or not ("bytes received").
  void received(int64_t bytes);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<Fault>> faults_;  // guarded by mutex_
  std::map<std::string, int64_t> counts_;            // guarded by mutex_
  int64_t uploading_ = 0;                               // guarded by mutex_
};

Fault faultFromJson(const nlohmann::json& j);

}  // namespace emulator
