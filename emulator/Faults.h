#pragma once
// Faults: what a test asked the emulator to do wrong on one route, and the
// count of requests per route. Thread-safe.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "ThreadSafety.h"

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
  void add(const std::string& route, Fault fault) EXCLUDES(mutex_);
  void clear() EXCLUDES(mutex_);
  // Counts one request on `route` and takes the fault that applies to it, if any.
  std::optional<Fault> hit(const std::string& route) EXCLUDES(mutex_);
  nlohmann::json counts() const EXCLUDES(mutex_);
  void resetCounts() EXCLUDES(mutex_);

  // Uploads being received at this moment; the most at once is counted as
  // "uploads at once" among the request counts.
  void uploadStarted() EXCLUDES(mutex_);
  void uploadEnded() EXCLUDES(mutex_);
  // Upload bytes that reached the emulator, whole uploads or not ("bytes received").
  void received(int64_t bytes) EXCLUDES(mutex_);

 private:
  mutable Mutex mutex_;
  std::map<std::string, std::deque<Fault>> faults_ GUARDED_BY(mutex_);
  std::map<std::string, int64_t> counts_ GUARDED_BY(mutex_);
  int64_t uploading_ GUARDED_BY(mutex_) = 0;
};

Fault faultFromJson(const nlohmann::json& j);

}  // namespace emulator
