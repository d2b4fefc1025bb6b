#pragma once
// Time as the library stores it: seconds since 1970-01-01 UTC, with the fraction kept.

#include <cstdint>

namespace quorvel {

double nowSeconds();
int64_t nowMilliseconds();

}  // namespace quorvel
