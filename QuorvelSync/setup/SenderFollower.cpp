#include "setup/SenderFollower.h"

#include "setup/ControlClient.h"

namespace quorvel::SenderFollower {

Ended follow(const std::string& stateDir, const std::function<void(const SenderEvent& event)>& onEvent,
             const LogFunction& log, std::stop_token stop) {
  auto sender = ControlClient::connectFor(stateDir, log);
  if (!sender) return Ended::noSender;
  ControlRequest request;
  request.command = ControlRequest::Command::events;
  request.directory = "/";
  request.json = true;
  // A long line comes as several answers: what follows its last "\n" waits for the rest.
  std::string partial;
  const int status = sender->request(request, [&](const ControlAnswer& answer) {
    if (answer.kind == ControlAnswer::Kind::err) log("the sender's events: " + answer.text);
    if (answer.kind != ControlAnswer::Kind::out) return;
    partial += answer.text;
    for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1)) {
      try {
        onEvent(SenderEvent::parse(std::string_view(partial).substr(0, end)));
      } catch (const SenderEventError& error) {
        log(std::string("! a line of the sender's events is not one, skipped: ") + error.what());
      }
    }
    if (partial.size() > SenderEvent::maxBytes) {
      log("! a line of the sender's events is over its size limit, skipped");
      partial.clear();
    }
  }, stop);
  if (status != 0) log("the sender's events ended with status " + std::to_string(status));
  return Ended::stopped;
}

}  // namespace quorvel::SenderFollower
