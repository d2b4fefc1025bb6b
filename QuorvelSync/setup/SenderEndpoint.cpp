#include "setup/SenderEndpoint.h"

#include <variant>

#include "setup/ControlSocket.h"

namespace quorvel {

namespace {

using Command = ControlRequest::Command;

// How often a follower whose sender says nothing is looked at (seconds): for a client that left.
constexpr double kFollowerLook = 0.5;

}  // namespace

SenderEndpoint::SenderEndpoint(std::string stateDir, LogFunction log, Links links)
    : stateDir_(std::move(stateDir)), log_(std::move(log)), links_(std::move(links)) {}

SenderEndpoint::~SenderEndpoint() { stop(); }

bool SenderEndpoint::start() {
  if (server_) return true;
  const auto socket = ControlSocket::path(stateDir_, log_);
  if (!socket) return false;
  auto server = std::make_unique<ControlServer>(*socket, log_);
  if (!server->start([this](const ControlRequest& request, ControlReply& reply) { return answer(request, reply); })) {
    return false;
  }
  log_("commands run beside this sender are answered on " + *socket);
  server_ = std::move(server);
  return true;
}

void SenderEndpoint::stop() {
  if (!server_) return;
  if (links_.activity) links_.activity->stopping();
  server_.reset();
}

int SenderEndpoint::answer(const ControlRequest& request, ControlReply& reply) const {
  switch (request.command) {
    case Command::events:
      return follow(request, reply);
    case Command::show:
      reply.err("No panel here: the process that sends from this state folder shows none (the app has its own socket).\n");
      return ControlAnswer::usage;
    case Command::foldersChanged:
      if (links_.foldersChanged) links_.foldersChanged();
      return ControlAnswer::success;
    case Command::settingsChanged:
      if (links_.settingsChanged) links_.settingsChanged();
      return ControlAnswer::success;
    case Command::send:
    case Command::sync:
    case Command::status:
    case Command::retryRefused:
    case Command::verify:
      break;
  }
  const auto commands = links_.commands ? links_.commands() : nullptr;
  if (!commands) {
    reply.err("The process that sent from " + stateDir_ + " no longer sends: it is stopping, or was disconnected.\n");
    return ControlAnswer::notConnected;
  }
  return commands->answer(request, reply);
}

int SenderEndpoint::follow(const ControlRequest& request, ControlReply& reply) const {
  if (!request.arguments.empty()) {
    reply.err("events takes no arguments: quorvel-sync events [--json]\n");
    return ControlAnswer::usage;
  }
  if (!links_.activity) return ControlAnswer::failure;
  const auto events = links_.activity->follow();
  const std::stop_token stop = reply.stopToken();
  // True once the sender's last event (it stops) has gone out.
  const auto give = [&](const SenderEvent& event) {
    if (!reply.out((request.json ? event.json() : event.text()) + "\n")) return true;
    return std::holds_alternative<SenderEvent::Stopping>(event.value);
  };
  while (!stop.stop_requested() && !events->ended()) {
    const auto event = events->next(stop, kFollowerLook);
    if (event && give(*event)) return ControlAnswer::success;
  }
  // Stopped with the server: what was published before, its stopping
  // included, still reaches the follower, so that it knows to wait for the next.
  while (const auto event = events->next({}, 0)) {
    if (give(*event)) break;
  }
  return ControlAnswer::success;
}

}  // namespace quorvel
