#pragma once
// SettingsFile: reads the settings file the desktop app writes with Qt's
// QSettings in its INI form (~/.config/Quorvel/Quorvel.conf), so that the
// command-line tool and the app read the same preferences the same way. Only
// the keys of the [General] section (the top level) are kept.
//
// The format as QSettings writes it: values may be quoted ("a, b"), escaped
// (\n, \t, \", \\, \xHHHH, octal), continued over lines with a trailing
// backslash, split into a list by unquoted commas, and typed with an "@"
// prefix (@String(...), @ByteArray(...), @Variant(...), @Invalid(), "@@" for
// a literal "@"). Keys outside [A-Za-z0-9_.-] are %-escaped (%XX, %UXXXX).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class SettingsFile {
 public:
  struct Value {
    enum class Kind {
      text,   // a plain string (what QSettings writes for strings, numbers and booleans)
      list,   // several strings separated by unquoted commas
      other,  // a typed value this reader does not decode (@Variant, @ByteArray, @Invalid, ...)
    };
    Kind kind = Kind::text;
    std::string text;                // the string for `text`, the raw value for `other`
    std::vector<std::string> items;  // the strings of a `list`
    bool operator==(const Value&) const = default;
  };

  // Reads `path`; a missing file gives no values. An unreadable one too,
  // and `error()` then says why; one that is not the user's own
  // (support/Ownership) too, and `refusal()` then says why and what to do.
  static SettingsFile load(const std::string& path);
  static SettingsFile parse(std::string_view contents);

  std::optional<Value> value(const std::string& key) const;
  const std::map<std::string, Value>& values() const { return values_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::optional<std::string>& refusal() const { return refusal_; }

  // The pieces of the format, exposed for the tests.
  static Value decode(std::string_view raw);
  static std::string unescapeKey(std::string_view raw);

 private:
  std::map<std::string, Value> values_;
  std::optional<std::string> error_;
  std::optional<std::string> refusal_;
};

}  // namespace quorvel
