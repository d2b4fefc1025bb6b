#include "ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "support/Text.h"

namespace quorvel::cli {

ProgressLine::ProgressLine(std::ostream& out, bool terminal, Verbosity verbosity, int columns)
    : out_(out), redraw_(terminal && verbosity != Verbosity::quiet),
      showLog_(verbosity == Verbosity::verbose || (!terminal && verbosity == Verbosity::normal)),
      columns_(static_cast<size_t>(columns > 10 ? columns : 80)) {}

ProgressLine::~ProgressLine() { finish(); }

bool ProgressLine::stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int ProgressLine::stderrColumns() {
  struct winsize size {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

void ProgressLine::show(std::string_view text) {
  if (!redraw_) return;
  Lock hold(mutex_);
  // The text may come from another process: never passed to the terminal as it is.
  std::string line = printable(text);
  // Longer than the terminal is wide, the line would wrap and "\r" would no longer reach its start.
  if (line.size() >= columns_) {
    size_t cut = columns_ - 2;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    line = line.substr(0, cut) + "…";
  }
  if (line.empty()) return clear();
  line_ = std::move(line);
  draw();
}

void ProgressLine::draw() { out_ << "\r" << line_ << "\x1b[K" << std::flush; }

void ProgressLine::clear() {
  if (line_.empty()) return;
  out_ << "\r\x1b[K" << std::flush;
  line_.clear();
}

void ProgressLine::log(const std::string& line) {
  if (!showLog_) return;
  Lock hold(mutex_);
  const std::string drawn = line_;
  clear();
  out_ << line << std::endl;
  if (!drawn.empty()) {
    line_ = drawn;
    draw();
  }
}

void ProgressLine::print(std::ostream& stream, std::string_view text) {
  Lock hold(mutex_);
  clear();
  stream << text << std::flush;
}

void ProgressLine::finish() {
  Lock hold(mutex_);
  clear();
}

}  // namespace quorvel::cli
