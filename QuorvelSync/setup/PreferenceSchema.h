#pragma once
// PreferenceSchema: the preferences a person sets, with their kind, default
// and meaning — what `quorvel-sync config` lists, checks before it writes,
// and explains. The ones the app keeps for itself (the last account, what it
// asked once) are listed too, but not set from here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::PreferenceSchema {

enum class Kind {
  flag,     // true or false
  count,    // a whole number, 0 or more
  address,  // an http or https address with a host
  folder,   // a path, made absolute from the working folder
  limit,    // an upload limit: a rate or a timetable (UploadLimit)
  seconds,  // a number of seconds above 0, fractions allowed
  text,     // anything
};

struct Entry {
  const char* key;
  Kind kind;
  const char* meaning;
  bool keptByApp = false;  // the app's own record: shown, not set from the command line
};

const std::vector<Entry>& entries();
const Entry* find(std::string_view key);

// The value when the file has none, as the file would hold it ("true",
// "500", the built-in service); empty for none at all.
std::string defaultText(const Entry& entry);

// `text` as the entry takes it ("yes" is refused, " 42 " is "42"): the value
// to write, or none with `why` set.
std::optional<std::string> check(const Entry& entry, const std::string& text, std::string& why);

}  // namespace quorvel::PreferenceSchema
