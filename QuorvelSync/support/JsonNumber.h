#pragma once
// Whole numbers in JSON read from outside (an answer of the service, a record
// in a state file someone else may have written), without a conversion that
// could overflow: the JSON library converts a floating-point value to an
// integer with a plain cast, which is undefined for 1e300.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace quorvel {

struct WholeNumber {
  int64_t value = 0;
  bool clamped = false;  // it lay beyond int64_t, and `value` is the nearest end of its range
};

// Integers as they are, floating-point values only when whole and finite;
// none for anything else (a fraction, an infinity, a text, a boolean).
std::optional<WholeNumber> wholeNumber(const nlohmann::json& value);

// The whole number `value` holds when it lies within int64_t; none otherwise.
std::optional<int64_t> exactWholeNumber(const nlohmann::json& value);

}  // namespace quorvel
