// SyncController: while another process sends, following it — its events
// shown as this app's own, dropped files handed to it, taking over when it ends.
#include <sstream>

#include "Log.h"
#include "SyncController.h"
#include "Texts.h"
#include "setup/ControlClient.h"
#include "setup/SenderFollower.h"
#include "support/Cancelled.h"
#include "support/Wait.h"

namespace quorvel {

void SyncController::followSender() {
  if (followTask_ && !followTask_->finished()) return;
  retire(std::exchange(followTask_, nullptr));
  followTask_ = std::make_shared<BackgroundTask>("app.quorvel.follow", [this, stateDir = stateDir_](std::stop_token stop) {
    try {
      const auto ended = SenderFollower::follow(
          stateDir, [this](const SenderEvent& event) { onMain([this, event] { followed(event); }); }, Log::function(),
          stop);
      // No one answers yet (a daemon just starting): looked at again a moment later.
      if (ended == SenderFollower::Ended::noSender) sleepFor(1, stop);
    } catch (const Cancelled&) {
      return;
    }
    onMain([this] { followEnded(); });
  });
}

void SyncController::followed(const SenderEvent& event) {
  if (!lockRefused_) return;
  std::visit(
      [this](const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, SyncEvent>) {
          handle(value);
          // Paused here, the sender's last upload may still end: the status stays paused.
          if (holds_->paused() && !phase_.is<Phase::Paused>()) {
            passes_->stopRefreshing();
            setPhase({Phase::Paused{}});
          }
        } else if constexpr (std::is_same_v<Value, SenderEvent::Hello>) {
          Log::info("following " + value.who + " " + std::to_string(value.pid) + ", which sends from this state folder");
          if (value.offline && !holds_->paused()) setPhase({Phase::Offline{QString::fromStdString(*value.offline)}});
        } else if constexpr (std::is_same_v<Value, SenderEvent::Online>) {
          if (phase_.is<Phase::Offline>()) setPhase({Phase::Idle{}});
        } else if constexpr (std::is_same_v<Value, SenderEvent::FolderAdded> ||
                             std::is_same_v<Value, SenderEvent::FolderRemoved> ||
                             std::is_same_v<Value, SenderEvent::FolderWaiting>) {
          folders_->refresh();
        }
      },
      event.value);
}

void SyncController::followEnded() {
  if (!lockRefused_) return;
  Log::info("the process that sent from this state folder ended: sending here if it may");
  restart();
}

void SyncController::sendThere(const std::vector<std::string>& files) {
  keepUntilFinished(std::make_shared<BackgroundTask>("app.quorvel.send", [this, files, stateDir = stateDir_](std::stop_token stop) {
    auto sender = ControlClient::connectFor(stateDir, Log::function());
    if (!sender) return onMain([this] { note(Texts::daemonSending(RunLock::holder(stateDir_)), true); });
    ControlRequest request;
    request.command = ControlRequest::Command::send;
    request.arguments = files;
    request.directory = "/";
    try {
      // What it sent is shown from its events (the drop's results); what it
      // did not send, file by file, is said here as it says it.
      sender->request(request, [this](const ControlAnswer& line) {
        if (line.kind != ControlAnswer::Kind::err) return;
        std::istringstream lines(line.text);
        for (std::string text; std::getline(lines, text);) {
          if (!text.empty()) onMain([this, text] { note(Texts::outside(text), true); });
        }
      }, stop);
    } catch (const Cancelled&) {
      Log::info("files handed to the sender: the app stopped before their end");
    }
  }));
}

}  // namespace quorvel
