// Lines of the sender's events, as a follower (the app, `quorvel-sync events`)
// reads them from the process that sends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/SenderEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  quorvel::SenderEvent event;
  try {
    event = quorvel::SenderEvent::parse(line);
  } catch (const quorvel::SenderEventError&) {
    return 0;  // refused: the follower says so and reads the next line
  }
  // What parses is written as one line again, and reads back the same.
  const std::string again = event.json();
  if (again.find('\n') != std::string::npos) __builtin_trap();
  if (quorvel::SenderEvent::parse(again) != event) __builtin_trap();
  // The line for people holds no control character, whatever the sender wrote.
  for (const char c : event.text()) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
  }
  return 0;
}
