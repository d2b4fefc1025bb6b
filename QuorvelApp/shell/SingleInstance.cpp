#include "SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalSocket>

#include "Log.h"

namespace quorvel {

SingleInstance::SingleInstance(const std::string& stateDir, QObject* parent)
    : QObject(parent), path_(socketPath(stateDir)) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->readAll().contains("show")) emit showRequested();
        socket->disconnectFromServer();
      });
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QString SingleInstance::socketPath(const std::string& stateDir) {
  const QString hash = QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(stateDir), QCryptographicHash::Sha256).toHex().left(12));
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) return QString::fromLocal8Bit(runtime) + "/quorvel-" + hash + ".socket";
  return QString("/tmp/quorvel-%1-%2.socket").arg(getuid()).arg(hash);
}

bool SingleInstance::claim() {
  const QString& path = path_;
  QLocalSocket other;
  other.connectToServer(path);
  if (other.waitForConnected(500)) {
    other.write("show\n");
    other.waitForBytesWritten(500);
    other.waitForDisconnected(500);
    return false;
  }
  // Nobody answers: a socket left by an instance that ended is taken over.
  QLocalServer::removeServer(path);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(path)) {
    Log::info("! the single-instance socket " + path.toStdString() + " cannot be used: " +
              server_.errorString().toStdString());
  }
  return true;
}

}  // namespace quorvel
