#pragma once
// SenderEndpoint: what the process that sends from a state folder offers the
// other processes of that folder, and the one place that decides what each of
// their requests is answered. It serves the control socket (ControlServer at
// ControlSocket::path) while its process holds the run lock: the
// LoopSupervisor starts it once the lock is taken and stops it when the lock
// is let go, so the app and the daemon only start the supervisor.
//
// Answers:
// - `send`, `sync`, `status`, `retry-refused`, `verify`: carried out by the sender's
//   commands (SenderCommands, on the engine that sends), with the answers and
//   the exit status they have when run alone; while the supervisor is
//   stopping, or was signed out, "no longer sends" (exit 3).
// - `events`: the sender's events (SenderEvents) as they happen, until the
//   client goes away or the sender stops.
// - `folders-changed`, `settings-changed`: a notice of a change made
//   elsewhere, handed to the supervisor at once (the watch on the state
//   folder also sees it, a moment later).
// - `show`: a usage error; the app's panel is asked on the app's own socket (AppSocket).
//
// Thread safety: start and stop are called by the supervisor, one at a time;
// requests are answered on the server's threads, which read the commands
// through the function given at construction.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "setup/ControlServer.h"
#include "setup/SenderActivity.h"
#include "setup/SenderCommands.h"
#include "support/LogFunction.h"

namespace quorvel {

class SenderEndpoint {
 public:
  struct Links {
    // The commands of the sender now; none while it is stopping or signed out.
    std::function<std::shared_ptr<const SenderCommands>()> commands;
    // Another process changed the folder list, or the settings file.
    std::function<void()> foldersChanged;
    std::function<void()> settingsChanged;
    // What the sender is doing, for `events`.
    std::shared_ptr<SenderActivity> activity;
  };

  SenderEndpoint(std::string stateDir, LogFunction log, Links links);
  ~SenderEndpoint();
  SenderEndpoint(const SenderEndpoint&) = delete;
  SenderEndpoint& operator=(const SenderEndpoint&) = delete;

  // Serves the control socket (true when it already does). False, with a log
  // line, when no socket can be served: the other commands then run by
  // themselves and find the state folder's run lock taken.
  bool start();
  // Stops serving and removes the socket; waits for the requests being
  // answered, whose stop tokens are requested.
  void stop();
  bool serving() const { return server_ != nullptr; }

 private:
  int answer(const ControlRequest& request, ControlReply& reply) const;
  // Streams the sender's events to `reply` until the client goes or the sender stops.
  int follow(const ControlRequest& request, ControlReply& reply) const;

  const std::string stateDir_;
  const LogFunction log_;
  const Links links_;
  std::unique_ptr<ControlServer> server_;
};

}  // namespace quorvel
