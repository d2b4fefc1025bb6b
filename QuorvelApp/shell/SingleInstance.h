#pragma once
// SingleInstance: one Quorvel app per user and state folder. The first
// instance listens on a local socket in the user's runtime folder; a second
// one connects, asks it to show its panel, and exits. An app started on
// another state folder (the demo's, a test's) is an instance of its own.

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <string>

namespace quorvel {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(const std::string& stateDir, QObject* parent = nullptr);

  // $XDG_RUNTIME_DIR/quorvel-HASH.socket, HASH naming the state folder; empty
  // when there is no private folder for it.
  static QString socketPath(const std::string& stateDir);
  // `runtime` when set, else `shared`/quorvel-UID made only the user's (0700,
  // theirs, not a link); empty when that folder is someone else's or open to others.
  static QString socketFolder(const QString& runtime, const std::string& shared);

  // True when this is the first instance (it now listens); false when
  // another one runs and was asked to show its panel.
  bool claim();

 signals:
  void showRequested();

 private:
  QString path_;
  QLocalServer server_;
};

}  // namespace quorvel
