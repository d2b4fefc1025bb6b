#pragma once
// UploadLimit: how fast the uploads of this computer may go, as the
// uploadLimit preference says it — a rate, or a timetable of rates through
// the day:
//
//   500K   2M   2.5MB/s   800KiB      bytes per second; K, M and G (and kB, MB,
//                                     GB) count in thousands, KiB, MiB and GiB
//                                     in 1024s; "/s" may follow
//   off                               no limit (also an empty value)
//   08:00,1M 19:00,4M 23:30,off       each rate from its time until the next,
//                                     the last one on past midnight until the first
//
// Times are the computer's local time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class UploadLimit {
 public:
  // No limit.
  UploadLimit() = default;
  // The limit `text` says; none, with `why` set, when it says none sensibly.
  static std::optional<UploadLimit> parse(std::string_view text, std::string* why = nullptr);

  bool unlimited() const;
  // The one rate of a limit that is not a timetable; none for a timetable or no limit.
  std::optional<int64_t> plainRate() const;
  // Bytes per second in force at `minute` of the day (0 to 1439); none for no limit.
  std::optional<int64_t> rateAt(int minute) const;
  // In force at `seconds` since 1970, in local time.
  std::optional<int64_t> rateAtTime(double seconds) const;
  // The limit as it is written back: rates in the units they were given in.
  const std::string& text() const { return text_; }

  // "5 MB/s", "1.5 MB/s", "800 kB/s": a rate for people.
  static std::string describe(int64_t bytesPerSecond);

 private:
  struct Period {
    int minute = 0;                // from this minute of the day
    std::optional<int64_t> rate;   // none: no limit
  };
  std::vector<Period> periods_;    // by time; a plain rate is one period from 00:00
  std::string text_;
};

}  // namespace quorvel
