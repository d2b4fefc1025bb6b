#include "support/ByteCount.h"

#include <cstdio>

namespace quorvel {

std::string byteCount(int64_t bytes) {
  if (bytes == 1) return "1 byte";
  if (bytes < 1000 && bytes > -1000) return std::to_string(bytes) + " bytes";
  static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1000;
  int unit = 0;
  while ((value >= 999.5 || value <= -999.5) && unit < 5) {
    value /= 1000;
    ++unit;
  }
  // Whole kilobytes, one decimal for megabytes, two from gigabytes on.
  const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
  char text[32];
  std::snprintf(text, sizeof text, "%.*f %s", decimals, value, kUnits[unit]);
  return text;
}

}  // namespace quorvel
