#pragma once
// ActivityList: the lines of the panel's activity list, newest first; only
// the newest `limit` are kept. Each line also goes to the log. The lines of
// failed connections are remembered, so that a successful connection can take
// them back: why an earlier attempt failed only misleads once the computer is
// connected.

#include <QString>

#include <cstddef>
#include <deque>
#include <vector>

#include "Phase.h"
#include "Published.h"

namespace quorvel {

class ActivityList : public Published {
  Q_OBJECT

 public:
  static constexpr size_t limit = 30;

  using Published::Published;

  const std::deque<Activity>& lines() const { return lines_; }
  void note(const QString& text, bool error);
  // The error line of a failed connection, which forgetConnectionErrors() removes.
  void noteConnectionError(const QString& text);
  void forgetConnectionErrors();

 private:
  friend class ControllerPreview;

  std::deque<Activity> lines_;
  std::vector<QString> connectionErrors_;  // ids of the lines of failed connections
};

}  // namespace quorvel
