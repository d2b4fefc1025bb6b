#pragma once
// AppSocket: one Quorvel app per user and state folder. The first app serves
// the app socket beside the state folder's control socket
// (ControlSocket::appPath); a second one asks it to show its panel and exits.
// Only `show` is answered there. The tool's commands go to the control
// socket, which the process that sends serves (SenderEndpoint) — this app
// while it sends, the daemon while the daemon does — so that an app that does
// not send never stands between the tool and the sender.
//
// Thread safety: claim and stop are called by the owner, one at a time; the
// `show` function is called on the socket's threads.

#include <functional>
#include <memory>
#include <string>

#include "setup/ControlServer.h"
#include "support/LogFunction.h"

namespace quorvel {

class AppSocket {
 public:
  AppSocket(std::string stateDir, LogFunction log);
  ~AppSocket();
  AppSocket(const AppSocket&) = delete;
  AppSocket& operator=(const AppSocket&) = delete;

  // True when this is the first app of the state folder: it now serves the
  // socket and calls `show` when another app asks (or no socket can be had,
  // said in the log: a second launch then starts a second app). False when
  // another app runs and was asked to show its panel.
  bool claim(std::function<void()> show);
  // Stops answering; also done by the destructor.
  void stop();

 private:
  const std::string stateDir_;
  const LogFunction log_;
  std::unique_ptr<ControlServer> server_;
};

}  // namespace quorvel
