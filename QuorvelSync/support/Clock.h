#pragma once
// Time as the library stores it: seconds since 1970-01-01 UTC, with the fraction kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

double nowSeconds();
int64_t nowMilliseconds();
// A moment (seconds since 1970, the fraction dropped) in local time, written
// with strftime's `format`: the one way the library and its tools write dates.
std::string localTime(double seconds, const char* format);

// A moment as scripts read it: UTC to the millisecond in ISO 8601's form,
// "2027-01-04T17:40:00.123Z". Moments before 1970 or after 9999 are written
// as the nearest end of that range.
std::string utcMoment(double seconds);
// The moment a text in utcMoment's form stands for, to the millisecond; none
// for any other text, a date that does not exist included.
std::optional<double> fromUtcMoment(std::string_view text);

}  // namespace quorvel
