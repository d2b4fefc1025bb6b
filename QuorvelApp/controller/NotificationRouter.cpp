#include "NotificationRouter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "Log.h"

namespace quorvel {

NotificationRouter::NotificationRouter(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

bool NotificationRouter::isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

void NotificationRouter::install(Opener open) {
  // A later call replaces the opener and keeps the connections of the first.
  open_ = std::move(open);
  if (installed_) return;
  installed_ = true;
  bus_.connect(service, path, service, "ActionInvoked", this, SLOT(actionInvoked(uint, QString)));
  bus_.connect(service, path, service, "NotificationClosed", this, SLOT(closed(uint, uint)));
}

void NotificationRouter::post(const QString& title, const QString& body, const QString& url) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, "Notify");
  const QStringList actions{"default", tr("Open")};
  const QVariantMap hints{{"desktop-entry", QString("app.quorvel.Quorvel")}, {"urgency", QVariant::fromValue<uchar>(1)}};
  call << QString("Quorvel") << uint(0) << QString("quorvel") << title << body << actions << hints << int(-1);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, url](QDBusPendingCallWatcher* finished) {
    const QDBusPendingReply<uint> reply = *finished;
    if (reply.isError()) {
      Log::info("notification not shown (" + reply.error().message().toStdString() + "): it is in this log only");
    } else {
      urls_[reply.value()] = url;
    }
    finished->deleteLater();
  });
}

void NotificationRouter::actionInvoked(uint id, const QString& action) {
  const auto found = urls_.find(id);
  if (found == urls_.end()) return;  // another program's notification, or one already answered
  const QUrl url(found->second, QUrl::StrictMode);
  // Erased before the action is examined, so a notification is answered once at most, whatever the
  // action was.
  urls_.erase(found);
  if (action != "default") return;
  if (!isWebAddress(url)) {
    Log::info("! notification address not opened: not a web address");
    return;
  }
  if (open_) open_(url);
}

// Ids of other programs' notifications are not in the map, and erasing them does nothing.
void NotificationRouter::closed(uint id, uint) { urls_.erase(id); }

}  // namespace quorvel
