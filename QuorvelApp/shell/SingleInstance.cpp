#include "SingleInstance.h"

#include <sys/stat.h>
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

QString SingleInstance::socketFolder(const QString& runtime, const std::string& shared) {
  if (!runtime.isEmpty()) return runtime;
  // Without a runtime folder: a folder of our own in the shared one. One that
  // someone else made, or that others may enter, is not used: a socket there
  // could be another user's, waiting for our "show".
  const std::string folder = shared + "/quorvel-" + std::to_string(getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0) {
    return {};
  }
  return QString::fromStdString(folder);
}

QString SingleInstance::socketPath(const std::string& stateDir) {
  const QString hash = QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(stateDir), QCryptographicHash::Sha256).toHex().left(12));
  const QString folder = socketFolder(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")), "/tmp");
  return folder.isEmpty() ? QString() : folder + "/quorvel-" + hash + ".socket";
}

bool SingleInstance::claim() {
  const QString& path = path_;
  if (path.isEmpty()) {
    Log::info("! no private folder for the single-instance socket: a second launch starts a second app");
    return true;
  }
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
