#pragma once
// UTF-8 checks for text that comes from outside: answer bodies, file names.

#include <string>
#include <string_view>

namespace quorvel::Utf8 {

bool isValid(std::string_view text);

// The first `count` characters (Unicode scalars) of valid UTF-8 text.
std::string prefix(std::string_view text, size_t count);

// `text` with every invalid byte sequence replaced by U+FFFD, so that it can
// be written into JSON (file names on Linux are bytes, not always UTF-8).
std::string makeValid(std::string_view text);

}  // namespace quorvel::Utf8
