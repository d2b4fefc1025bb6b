/*
 * Reads the system clock, which can jump when it is adjusted, and formats moments in local time.
 */
#include "support/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace quorvel {

double nowSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t nowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string localTime(double seconds, const char* format) {
  // Floor rounds down before 1970 too: -0.5 gives -1, where a bare cast gives 0.
  const auto time = static_cast<std::time_t>(std::floor(seconds));
  std::tm local{};
  localtime_r(&time, &local);
  char text[64];
  // A result too long for the buffer gives length 0, hence an empty string.
  const size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace quorvel
