#pragma once
// Small text helpers shared across the library.

#include <string>
#include <string_view>

namespace quorvel {

// ASCII letters in lower case; other bytes unchanged.
std::string lowercased(std::string_view text);

// `text` without blanks, tabs and line ends at either end.
std::string trimmed(std::string_view text);

// The last component of a path: what follows the last "/".
std::string lastComponent(std::string_view path);

}  // namespace quorvel
