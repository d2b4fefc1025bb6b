#include "setup/SettingsFile.h"

#include <cerrno>
#include <sstream>
#include <system_error>

#include "support/Ownership.h"
#include "support/RegularFile.h"
#include "support/Text.h"

namespace quorvel {

namespace {

// QSettings' files hold a few preferences: anything far larger is not one.
constexpr size_t kLargestFile = 4 * 1024 * 1024;

void appendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// QSettings writes characters it cannot keep as \x followed by hex digits (as
// many as follow: it escapes a hex digit right after one) and reads octal too.
size_t readEscape(std::string_view raw, size_t i, std::string& out) {
  const char c = raw[i];
  static constexpr std::string_view simple = "abfnrtv\"'\\?";
  static constexpr std::string_view meaning = "\a\b\f\n\r\t\v\"'\\?";
  if (const auto at = simple.find(c); at != std::string_view::npos) {
    out += meaning[at];
    return i + 1;
  }
  if (c == 'x') {
    uint32_t code = 0;
    size_t j = i + 1;
    while (j < raw.size() && hexDigit(raw[j]) >= 0) code = code * 16 + static_cast<uint32_t>(hexDigit(raw[j++]));
    appendUtf8(out, code > 0x10FFFF ? 0xFFFD : code);
    return j;
  }
  if (c >= '0' && c <= '7') {
    uint32_t code = 0;
    size_t j = i;
    while (j < raw.size() && raw[j] >= '0' && raw[j] <= '7') code = code * 8 + static_cast<uint32_t>(raw[j++] - '0');
    appendUtf8(out, code > 0x10FFFF ? 0xFFFD : code);
    return j;
  }
  out += c;  // an unknown escape stands for the character itself
  return i + 1;
}

// Splits a raw value into its strings: quotes and escapes resolved, blanks
// around unquoted parts dropped, unquoted commas separating the items.
std::vector<std::string> unescapedItems(std::string_view raw) {
  std::vector<std::string> items;
  std::string current;
  std::string pendingBlanks;  // blanks inside an unquoted part, kept only if more text follows
  bool inQuotes = false;
  bool started = false;
  for (size_t i = 0; i < raw.size();) {
    const char c = raw[i];
    if (c == '"') {
      inQuotes = !inQuotes;
      if (inQuotes) current += pendingBlanks;
      pendingBlanks.clear();
      started = true;
      ++i;
    } else if (c == '\\' && i + 1 < raw.size()) {
      current += pendingBlanks;
      pendingBlanks.clear();
      i = readEscape(raw, i + 1, current);
      started = true;
    } else if (!inQuotes && c == ',') {
      items.push_back(current);
      current.clear();
      pendingBlanks.clear();
      started = false;
      ++i;
    } else if (!inQuotes && (c == ' ' || c == '\t')) {
      if (started) pendingBlanks += c;
      ++i;
    } else {
      current += pendingBlanks;
      pendingBlanks.clear();
      current += c;
      started = true;
      ++i;
    }
  }
  items.push_back(current);
  return items;
}

// Joins continued lines: a line ending in a backslash outside quotes goes on.
std::vector<std::string> logicalLines(std::string_view contents) {
  std::vector<std::string> lines;
  std::string current;
  std::istringstream stream{std::string(contents)};
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 1) {
      line.pop_back();
      current += line;
      continue;
    }
    lines.push_back(current + line);
    current.clear();
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

}  // namespace

std::string SettingsFile::unescapeKey(std::string_view raw) {
  std::string key;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\\') {
      key += '/';
    } else if (c == '%' && i + 5 < raw.size() && raw[i + 1] == 'U') {
      uint32_t code = 0;
      bool valid = true;
      for (size_t j = i + 2; j < i + 6; ++j) {
        if (hexDigit(raw[j]) < 0) valid = false;
        else code = code * 16 + static_cast<uint32_t>(hexDigit(raw[j]));
      }
      if (!valid) {
        key += c;
        continue;
      }
      appendUtf8(key, code);
      i += 5;
    } else if (c == '%' && i + 2 < raw.size() && hexDigit(raw[i + 1]) >= 0 && hexDigit(raw[i + 2]) >= 0) {
      appendUtf8(key, static_cast<uint32_t>(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2])));
      i += 2;
    } else {
      key += c;
    }
  }
  return key;
}

SettingsFile::Value SettingsFile::decode(std::string_view raw) {
  const std::vector<std::string> items = unescapedItems(raw);
  if (items.size() > 1) return {Value::Kind::list, {}, items};
  const std::string& text = items.front();
  if (text.starts_with("@@")) return {Value::Kind::text, text.substr(1), {}};
  if (text.starts_with("@String(") && text.ends_with(")")) {
    return {Value::Kind::text, text.substr(8, text.size() - 9), {}};
  }
  if (text.starts_with("@")) return {Value::Kind::other, text, {}};
  return {Value::Kind::text, text, {}};
}

SettingsFile SettingsFile::parse(std::string_view contents) {
  SettingsFile file;
  std::string section;
  for (const std::string& line : logicalLines(contents)) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    if (text.front() == '[') {
      const auto end = text.find(']');
      section = unescapeKey(text.substr(1, end == std::string::npos ? std::string::npos : end - 1));
      continue;
    }
    const auto equals = text.find('=');
    if (equals == std::string::npos) continue;
    std::string key = unescapeKey(trimmed(text.substr(0, equals)));
    if (section != "General" && !section.empty()) continue;
    file.values_[key] = decode(trimmed(text.substr(equals + 1)));
  }
  return file;
}

SettingsFile SettingsFile::load(const std::string& path) {
  SettingsFile file;
  struct stat info {};
  FileDescriptor opened;
  try {
    // Followed: a settings file may be a link into the user's own dotfiles.
    opened = FileDescriptor(openRegularFile(path, &info, std::nullopt, FinalLink::follow));
  } catch (const std::system_error& error) {
    if (error.code().value() != ENOENT) file.error_ = path + ": " + error.code().message();
    return file;
  }
  // A file someone else may write could name the service the photos go to.
  if (const auto problem = Ownership::problem(info)) {
    file.refusal_ = Ownership::refusal(*problem, path, "remove it, or make it yours with chown");
    return file;
  }
  std::string contents;
  if (readAtMost(opened.get(), kLargestFile + 1, contents) != 0 || contents.size() > kLargestFile) {
    file.error_ = path + ": cannot be read";
    return file;
  }
  return parse(contents);
}

std::optional<SettingsFile::Value> SettingsFile::value(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

}  // namespace quorvel
