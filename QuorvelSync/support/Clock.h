#pragma once
// Time as the library stores it: seconds since 1970-01-01 UTC, with the fraction kept.

#include <cstdint>
#include <string>

namespace quorvel {

double nowSeconds();
int64_t nowMilliseconds();
// A moment (seconds since 1970, the fraction dropped) in local time, written
// with strftime's `format`: the one way the library and its tools write dates.
std::string localTime(double seconds, const char* format);

}  // namespace quorvel
