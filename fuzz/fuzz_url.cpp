// Addresses from the service (verify pages, storage URLs) and from preferences.
#include <cstddef>
#include <cstdint>
#include <string>

#include "service/ProductionAPI.h"
#include "service/TokenStore.h"
#include "service/Url.h"
#include "service/WireRecords.h"

// Results are dropped, not compared: an input counts as a finding only when a call crashes, hangs,
// trips a sanitizer or lets an exception out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Only text that parses has an origin to ask for; the calls below take the raw text.
  if (const auto url = quorvel::Url::parse(text)) {
    (void)url->origin();
  }
  (void)quorvel::accountKey(text);
  (void)quorvel::ProductionAPI::sameServer(text, quorvel::ProductionAPI::current);
  (void)quorvel::DeviceStart{"d", "u", text, 5}.webOrigin();
  (void)quorvel::percentEncodeSegment(text);
  return 0;
}
