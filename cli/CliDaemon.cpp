// The daemon: `quorvel-sync run`, a loop over the approved folders that is
// replaced when another command changes them, until SIGINT or SIGTERM. While
// it sends, it carries out the commands run beside it (`send`, `sync`,
// `status`, `retry-refused`) on its control socket, with its own engine.
#include "Cli.h"

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "loop/PathMonitor.h"
#include "loop/SyncLoop.h"
#include "service/ClientVersion.h"
#include "setup/ControlServer.h"
#include "setup/ControlSocket.h"
#include "setup/RunLock.h"
#include "support/Cancelled.h"
#include "support/Wait.h"

namespace quorvel::cli {

namespace {

// Reads "--name SECONDS" pairs; false on anything else.
bool readTimings(const std::vector<std::string>& arguments, SyncLoop::Timing& timing) {
  if (arguments.size() % 2 != 0) return false;
  for (size_t i = 0; i < arguments.size(); i += 2) {
    char* end = nullptr;
    const double value = std::strtod(arguments[i + 1].c_str(), &end);
    if (!end || *end != '\0' || !(value > 0)) return false;
    if (arguments[i] == "--rescan") timing.rescanEvery = value;
    else if (arguments[i] == "--quiet") timing.quietFor = value;
    else if (arguments[i] == "--tick") timing.tick = value;
    else return false;
  }
  return true;
}

}  // namespace

int Cli::daemon() {
  SyncLoop::Timing timing;
  if (!readTimings(options_.arguments, timing)) return (std::cerr << commandUsage(options_.command), usage);
  return whileSending(RunLock::daemonHolder, std::nullopt,
                      [&](const std::string& token) { return runLoop(token, timing); });
}

int Cli::runLoop(const std::string& token, const SyncLoop::Timing& timing) {
  const bool allowRestricted = !preferences_.pauseOnMetered();
  auto engine = this->engine(token);
  const auto logLine = [this](const std::string& line) { log(line); };
  log("quorvel-sync " + SyncVersion::current().header() + " sending from " + stateDir_ + " to " + apiUrl_);

  // The commands run beside the daemon are carried out with the loop's engine:
  // an engine keeps the contents in flight per instance, so that a `send` and
  // a pass never send one content twice. A request's stop token (its client
  // gone, or Ctrl-C there) ends that request only. Declared after the engine
  // and destroyed before the run lock is let go (on the way out of this
  // function): no one is told to ask a process that no longer sends.
  const SenderCommands commands({store_, engine, stateDir_, apiUrl_,
                                 [this, token](const std::stop_token& stop) -> std::optional<Me> {
                                   return client(token).me(stop);
                                 },
                                 logLine});
  std::optional<ControlServer> control;
  if (const auto socket = ControlSocket::path(stateDir_, logLine)) {
    control.emplace(*socket, logLine);
    if (control->start([&commands](const ControlRequest& request, ControlReply& reply) {
          return commands.answer(request, reply);
        })) {
      log("commands run beside the daemon are answered on " + *socket);
    } else {
      control.reset();
    }
  }

  // The loop runs over the approved folders; when another command changes
  // them, it is replaced by a new one over the new list.
  for (;;) {
    const auto folders = store_->syncableFolders();
    if (folders.empty()) log("no approved folders yet: add one with `quorvel-sync add PATH`");
    bool signedOut = false;
    std::atomic<bool> ended{false};
    std::jthread loop([&](std::stop_token stop) {
      SyncLoop syncLoop(*engine, folders, timing, std::make_shared<PathMonitor>(), allowRestricted,
                        [this](std::optional<NetworkHold> hold) {
                          if (hold) log(std::string("sending waits: the network is ") + describe(*hold));
                        },
                        logLine);
      try {
        syncLoop.run(stop);
      } catch (const SyncError& error) {
        signedOut = error.kind() == SyncError::Kind::signedOut;
        if (!signedOut) log("the loop ended: " + error.description());
      } catch (const std::exception& error) {
        log(std::string("the loop ended: ") + error.what());
      }
      ended = true;
    });
    // Watch for a stop, the end of the loop, or a change of the folder list.
    bool folderChange = false;
    try {
      while (!ended && !folderChange) {
        sleepFor(2, stop_);
        folderChange = store_->syncableFolders() != folders;
      }
    } catch (const Cancelled&) {
      // SIGINT or SIGTERM: stop the loop below
    } catch (const SyncError& error) {
      log("cannot read the folder list: " + error.description());
    }
    loop.request_stop();
    loop.join();
    if (signedOut) {
      tokens().remove(apiUrl_);
      std::cerr << "This computer was disconnected from the web. Connect it again to keep sending "
                   "(run `quorvel-sync login`).\n";
      return notConnected;
    }
    if (stop_.stop_requested()) {
      log("stopped");
      return success;
    }
    if (folderChange) log("the folder list changed: watching the new list");
    if (!folderChange && ended) {
      try {
        sleepFor(2, stop_);  // the loop ended on its own: start again after a moment
      } catch (const Cancelled&) {
        return success;
      }
    }
  }
}

}  // namespace quorvel::cli
