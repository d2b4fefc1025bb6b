// Request lines from other processes of the user, as the control socket reads
// them, and the answer lines a client reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/ControlMessage.h"

namespace {

std::string_view withoutNewline(const std::string& line) {
  // One message is one line, whatever bytes it carries.
  if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) __builtin_trap();
  return std::string_view(line).substr(0, line.size() - 1);
}

template <typename Message>
void parse(std::string_view line) {
  try {
    const Message message = Message::parse(line);
    // What parses crosses again unchanged.
    if (Message::parse(withoutNewline(message.encode())) != message) __builtin_trap();
  } catch (const quorvel::ControlMessageError&) {
    // refused, and nothing carried out: the client is told why
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  parse<quorvel::ControlRequest>(line);
  parse<quorvel::ControlAnswer>(line);
  return 0;
}
