/*
 * Puts new lines at the front of a capped deque, and keeps the ids of connection errors so that
 * they can be taken out together later.
 */
#include "ActivityList.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>

#include "Log.h"

namespace quorvel {

void ActivityList::note(const QString& text, bool error) {
  Log::info((error ? "! " : "") + text.toStdString());
  lines_.push_front(
      Activity{QUuid::createUuid().toString(QUuid::WithoutBraces), QDateTime::currentDateTime(), text, error});
  while (lines_.size() > limit) lines_.pop_back();
  emit changed();
}

void ActivityList::noteConnectionError(const QString& text) {
  note(text, true);
  connectionErrors_.push_back(lines_.front().id);
}

void ActivityList::forgetConnectionErrors() {
  // A remembered id may belong to a line the limit has already dropped, so the sizes are compared
  // and listeners hear only of a real removal.
  const size_t before = lines_.size();
  std::erase_if(lines_, [this](const Activity& line) {
    return std::find(connectionErrors_.begin(), connectionErrors_.end(), line.id) != connectionErrors_.end();
  });
  connectionErrors_.clear();
  if (lines_.size() != before) emit changed();
}

}  // namespace quorvel
