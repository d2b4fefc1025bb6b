#include "engine/UploadLimit.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <sstream>

#include "support/ByteCount.h"
#include "support/Text.h"

namespace quorvel {

namespace {

// The rates the units stand for, the longer spellings first.
struct Unit {
  std::string_view name;
  double bytes;
};
// parseRate compares all that follows the number with a name, so "M" never matches "MB". The empty
// name lets a bare number count as bytes.
constexpr Unit kUnits[] = {
    {"KiB", 1024.0},          {"MiB", 1024.0 * 1024},   {"GiB", 1024.0 * 1024 * 1024},
    {"Ki", 1024.0},           {"Mi", 1024.0 * 1024},    {"Gi", 1024.0 * 1024 * 1024},
    {"kB", 1e3},              {"KB", 1e3},              {"MB", 1e6},
    {"GB", 1e9},              {"k", 1e3},               {"K", 1e3},
    {"M", 1e6},               {"G", 1e9},               {"B", 1.0},
    {"", 1.0},
};

// The largest rate taken, in bytes per second: well inside an int64_t.
constexpr double kMostBytes = 1e15;

bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// A rate: a number and a unit, "off" for none.
bool parseRate(std::string_view text, std::optional<int64_t>& rate, std::string* why) {
  if (text == "off") {
    rate.reset();
    return true;
  }
  if (text.ends_with("/s")) text.remove_suffix(2);
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  const std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
  if (error != std::errc() || text.empty() || text[0] == '-' || text[0] == '+') {
    return fail(why, "\"" + std::string(text) + "\" is not a rate such as 500K, 2M or 2.5MB/s, or off");
  }
  for (const auto& known : kUnits) {
    if (unit != known.name) continue;
    const double bytes = std::round(number * known.bytes);
    if (bytes > kMostBytes) {
      return fail(why, "\"" + std::string(text) + "\" is too large a rate: at most 1000000G (off: no limit)");
    }
    if (!(bytes >= 1)) {
      return fail(why, "\"" + std::string(text) + "\" is not a rate above 0 bytes per second (off: no limit)");
    }
    rate = static_cast<int64_t>(bytes);
    return true;
  }
  return fail(why, "\"" + std::string(unit) + "\" is not a unit: K, M, G (thousands) or KiB, MiB, GiB (1024s)");
}

// "HH:MM" as a minute of the day.
bool parseTime(std::string_view text, int& minute, std::string* why) {
  int hours = -1;
  int minutes = -1;
  const auto colon = text.find(':');
  // from_chars must stop exactly at the end of each half, or "1x:30" would pass as one o'clock.
  // "8:05" is taken and gives minute 485.
  const bool read = colon != std::string_view::npos && colon >= 1 && colon <= 2 && text.size() == colon + 3 &&
                    std::from_chars(text.data(), text.data() + colon, hours).ptr == text.data() + colon &&
                    std::from_chars(text.data() + colon + 1, text.data() + text.size(), minutes).ptr ==
                        text.data() + text.size();
  if (!read || hours < 0 || hours > 23 || minutes < 0 || minutes > 59) {
    return fail(why, "\"" + std::string(text) + "\" is not a time of day such as 08:00 or 23:30");
  }
  minute = hours * 60 + minutes;
  return true;
}

}  // namespace

std::optional<UploadLimit> UploadLimit::parse(std::string_view text, std::string* why) {
  UploadLimit limit;
  limit.text_ = trimmed(std::string(text));
  std::istringstream words(limit.text_);
  std::vector<std::string> entries;
  for (std::string word; words >> word;) entries.push_back(word);
  if (entries.empty()) return limit;
  const bool plainRate = entries.size() == 1 && entries[0].find_first_of(",:") == std::string::npos;
  if (plainRate) {
    Period always;
    if (!parseRate(entries[0], always.rate, why)) return std::nullopt;
    limit.periods_.push_back(always);
    return limit;
  }
  std::string_view previous;  // the time of the entry before
  for (const auto& entry : entries) {
    const auto comma = entry.find(',');
    Period period;
    if (comma == std::string::npos) {
      fail(why, "\"" + entry + "\" is not a time and a rate such as 08:00,1M");
      return std::nullopt;
    }
    if (!parseTime(std::string_view(entry).substr(0, comma), period.minute, why) ||
        !parseRate(std::string_view(entry).substr(comma + 1), period.rate, why)) {
      return std::nullopt;
    }
    const std::string time = entry.substr(0, comma);
    if (!limit.periods_.empty() && period.minute <= limit.periods_.back().minute) {
      fail(why, period.minute == limit.periods_.back().minute
                    ? time + " comes twice (as " + std::string(previous) + "); the times must grow"
                    : time + " comes before " + std::string(previous) + "; the times must grow");
      return std::nullopt;
    }
    previous = std::string_view(entry).substr(0, comma);
    limit.periods_.push_back(period);
  }
  return limit;
}

bool UploadLimit::unlimited() const {
  for (const auto& period : periods_) {
    if (period.rate) return false;
  }
  return true;
}

// A timetable of one entry gives its rate here too, since a single period holds around the clock.
std::optional<int64_t> UploadLimit::plainRate() const {
  if (periods_.size() != 1) return std::nullopt;
  return periods_.front().rate;
}

std::optional<int64_t> UploadLimit::rateAt(int minute) const {
  if (periods_.empty()) return std::nullopt;
  // Before the first time of the day, the last period goes on from the day before.
  const Period* current = &periods_.back();
  // With 08:00,1M 19:00,4M 23:30,off, minute 1200 passes 480 and 1140 and ends on 4M; minute 420
  // passes none and keeps the last, off.
  for (const auto& period : periods_) {
    if (period.minute <= minute) current = &period;
  }
  return current->rate;
}

std::optional<int64_t> UploadLimit::rateAtTime(double seconds) const {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  return rateAt(local.tm_hour * 60 + local.tm_min);
}

std::string UploadLimit::describe(int64_t bytesPerSecond) {
  std::string size = byteCount(bytesPerSecond);
  // "5.0 MB" reads as "5 MB" in a rate a person chose.
  const auto space = size.find(' ');
  // For "5.0 MB" the space is at 3 and two characters go from index 1; "800 kB" has no separator
  // before its last zero and stays whole.
  if (space != std::string::npos && space >= 3 && size[space - 1] == '0' &&
      (size[space - 2] == '.' || size[space - 2] == ',')) {
    size.erase(space - 2, 2);
  }
  return size + "/s";
}

}  // namespace quorvel
