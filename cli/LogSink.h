#pragma once
// LogSink: how the tool writes a log line to its standard error. On a
// terminal or in a file, the local time and the line as the library wrote it.
// When the standard error is the journal's stream (systemd names it in
// JOURNAL_STREAM, its device and inode), the line's level as a syslog
// priority prefix ("<3>" err, "<4>" warning, "<6>" info) and no time, which
// the journal keeps itself: `journalctl -p warning` shows the problems.
// Immutable after construction: safe from any thread.

#include <string>
#include <string_view>

namespace quorvel::cli {

class LogSink {
 public:
  explicit LogSink(bool journal) : journal_(journal) {}

  // Whether this process's standard error is the journal's stream: the
  // device and inode in JOURNAL_STREAM are those of descriptor 2.
  static bool stderrIsJournal();

  // `line` (from any log function, marked with its level) as it is written,
  // made printable, at `now` (seconds since the epoch), without a line end.
  std::string format(std::string_view line, double now) const;

 private:
  const bool journal_;
};

}  // namespace quorvel::cli
