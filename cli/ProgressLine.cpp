#include "ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <type_traits>

#include "support/ByteCount.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace quorvel::cli {

namespace {

// Redrawing more often than this only costs the terminal time.
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

std::string duration(double seconds) {
  const auto whole = static_cast<int64_t>(std::ceil(seconds));
  if (whole < 60) return std::to_string(whole) + " s";
  if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
  return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
}

}  // namespace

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

void ProgressLine::event(const SyncEvent& event) {
  std::lock_guard hold(mutex_);
  bool phaseChanged = false;
  std::visit(
      [&](const auto& value) {
        using Event = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Event, SyncEvent::Reading>) {
          phaseChanged = value.folder != folder_;
          folder_ = value.folder;
          readDone_ = value.done;
          readTotal_ = value.total;
        } else if constexpr (std::is_same_v<Event, SyncEvent::ToSend>) {
          phaseChanged = !sending_;
          if (!sending_) sendingSince_ = Clock::now();
          sending_ = true;
          toSend_ += value.count;
          toSendBytes_ += value.bytes;
        } else if constexpr (std::is_same_v<Event, SyncEvent::Sent>) {
          settled_ += 1;
          sentBytes_ += value.bytes;
        } else if constexpr (std::is_same_v<Event, SyncEvent::Checked>) {
          settled_ += value.alreadyThere + value.forgotten;
        }
      },
      event.value);
  draw(phaseChanged);
}

void ProgressLine::counting(const std::string& folder, int64_t files, int64_t bytes) {
  std::lock_guard hold(mutex_);
  const bool first = !counting_;
  counting_ = true;
  folder_ = folder;
  readDone_ = files;
  countedBytes_ = bytes;
  draw(first);
}

std::string ProgressLine::text(Clock::time_point now) const {
  if (counting_) {
    return "Counting photos and videos in " + shortPath(folder_) + ": " + std::to_string(readDone_) + " (" +
           byteCount(countedBytes_) + ") so far";
  }
  if (!sending_) {
    if (readTotal_ == 0) return {};
    return "Reading " + std::to_string(readDone_) + " of " + counted(readTotal_, "file", "files") + " in " +
           shortPath(folder_);
  }
  // Sending starts while the folders are still being read.
  std::string line = readDone_ < readTotal_ ? "Read " + std::to_string(readDone_) + " of " +
                                                  std::to_string(readTotal_) + " files; sending "
                                            : "Sending ";
  line += std::to_string(settled_) + " of " + std::to_string(toSend_) + ", " + byteCount(sentBytes_) + " sent";
  const double elapsed = std::chrono::duration<double>(now - sendingSince_).count();
  if (elapsed >= 1 && sentBytes_ > 0) {
    const double speed = sentBytes_ / elapsed;
    line += ", " + byteCount(static_cast<int64_t>(speed)) + "/s";
    const auto left = static_cast<double>(toSendBytes_ - sentBytes_);
    // Contents the library turns out to hold are never sent: no estimate once all are settled.
    if (left > 0 && settled_ < toSend_) line += ", about " + duration(left / speed) + " left";
  }
  return line;
}

void ProgressLine::draw(bool force) {
  if (!redraw_) return;
  const auto now = Clock::now();
  if (!force && now - lastDraw_ < kRedrawEvery) return;
  lastDraw_ = now;
  std::string line = printable(text(now));
  if (line.empty()) return;
  // Longer than the terminal is wide, the line would wrap and "\r" would no longer reach its start.
  if (line.size() >= columns_) {
    size_t cut = columns_ - 2;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    line = line.substr(0, cut) + "…";
  }
  out_ << "\r" << line << "\x1b[K" << std::flush;
  drawn_ = true;
}

void ProgressLine::clear() {
  if (!drawn_) return;
  out_ << "\r\x1b[K" << std::flush;
  drawn_ = false;
}

void ProgressLine::log(const std::string& line) {
  if (!showLog_) return;
  std::lock_guard hold(mutex_);
  const bool wasDrawn = drawn_;
  clear();
  out_ << line << std::endl;
  if (wasDrawn) draw(true);
}

void ProgressLine::finish() {
  std::lock_guard hold(mutex_);
  clear();
}

}  // namespace quorvel::cli
