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

// A number of seconds as people read it, without the unit: "60", "1.5".
std::string secondsText(double seconds);

// `text` with control characters (line feeds, escapes, DEL, C1), the marks
// that reorder text (U+200E/F, U+202A–202E, U+2066–2069) and bytes that are
// not UTF-8 written as \xHH, so that a file name can never forge a log line,
// drive a terminal or hide its real extension.
std::string printable(std::string_view text);

// `text` made printable line by line, its line feeds kept: for whole lines
// on their way to a terminal. Text whose line feeds are not its own (a file
// name, a service's message) is made printable() where it enters a line.
std::string printableLines(std::string_view text);

// JSON as nlohmann::json writes it (valid UTF-8, the controls below 0x20
// escaped) with the other characters printable() escapes — DEL, C1 and the
// marks that reorder text — written \uXXXX: the same JSON, and printable.
std::string printableJson(std::string_view json);

}  // namespace quorvel
