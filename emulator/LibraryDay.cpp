/*
 * Turns dates and media records into calendar days and back into readable text. For a record,
 * timeOf picks the time and `of` converts it to a local date in the form that parse accepts for
 * ordinary four-digit years. Comparing these strings is enough to group items by day. A parsed
 * date can go on to name, which needs a valid one.
 */
#include "LibraryDay.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace emulator::LibraryDay {

namespace {

// Reads without a bounds check, so the caller must first make sure that the text reaches from +
// count.
bool digitsAt(const std::string& text, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<std::chrono::year_month_day> parse(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!digitsAt(text, 0, 4) || !digitsAt(text, 5, 2) || !digitsAt(text, 8, 2)) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year{std::stoi(text.substr(0, 4))},
                                        std::chrono::month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
                                        std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
  if (!day.ok()) return std::nullopt;  // 2023-02-29, 2023-13-01, 2023-04-31
  return day;
}

double timeOf(const nlohmann::json& media) {
  const auto lastModified = media.value("lastModified", int64_t{0});
  // Whole seconds rounded down, as the app does with the file's time.
  if (lastModified != 0) return std::floor(static_cast<double>(lastModified) / 1000);
  return media.value("storedAt", 0.0);
}

std::string of(const nlohmann::json& media) {
  const double time = timeOf(media);
  // Beyond a few hundred million years the calendar of struct tm ends.
  if (!std::isfinite(time) || std::fabs(time) > 1e16) return "";
  const auto seconds = static_cast<std::time_t>(std::floor(time));
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return "";
  char text[32];
  // struct tm counts years from 1900 and months from 0, so 123 and 4 stand for May 2023.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

std::string name(const std::chrono::year_month_day& day) {
  static constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  const std::chrono::weekday weekday{std::chrono::sys_days{day}};
  // c_encoding gives 0 for Sunday, matching the table, while months start at 1 and need the shift.
  return std::string(kWeekdays[weekday.c_encoding()]) + " " + std::to_string(static_cast<unsigned>(day.day())) + " " +
         kMonths[static_cast<unsigned>(day.month()) - 1] + " " + std::to_string(static_cast<int>(day.year()));
}

}  // namespace emulator::LibraryDay
