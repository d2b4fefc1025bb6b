// Notifications against a notification service of the test's own on the private session bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include "ControllerHarness.h"
#include "NotificationRouter.h"

namespace quorvel::test {

// Answers Notify like a desktop's notification server and lets the test click.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  explicit FakeNotifications(QDBusConnection bus) : bus_(bus) {
    // The object is registered before the name, so a caller that sees the name can already reach
    // Notify.
    bus_.registerObject(NotificationRouter::path, this, QDBusConnection::ExportAllSlots);
    registered = bus_.registerService(NotificationRouter::service);
  }
  ~FakeNotifications() override {
    // Giving the name back lets a later test run without a notification service.
    bus_.unregisterService(NotificationRouter::service);
    bus_.unregisterObject(NotificationRouter::path);
  }

  void click(uint id) {
    QDBusMessage signal =
        QDBusMessage::createSignal(NotificationRouter::path, NotificationRouter::service, "ActionInvoked");
    signal << id << QString("default");
    bus_.send(signal);
  }

  bool registered = false;
  std::vector<std::pair<QString, QString>> shown;  // title, body
  QStringList actions;

 public slots:
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
              const QStringList& actionList, const QVariantMap&, int) {
    shown.emplace_back(summary, body);
    actions = actionList;
    // The id is the count after adding, so the first notification gets 1 and the fifth gets 5; the
    // test clicks by these numbers.
    return static_cast<uint>(shown.size());
  }

 private:
  QDBusConnection bus_;
};

namespace {

TEST(NotificationRouter, AClickOpensOnlyWebAddresses) {
  FakeNotifications server(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-notifications"));
  ASSERT_TRUE(server.registered);
  std::vector<QUrl> opened;
  NotificationRouter router;
  router.install([&](const QUrl& url) { opened.push_back(url); });

  const QString addresses[] = {"https://quorvel.app/app/library/?day=2024-06-04", "file:///etc/passwd",
                               "javascript:alert(1)", "http://127.0.0.1:8080/app/library/", "not an address"};
  for (const auto& address : addresses) router.post("1 photo sent to Quorvel", "From Tuesday.", address);
  ASSERT_TRUE(eventuallyWithEvents([&] { return server.shown.size() == std::size(addresses); }));
  EXPECT_EQ(server.shown[0].first, "1 photo sent to Quorvel");
  EXPECT_EQ(server.shown[0].second, "From Tuesday.");
  EXPECT_TRUE(server.actions.contains("default"));
  ASSERT_TRUE(eventuallyWithEvents([&] { return router.awaitingClicks() == std::size(addresses); }))
      << "the ids come back";
  server.click(99);  // not ours
  for (uint id = 1; id <= std::size(addresses); ++id) server.click(id);
  // The clicks come in order: once the last is answered, so is the one that was not ours.
  ASSERT_TRUE(eventuallyWithEvents([&] { return router.awaitingClicks() == 0; }));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].toString(), addresses[0]);
  EXPECT_EQ(opened[1].toString(), addresses[3]);
}

TEST(NotificationRouter, WithoutANotificationServiceTheLogHasIt) {
  NotificationRouter router;
  router.post("1 photo sent to Quorvel", "From Tuesday.", "https://quorvel.app/");
  ASSERT_TRUE(eventuallyWithEvents([] { return logText().find("notification not shown (") != std::string::npos; }));
}

}  // namespace
}  // namespace quorvel::test

#include "NotificationRouterTest.moc"
