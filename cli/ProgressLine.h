#pragma once
// ProgressLine: what `sync` and `send` show while they work. On a terminal,
// one line redrawn in place (reading N of M files, then sending N of M with
// the bytes sent, the speed and the time left) and the log only when asked
// for; elsewhere (a pipe, a file, the journal) the log line by line and
// nothing redrawn (a census before a folder is watched shows its count the
// same way). Quiet shows neither: only errors and the final summary.
// Events and log lines may arrive from several threads.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>

#include "engine/SyncReport.h"

namespace quorvel::cli {

enum class Verbosity { quiet, normal, verbose };

class ProgressLine {
 public:
  ProgressLine(std::ostream& out, bool terminal, Verbosity verbosity, int columns = 80);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void event(const SyncEvent& event);
  // A census before a folder is watched: the photos and videos found so far.
  void counting(const std::string& folder, int64_t files, int64_t bytes);
  // A log line, already stamped.
  void log(const std::string& line);
  // Clears the line, before the summary is printed.
  void finish();

  // Whether the standard error of this process is a terminal, and its width.
  static bool stderrIsTerminal();
  static int stderrColumns();

 private:
  using Clock = std::chrono::steady_clock;

  std::string text(Clock::time_point now) const;
  void draw(bool force);
  void clear();

  std::ostream& out_;
  const bool redraw_;     // a terminal, not quiet
  const bool showLog_;
  const size_t columns_;
  std::mutex mutex_;
  bool drawn_ = false;
  Clock::time_point lastDraw_{};

  // What the census or the pass has done so far.
  std::string folder_;
  bool counting_ = false;
  int64_t countedBytes_ = 0;
  int64_t readDone_ = 0;
  int64_t readTotal_ = 0;
  bool sending_ = false;
  Clock::time_point sendingSince_{};
  int64_t toSend_ = 0;
  int64_t toSendBytes_ = 0;
  int64_t settled_ = 0;  // sent, or found in the library
  int64_t sentBytes_ = 0;
};

}  // namespace quorvel::cli
