/*
 * Settles at launch whether this process goes on, then answers control requests for as long as it
 * runs. claim() first tries to reach a server already on the socket and starts its own only when
 * none answers. Requests arriving there pass through answer(), which either queues a signal to the
 * object's thread or hands the request to the commands that the current sender returns. The sender
 * may be set after claim(): until then, requests are answered as if nothing were being sent.
 */
#include "SingleInstance.h"

#include <unistd.h>

#include <QMetaObject>

#include "Log.h"
#include "setup/ControlClient.h"
#include "setup/ControlSocket.h"

namespace quorvel {

namespace {

std::string currentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "/";
}

}  // namespace

SingleInstance::SingleInstance(std::string stateDir, QObject* parent)
    : QObject(parent), stateDir_(std::move(stateDir)) {}

SingleInstance::~SingleInstance() { stop(); }

bool SingleInstance::claim() {
  const auto socket = ControlSocket::path(stateDir_, Log::function());
  if (!socket) {
    Log::info("! no private folder for the control socket: a second launch starts a second app");
    return true;
  }
  // Connecting comes before serving: a successful connection means the socket has an owner, and
  // this process then never creates a server.
  if (auto other = ControlClient::connect(*socket, Log::function())) {
    const ControlRequest show{ControlRequest::Command::show, {}, currentFolder()};
    const int status = other->request(show, [](const ControlAnswer& line) {
      if (line.kind == ControlAnswer::Kind::err) Log::info("the control socket answers: " + line.text);
    });
    if (status == ControlAnswer::success) return false;
    // The daemon sends from this state folder and serves its socket: this app
    // shows what is sent, without a socket of its own.
    Log::info("the control socket is served by another program (the quorvel-sync daemon): not taken");
    return true;
  }
  // A server that fails to start is dropped and the app still runs, without answering requests.
  server_ = std::make_unique<ControlServer>(*socket, Log::function());
  if (!server_->start([this](const ControlRequest& request, ControlReply& reply) { return answer(request, reply); })) {
    server_.reset();
  }
  return true;
}

void SingleInstance::setSender(Sender sender) {
  Lock hold(senderMutex_);
  sender_ = std::move(sender);
}

void SingleInstance::stop() {
  // The server goes before the sender it asks. The destructor calls this again, which finds both
  // already empty.
  server_.reset();
  setSender({});
}

int SingleInstance::answer(const ControlRequest& request, ControlReply& reply) {
  if (request.command == ControlRequest::Command::show) {
    QMetaObject::invokeMethod(this, [this] { emit showRequested(); }, Qt::QueuedConnection);
    return ControlAnswer::success;
  }
  // The shared pointer keeps the commands alive after the lock is released, so a long request
  // doesn't block setSender().
  std::shared_ptr<const SenderCommands> commands;
  {
    Lock hold(senderMutex_);
    if (sender_) commands = sender_();
  }
  if (!commands && request.command == ControlRequest::Command::settingsChanged) {
    QMetaObject::invokeMethod(this, [this] { emit settingsChanged(); }, Qt::QueuedConnection);
    return ControlAnswer::success;
  }
  if (!commands) {
    reply.err("The Quorvel app is running but not sending from " + stateDir_ +
              " now (not connected, paused, or no folder to send).\n");
    return ControlAnswer::failure;
  }
  return commands->answer(request, reply);
}

}  // namespace quorvel
