#include "support/JsonLine.h"

namespace quorvel {

std::optional<nlohmann::json> jsonObjectLine(std::string_view line, int maxDepth) {
  using Json = nlohmann::json;
  bool tooDeep = false;
  const Json::parser_callback_t keepShallow = [&tooDeep, maxDepth](int depth, Json::parse_event_t, Json&) {
    if (depth <= maxDepth) return true;
    tooDeep = true;
    return false;
  };
  Json value = Json::parse(line.begin(), line.end(), keepShallow, false);
  if (value.is_discarded() || tooDeep || !value.is_object()) return std::nullopt;
  return value;
}

}  // namespace quorvel
