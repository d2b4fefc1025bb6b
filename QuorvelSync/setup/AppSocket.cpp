#include "setup/AppSocket.h"

#include "setup/ControlClient.h"
#include "setup/ControlSocket.h"

namespace quorvel {

AppSocket::AppSocket(std::string stateDir, LogFunction log) : stateDir_(std::move(stateDir)), log_(std::move(log)) {}

AppSocket::~AppSocket() { stop(); }

bool AppSocket::claim(std::function<void()> show) {
  const auto control = ControlSocket::path(stateDir_, log_);
  if (!control) {
    log_("! no private folder for the app's socket: a second launch starts a second app");
    return true;
  }
  const std::string path = ControlSocket::appPath(*control);
  if (auto other = ControlClient::connect(path, log_)) {
    ControlRequest request;
    request.command = ControlRequest::Command::show;
    request.directory = "/";
    const int status = other->request(request, [this](const ControlAnswer& line) {
      if (line.kind == ControlAnswer::Kind::err) log_("the app's socket answers: " + line.text);
    });
    if (status == ControlAnswer::success) return false;
    log_("! the app's socket is answered by a program that shows no panel: not taken");
    return true;
  }
  server_ = std::make_unique<ControlServer>(path, log_);
  const bool serving = server_->start([show = std::move(show)](const ControlRequest& request, ControlReply& reply) {
    if (request.command != ControlRequest::Command::show) {
      reply.err("This is the Quorvel app's socket: commands go to the process that sends (quorvel-sync finds it).\n");
      return static_cast<int>(ControlAnswer::usage);
    }
    show();
    return static_cast<int>(ControlAnswer::success);
  });
  if (!serving) server_.reset();
  return true;
}

void AppSocket::stop() { server_.reset(); }

}  // namespace quorvel
