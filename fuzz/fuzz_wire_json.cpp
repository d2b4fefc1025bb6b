// Answers of the library service, as the client decodes them.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "service/WireRecords.h"

namespace {

template <typename Record>
void decode(const nlohmann::json& json) {
  try {
    const Record record = json.get<Record>();
    // What decodes must encode again.
    (void)nlohmann::json(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const nlohmann::json::exception&) {
    // a malformed answer: the client reports it as such
  }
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
