// status-notifier-watcher: the watcher a StatusNotifierItem tray runs (KDE's
// panel, GNOME's AppIndicator extension), for tests on a private session bus.
// It owns org.kde.StatusNotifierWatcher, says a host is there, and writes the
// service name of every item that registers, one per line, to standard output.
//   status-notifier-watcher     (with DBUS_SESSION_BUS_ADDRESS set)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <cstdio>

class Watcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)

 public:
  QStringList items() const { return items_; }
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }

 public slots:
  // An item gives its bus name (or an object path on the sender's connection).
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
    const QString name = service.startsWith('/') ? message.service() : service;
    items_ << name;
    std::printf("%s\n", qPrintable(name));
    std::fflush(stdout);
  }
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierItemUnregistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  QStringList items_;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  Watcher watcher;
  if (!bus.registerObject("/StatusNotifierWatcher", &watcher,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                              QDBusConnection::ExportAllSignals) ||
      !bus.registerService("org.kde.StatusNotifierWatcher")) {
    std::fprintf(stderr, "status-notifier-watcher: cannot own the watcher's name on the session bus\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}

#include "StatusNotifierWatcher.moc"
