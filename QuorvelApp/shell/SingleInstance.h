#pragma once
// SingleInstance: one Quorvel app per user session. The first instance
// listens on a local socket in the user's runtime folder; a second one
// connects, asks it to show its panel, and exits.

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace quorvel {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QObject* parent = nullptr);

  // $XDG_RUNTIME_DIR/quorvel.socket, or one named after the user in /tmp.
  static QString socketPath();

  // True when this is the first instance (it now listens); false when
  // another one runs and was asked to show its panel.
  bool claim();

 signals:
  void showRequested();

 private:
  QLocalServer server_;
};

}  // namespace quorvel
