// Version headers and build keys.
#include <cstddef>
#include <cstdint>
#include <string>

#include "service/ClientVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto version = quorvel::ClientVersion::fromHeader(text)) {
    // What parses comes back the same way.
    if (quorvel::ClientVersion::fromHeader(version->header()) != version) __builtin_trap();
  }
  (void)quorvel::ClientVersion::clean(text);
  return 0;
}
