#include "Faults.h"

#include <algorithm>

namespace emulator {

void Faults::add(const std::string& route, Fault fault) {
  Lock hold(mutex_);
  faults_[route].push_back(std::move(fault));
}

void Faults::clear() {
  Lock hold(mutex_);
  faults_.clear();
}

std::optional<Fault> Faults::hit(const std::string& route) {
  Lock hold(mutex_);
  counts_[route] += 1;
  auto found = faults_.find(route);
  if (found == faults_.end() || found->second.empty()) return std::nullopt;
  Fault fault = found->second.front();
  if (--found->second.front().count <= 0) found->second.pop_front();
  return fault;
}

nlohmann::json Faults::counts() const {
  Lock hold(mutex_);
  return nlohmann::json(counts_);
}

void Faults::uploadStarted() {
  Lock hold(mutex_);
  ++uploading_;
  counts_["uploads at once"] = std::max(counts_["uploads at once"], uploading_);
}

void Faults::uploadEnded() {
  Lock hold(mutex_);
  --uploading_;
}

void Faults::received(int64_t bytes) {
  Lock hold(mutex_);
  counts_["bytes received"] += bytes;
}

void Faults::resetCounts() {
  Lock hold(mutex_);
  counts_.clear();
}

Fault faultFromJson(const nlohmann::json& j) {
  Fault fault;
  fault.status = j.value("status", 0);
  if (j.contains("body") && j["body"].is_string()) fault.body = j["body"].get<std::string>();
  if (j.contains("bodyHex") && j["bodyHex"].is_string()) {
    // Raw bytes, for bodies that are not UTF-8 and so cannot travel in JSON.
    const std::string hex = j["bodyHex"];
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    fault.body = bytes;
  }
  if (j.contains("headers")) fault.headers = j["headers"].get<std::map<std::string, std::string>>();
  fault.delayMs = j.value("delayMs", 0);
  fault.drop = j.value("drop", false);
  fault.dripMs = j.value("dripMs", 0);
  fault.count = j.value("count", 1);
  return fault;
}

}  // namespace emulator
