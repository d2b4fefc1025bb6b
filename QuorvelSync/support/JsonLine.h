#pragma once
// One line of JSON from another process, read without trusting it: the
// object is built no deeper than the reader's own deepest line, so that a
// line of a million brackets is refused rather than built.

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace quorvel {

// The object `line` holds; none when it is not JSON, not an object, or
// nested deeper than `maxDepth` levels.
std::optional<nlohmann::json> jsonObjectLine(std::string_view line, int maxDepth);

}  // namespace quorvel
