#pragma once
// Byte strings in JSON. File names on Linux are bytes, not always UTF-8, and
// JSON strings are UTF-8: a byte string is written as a JSON string when it is
// valid UTF-8 and otherwise as {"base64":"..."} (RFC 4648, with padding), and
// a reader takes either form, so a name crosses unchanged whatever its bytes.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

nlohmann::json jsonBytes(std::string_view bytes);

// The bytes `value` holds in either form; none when it is neither (or its
// base64 is not the one form jsonBytes writes).
std::optional<std::string> bytesFromJson(const nlohmann::json& value);

}  // namespace quorvel
