#pragma once
// ProgressLine: what the standard error shows while `sync`, `send` and `add`
// work. On a terminal, one line redrawn in place (its text comes from
// PassProgress, made here or in the process that sends for this command) and
// the log only when asked for; elsewhere (a pipe, a file, the journal) the log
// line by line and nothing redrawn. Quiet shows neither: only errors and the
// final summary. Any other output to the terminal clears the line first, so
// that no text lands behind it.
// Lines and log lines may arrive from several threads.

#include <ostream>
#include <string>
#include <string_view>

#include "setup/ControlMessage.h"
#include "support/ThreadSafety.h"

namespace quorvel::cli {

using Verbosity = ControlRequest::Verbosity;

class ProgressLine {
 public:
  ProgressLine(std::ostream& out, bool terminal, Verbosity verbosity, int columns = 80);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Whether lines are drawn at all: a terminal, not quiet.
  bool redraws() const { return redraw_; }
  // Draws `line` in place of the one shown; "" clears it.
  void show(std::string_view line) EXCLUDES(mutex_);
  // A log line, already stamped; the progress line is drawn again after it.
  void log(const std::string& line) EXCLUDES(mutex_);
  // Writes `text` to `stream` (this one's or another on the same terminal)
  // with the line cleared first.
  void print(std::ostream& stream, std::string_view text) EXCLUDES(mutex_);
  // Clears the line, before the summary is printed.
  void finish() EXCLUDES(mutex_);

  // Whether the standard error of this process is a terminal, and its width.
  static bool stderrIsTerminal();
  static int stderrColumns();

 private:
  // The terminal is written only under the lock, so that lines from several threads never interleave.
  void draw() REQUIRES(mutex_);
  void clear() REQUIRES(mutex_);

  std::ostream& out_;
  const bool redraw_;  // a terminal, not quiet
  const bool showLog_;
  const size_t columns_;
  Mutex mutex_;
  std::string line_ GUARDED_BY(mutex_);  // what is drawn now, fitted to the width; "" when nothing is
};

}  // namespace quorvel::cli
