#pragma once
// SingleInstance: one Quorvel app per user and state folder (AppSocket). A
// second app asks the first to show its panel and exits. An app started on
// another state folder (the demo's, a test's) is an instance of its own.
//
// Thread safety: showRequested is emitted on the object's thread.

#include <QObject>

#include <string>

#include "setup/AppSocket.h"

namespace quorvel {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(std::string stateDir, QObject* parent = nullptr);

  // True when this is the first instance; false when another app runs and was
  // asked to show its panel.
  bool claim();
  // Stops answering.
  void stop() { socket_.stop(); }

 signals:
  void showRequested();

 private:
  AppSocket socket_;
};

}  // namespace quorvel
