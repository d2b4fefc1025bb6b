#include "support/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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

namespace {

using Milliseconds = std::chrono::duration<int64_t, std::milli>;

// 9999-12-31T23:59:59.999Z, the last moment four digits of a year can write.
constexpr int64_t kLastMillisecond = 253'402'300'799'999;

// The number written at text[at, at + digits), when every one of them is a digit.
std::optional<unsigned> digitsAt(std::string_view text, size_t at, size_t digits) {
  unsigned value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

}  // namespace

std::string utcMoment(double seconds) {
  using namespace std::chrono;
  const double rounded = std::isnan(seconds) ? 0 : std::round(seconds * 1000);
  const Milliseconds moment{static_cast<int64_t>(std::clamp(rounded, 0.0, static_cast<double>(kLastMillisecond)))};
  const sys_days day = floor<days>(sys_time<Milliseconds>(moment));
  const year_month_day date{day};
  const hh_mm_ss<Milliseconds> time{moment - day.time_since_epoch()};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

std::optional<double> fromUtcMoment(std::string_view text) {
  using namespace std::chrono;
  constexpr std::string_view kForm = "0000-00-00T00:00:00.000Z";
  if (text.size() != kForm.size()) return std::nullopt;
  for (size_t i = 0; i < kForm.size(); ++i) {
    if (kForm[i] != '0' && text[i] != kForm[i]) return std::nullopt;
  }
  const auto yearNumber = digitsAt(text, 0, 4), monthNumber = digitsAt(text, 5, 2), dayNumber = digitsAt(text, 8, 2);
  const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
  const auto millisecond = digitsAt(text, 20, 3);
  if (!yearNumber || !monthNumber || !dayNumber || !hour || !minute || !second || !millisecond) return std::nullopt;
  const year_month_day date{year(static_cast<int>(*yearNumber)), month(*monthNumber), day(*dayNumber)};
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  const Milliseconds moment = sys_days(date).time_since_epoch() + hours(*hour) + minutes(*minute) +
                              std::chrono::seconds(*second) + Milliseconds(*millisecond);
  if (moment.count() < 0) return std::nullopt;
  return static_cast<double>(moment.count()) / 1000;
}

}  // namespace quorvel
