// Answers of the library service, as the client decodes them.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "service/WireRecords.h"

namespace {

// What decodes must encode again, and decode to the same record: a status the
// client does not know travels back as it came, never as a known one.
template <typename Record>
void decode(const nlohmann::json& json) {
  Record record;
  try {
    record = json.get<Record>();
  } catch (const nlohmann::json::exception&) {
    return;  // a malformed answer: the client reports it as such
  }
  const nlohmann::json again(record);
  (void)again.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (again.get<Record>() != record) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  decode<std::vector<quorvel::PrepareResult>>(json);
  decode<std::vector<quorvel::CompleteResult>>(json);
  decode<quorvel::Me>(json);
  decode<quorvel::DeviceStart>(json);
  decode<quorvel::DeviceClaim>(json);
  return 0;
}
