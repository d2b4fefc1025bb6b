#include "support/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace quorvel {

std::string lowercased(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
  return result;
}

std::string trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlank) - first + 1));
}

std::string lastComponent(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string counted(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string secondsText(double seconds) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

namespace {

void escapeBytes(std::string& result, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    result += "\\x";
    result += kHex[byte >> 4];
    result += kHex[byte & 0xF];
  }
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its
// code point, or 0 when it is not one (a stray byte, an overlong form, a surrogate).
size_t sequence(std::string_view text, char32_t& point) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  if (lead < 0x80) length = 1, point = lead;
  else if (lead >= 0xC2 && lead <= 0xDF) length = 2, point = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, point = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, point = lead & 0x07;
  else return 0;
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    point = (point << 6) | (byte(i) & 0x3F);
  }
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

// Characters that change what a terminal or a log viewer shows around them:
// controls (C0, DEL, C1) and the marks that reorder text (a name can hide its
// real extension behind a right-to-left override).
bool misleads(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x200E || point == 0x200F ||
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

// `text` with the pieces `escape` writes itself (it returns true) replaced by
// what it writes: each piece is a well-formed character (`valid`, its code
// point `point`) or a stray byte.
template <typename Escape>
std::string rewritten(std::string_view text, Escape escape) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    char32_t point = 0;
    const size_t length = sequence(text, point);
    const std::string_view piece = text.substr(0, length == 0 ? 1 : length);
    if (!escape(result, piece, length != 0, point)) result += piece;
    text.remove_prefix(piece.size());
  }
  return result;
}

}  // namespace

std::string printable(std::string_view text) {
  return rewritten(text, [](std::string& result, std::string_view piece, bool valid, char32_t point) {
    if (valid && !misleads(point)) return false;
    escapeBytes(result, piece);
    return true;
  });
}

std::string printableLines(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    result += printable(text.substr(start, end - start));
    if (end < text.size()) result += '\n';
    start = end + 1;
  }
  return result;
}

std::string printableJson(std::string_view json) {
  // Below 0x7F only the layout's line feeds and blanks are left unescaped: kept.
  return rewritten(json, [](std::string& result, std::string_view, bool valid, char32_t point) {
    if (!valid || point < 0x7F || !misleads(point)) return false;
    char escaped[12];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(point));
    result += escaped;
    return true;
  });
}

}  // namespace quorvel
