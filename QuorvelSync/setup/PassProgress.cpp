#include "setup/PassProgress.h"

#include <type_traits>

#include "support/ByteCount.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace quorvel {

PassProgress::PassProgress(Show show, std::function<Clock::time_point()> now)
    : show_(std::move(show)), now_(std::move(now)) {}

void PassProgress::event(const SyncEvent& event) {
  Lock hold(mutex_);
  showIfDue(record(event));
}

bool PassProgress::record(const SyncEvent& event) {
  bool phaseChanged = false;
  bytes_.event(event, now_());
  std::visit(
      [&](const auto& value) REQUIRES(mutex_) {
        using Event = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Event, SyncEvent::Reading>) {
          phaseChanged = value.folder != folder_;
          folder_ = value.folder;
          readDone_ = value.done;
          readTotal_ = value.total;
        } else if constexpr (std::is_same_v<Event, SyncEvent::ToSend>) {
          phaseChanged = !sending_;
          sending_ = true;
          toSend_ += value.count;
        } else if constexpr (std::is_same_v<Event, SyncEvent::Sent>) {
          settled_ += 1;
        } else if constexpr (std::is_same_v<Event, SyncEvent::Checked>) {
          settled_ += value.alreadyThere + value.deletedThere;
        }
      },
      event.value);
  return phaseChanged;
}

void PassProgress::counting(const std::string& folder, int64_t files, int64_t bytes) {
  Lock hold(mutex_);
  const bool first = !counting_;
  counting_ = true;
  folder_ = folder;
  readDone_ = files;
  countedBytes_ = bytes;
  showIfDue(first);
}

void PassProgress::finish() {
  Lock hold(mutex_);
  if (!shown_) return;
  // With shown_ false, a later line is drawn at once, whatever redrawEvery says.
  shown_ = false;
  if (show_) show_("");
}

std::string PassProgress::text() const {
  Lock hold(mutex_);
  return textAt(now_());
}

std::string PassProgress::textAt(Clock::time_point now) const {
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
                                                  counted(readTotal_, "file", "files") + "; sending "
                                            : "Sending ";
  return line + std::to_string(settled_) + " of " + std::to_string(toSend_) + ", " + bytes_.figures(now).text();
}

void PassProgress::showIfDue(bool phaseChanged) {
  if (!show_) return;
  const auto now = now_();
  if (!phaseChanged && shown_ && now - lastShown_ < redrawEvery) return;
  const std::string line = textAt(now);
  // Returns before lastShown_ is stamped, so an empty text does not delay the first real line.
  if (line.empty()) return;
  lastShown_ = now;
  shown_ = true;
  show_(line);
}

}  // namespace quorvel
