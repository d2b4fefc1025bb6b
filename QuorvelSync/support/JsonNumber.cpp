#include "support/JsonNumber.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace quorvel {

std::optional<WholeNumber> wholeNumber(const nlohmann::json& value) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
  if (value.is_number_unsigned()) {
    const auto number = value.get<uint64_t>();
    if (number > static_cast<uint64_t>(kMost)) return WholeNumber{kMost, true};
    return WholeNumber{static_cast<int64_t>(number), false};
  }
  if (value.is_number_integer()) return WholeNumber{value.get<int64_t>(), false};
  if (!value.is_number_float()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
  // 2^63 is the first double past the range; -2^63 is its least member.
  if (number >= 0x1p63) return WholeNumber{kMost, true};
  if (number < -0x1p63) return WholeNumber{kLeast, true};
  return WholeNumber{static_cast<int64_t>(number), false};
}

std::optional<int64_t> exactWholeNumber(const nlohmann::json& value) {
  const auto number = wholeNumber(value);
  if (!number || number->clamped) return std::nullopt;
  return number->value;
}

}  // namespace quorvel
