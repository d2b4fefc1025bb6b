#pragma once
// Announcer: the notification that photos were sent. The photos of a burst of
// passes make one announcement: each pass that sends restarts the wait, and
// the announcement counts them all and names the latest day they were taken;
// its click target is the web library on that day. Every announcement is
// logged ("notify «title» «body» → address"), shown by a desktop or not.
//
// Who shows it is a seam: by default the desktop's notification service
// (NotificationRouter), else whatever the controller's setup gives (tests
// receive the announcements as events).

#include <QString>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "NotificationRouter.h"

namespace quorvel {

struct Announcement {
  QString title;
  QString body;
  QUrl target;  // opened by a click: the web library on the latest day
  bool operator==(const Announcement&) const = default;
};

class Announcer {
 public:
  using Notify = std::function<void(const Announcement&)>;

  // `library` gives the web library's address when an announcement is made
  // (the web app's address may be learnt meanwhile). Without `notify`, the
  // desktop shows the announcements.
  Announcer(int waitMs, std::function<QUrl()> library, Notify notify);
  Announcer(const Announcer&) = delete;
  Announcer& operator=(const Announcer&) = delete;

  // Photos a pass sent, counted by the day they were taken ("2024-06-04").
  void add(const std::map<std::string, int64_t>& sentByDay);
  // A click on a desktop notification opens its address with `open`.
  void listenForClicks(NotificationRouter::Opener open);

  // "Tuesday 3 June" in the user's locale ("Tuesday 3 June 2024" in another year); unchanged when not a day.
  static QString dayName(const std::string& day);

 private:
  void announce();

  int waitMs_;
  std::function<QUrl()> library_;
  std::unique_ptr<NotificationRouter> desktop_;  // when the setup gives no notifier
  Notify notify_;
  QTimer wait_;
  std::map<std::string, int64_t> due_;  // photos sent since the last announcement, by day
};

}  // namespace quorvel
