#include "Announcer.h"

#include <QDate>
#include <QLocale>
#include <QUrlQuery>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <utility>

#include "Log.h"
#include "Texts.h"

namespace quorvel {

Announcer::Announcer(int waitMs, std::function<QUrl()> library, Notify notify)
    : waitMs_(waitMs), library_(std::move(library)), notify_(std::move(notify)) {
  // desktop_ stays null when a notifier is given, which is how listenForClicks() knows there are
  // no clicks to route. The lambda's raw pointer holds because desktop_ is declared before notify_
  // and so outlives it.
  if (!notify_) {
    desktop_ = std::make_unique<NotificationRouter>();
    notify_ = [desktop = desktop_.get()](const Announcement& announcement) {
      desktop->post(announcement.title, announcement.body, announcement.target.toString(QUrl::FullyEncoded));
    };
  }
  wait_.setSingleShot(true);
  QObject::connect(&wait_, &QTimer::timeout, &wait_, [this] { announce(); });
}

void Announcer::add(const std::map<std::string, int64_t>& sentByDay) {
  for (const auto& [day, count] : sentByDay) due_[day] += count;
  // Each pass that sends restarts the wait: a burst of passes gives one notification.
  wait_.start(waitMs_);
}

void Announcer::listenForClicks(NotificationRouter::Opener open) {
  if (desktop_) desktop_->install(std::move(open));
}

void Announcer::announce() {
  // Emptied first, so that counts added from here on belong to the next announcement.
  const std::map<std::string, int64_t> days = std::exchange(due_, {});
  int64_t total = 0;
  for (const auto& [day, count] : days) total += count;
  if (total <= 0) return;
  // ISO days sort by date as text, so the last key is the latest: of 2024-06-03 and 2024-06-04,
  // the second. A total above zero means the map has an entry.
  const std::string latest = days.rbegin()->first;
  Announcement announcement;
  announcement.title = Texts::announcementTitle(total);
  announcement.body = days.size() == 1
                          ? Texts::announcementBody(dayName(latest))
                          : Texts::announcementBody(static_cast<int64_t>(days.size()), dayName(latest));
  announcement.target = library_();
  QUrlQuery query;
  query.addQueryItem("day", QString::fromStdString(latest));
  announcement.target.setQuery(query);
  Log::info("notify «" + announcement.title.toStdString() + "» «" + announcement.body.toStdString() + "» → " +
            announcement.target.toString(QUrl::FullyEncoded).toStdString());
  notify_(announcement);
}

QString Announcer::dayName(const std::string& day) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat parser(icu::UnicodeString("yyyy-MM-dd"), icu::Locale("en_US_POSIX"), status);
  parser.setLenient(false);
  icu::ParsePosition position(0);
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(day);
  const UDate date = parser.parse(text, position);
  if (U_FAILURE(status) || position.getErrorIndex() >= 0 || position.getIndex() != text.length()) {
    return QString::fromStdString(day);
  }
  const bool thisYear = day.substr(0, 4) == QDate::currentDate().toString("yyyy").toStdString();
  // The app's language (Translations), not ICU's own idea of the environment's.
  const icu::Locale locale(QLocale().name().toStdString().c_str());
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) return QString::fromStdString(day);
  const icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString(thisYear ? "EEEEdMMMM" : "EEEEdMMMMyyyy"), status);
  icu::SimpleDateFormat format(pattern, locale, status);
  if (U_FAILURE(status)) return QString::fromStdString(day);
  icu::UnicodeString result;
  format.format(date, result);
  std::string utf8;
  result.toUTF8String(utf8);
  return QString::fromStdString(utf8);
}

}  // namespace quorvel
