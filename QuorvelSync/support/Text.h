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

// The count and its noun, singular or plural: "1 file", "2 files".
std::string counted(long long count, const char* one, const char* many);

// `text` with control characters (line feeds, escapes, DEL, C1), the marks
// that reorder text (U+200E/F, U+202A–202E, U+2066–2069) and bytes that are
// not UTF-8 written as \xHH, so that a file name can never forge a log line,
// drive a terminal or hide its real extension.
std::string printable(std::string_view text);

}  // namespace quorvel
