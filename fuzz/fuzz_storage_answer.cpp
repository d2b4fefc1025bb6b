// Bodies of answers read as text: storage errors, refusal messages, file
// names; and a busy service's Retry-After (seconds or an HTTP date).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/UploadRecords.h"
#include "service/APIClient.h"
#include "state/SyncError.h"
#include "support/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  quorvel::HttpResponse response;
  response.body = body;
  response.headers["retry-after"] = body;
  for (const long status : {400 + static_cast<long>(size % 200), 429L, 503L}) {
    response.status = status;
    try {
      quorvel::APIClient::checkStorage(response);
    } catch (const quorvel::SyncError&) {
    }
    try {
      quorvel::APIClient::check(response);
    } catch (const quorvel::SyncError&) {
    }
  }
  const std::string valid = quorvel::Utf8::makeValid(body);
  if (!quorvel::Utf8::isValid(valid)) __builtin_trap();
  (void)quorvel::Utf8::prefix(body, 300);
  // A file name from a walk, offered to the library.
  const quorvel::PrepareFile file =
      quorvel::prepareFile(quorvel::Candidate{std::string(64, 'a'), "/p/" + body, 1, 0, 0});
  (void)nlohmann::json(file).dump();
  return 0;
}
