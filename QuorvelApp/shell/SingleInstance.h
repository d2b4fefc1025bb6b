#pragma once
// SingleInstance: one Quorvel app per user and state folder, on the state
// folder's control socket. The first instance serves it: a second app asks it
// to show its panel and exits, and while this app sends, the command-line
// tool's `send`, `sync`, `status` and `retry-refused` are carried out here,
// with the app's own engine, as the daemon would. An app started on another
// state folder (the demo's, a test's) is an instance of its own.
//
// Thread safety: requests are answered on the socket's threads; `sender` is
// asked there, under its own lock, and showRequested is emitted on the
// object's thread.

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "setup/ControlServer.h"
#include "setup/SenderCommands.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The commands of the app while it sends from the state folder; none while it does not.
  using Sender = std::function<std::shared_ptr<const SenderCommands>()>;

  explicit SingleInstance(std::string stateDir, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this is the first instance (it now serves the socket, or no
  // socket can be had); false when another app runs and was asked to show its panel.
  bool claim();
  void setSender(Sender sender) EXCLUDES(senderMutex_);
  // Stops answering: before what the sender reads goes away.
  void stop();

 signals:
  void showRequested();
  // The tool changed the settings file while this app sends nothing (paused,
  // say); while it sends, its loop's commands take the change.
  void settingsChanged();

 private:
  int answer(const ControlRequest& request, ControlReply& reply) EXCLUDES(senderMutex_);

  const std::string stateDir_;
  std::unique_ptr<ControlServer> server_;
  Mutex senderMutex_;
  Sender sender_ GUARDED_BY(senderMutex_);
};

}  // namespace quorvel
