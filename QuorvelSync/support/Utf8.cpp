/*
 * Decodes UTF-8 one sequence at a time. The three public functions walk the text with
 * sequenceLength and differ in what they do with its 0: isValid stops, prefix counts one byte as a
 * character, makeValid replaces that byte.
 */
#include "support/Utf8.h"

namespace quorvel::Utf8 {

namespace {

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when it is invalid.
size_t sequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // The smallest value that needs this length: C0 80 decodes to 0, below the two-byte minimum
  // 0x80, and is refused as overlong.
  unsigned minimum = 0;
  unsigned value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool isValid(std::string_view text) {
  while (!text.empty()) {
    const size_t length = sequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string prefix(std::string_view text, size_t count) {
  size_t end = 0;
  for (size_t taken = 0; taken < count && end < text.size(); ++taken) {
    const size_t length = sequenceLength(text.substr(end));
    // Stepping one byte over invalid input keeps the loop moving.
    end += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, end));
}

std::string makeValid(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const size_t length = sequenceLength(text);
    if (length == 0) {
      // U+FFFD in UTF-8, one for each byte dropped: a cut-off E2 82 gives two of them.
      result += "\xEF\xBF\xBD";
      text.remove_prefix(1);
    } else {
      result.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return result;
}

}  // namespace quorvel::Utf8
