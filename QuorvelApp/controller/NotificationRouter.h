#pragma once
// NotificationRouter: posts the app's notifications to the desktop's
// notification service (org.freedesktop.Notifications on the session bus)
// with a "default" action, and answers a click: the notification's address is
// opened in the browser, but only when it is an http or https address. Where
// no notification service answers, the announcement is in the log only (the
// controller logs every announcement anyway).
//
// Linux has no permission to ask for and no presentation choice: the
// notification server decides how to show a notification.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>

namespace quorvel {

class NotificationRouter : public QObject {
  Q_OBJECT

 public:
  using Opener = std::function<void(const QUrl&)>;

  static constexpr const char* service = "org.freedesktop.Notifications";
  static constexpr const char* path = "/org/freedesktop/Notifications";

  explicit NotificationRouter(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

  // Starts listening for clicks; `open` opens an address in the browser.
  void install(Opener open);
  // Shows one notification; a click opens `url`.
  void post(const QString& title, const QString& body, const QString& url);
  // The notifications shown whose click is still to come: each is counted once
  // the desktop has given its id, and no more once clicked or closed.
  size_t awaitingClicks() const { return urls_.size(); }

  // Only http and https addresses with a host are ever opened.
  static bool isWebAddress(const QUrl& url);

 private slots:
  void actionInvoked(uint id, const QString& action);
  void closed(uint id, uint reason);

 private:
  QDBusConnection bus_;
  Opener open_;
  bool installed_ = false;
  std::map<uint, QString> urls_;  // notification id -> address to open on a click
};

}  // namespace quorvel
