#pragma once
// ControlServer: one process at a time sends from a state folder, the holder
// of its RunLock (the app, or `quorvel-sync run`). The commands run while it
// sends (`send`, `sync`, `status`, `retry-refused`), and a second app that
// wants the panel shown, ask it over a Unix socket instead of failing on the
// lock: it carries them out and streams back what the command would have
// printed, then its exit status (see ControlMessage.h for the lines, and
// ControlClient for the other end).
//
// Who may ask: the socket sits in a folder only the user can enter
// (ControlSocket), and each connection's peer must run as the same user
// (SO_PEERCRED); any other is answered with an error and closed. A client
// gets `requestTimeout` to send its one request line, so that one that sends
// nothing holds no thread for long. Several clients are served at once, each
// on a thread of its own: a `status` is answered while a `send` streams.
//
// Intended use, in the process that holds the run lock:
//
//   RunLock lock(stateDir, RunLock::daemonHolder);
//   std::optional<ControlServer> control;
//   if (const auto socket = ControlSocket::path(stateDir, log)) {
//     control.emplace(*socket, log);
//     control->start([&](const ControlRequest& request, ControlReply& reply) {
//       switch (request.command) {
//         case ControlRequest::Command::status:
//           reply.out(statusText(request.json));
//           return ControlAnswer::success;
//         case ControlRequest::Command::send:
//           // runs the command here, with reply.stopToken() as its stop token and
//           // its output and progress sent to reply; returns its exit status
//         ...
//       }
//     });
//   }
//   // `control` is destroyed before `lock`: no one is told to ask a process
//   // that no longer sends.
//
// Thread safety: start, stop and the destructor are called by the owner, one
// at a time. The handler runs on the server's threads, for several clients
// at once. ControlReply may be used from any thread until the handler returns.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "setup/ControlMessage.h"
#include "support/LogFunction.h"

namespace quorvel {

// The answer of one request, as its handler writes it. Every method may be
// called from any thread while the handler runs.
class ControlReply {
 public:
  // Text for the client's standard output or standard error (any bytes, any
  // length: long text goes as several lines). Waits while the client is slow
  // to read, as a pipe would. False once the client is gone.
  bool out(std::string_view text);
  bool err(std::string_view text);
  // The progress line as it reads now ("" clears it). Sent only when the
  // client asked for progress, and never waited for: while the client is slow
  // to read, a line is dropped, since a later one says more. False once the
  // client is gone.
  bool progress(std::string_view text);

  // Requested when the client goes away (it closed its end, or a write to it
  // failed) and when the server stops: the handler is to end its work soon
  // after, since stop() waits for it.
  std::stop_token stopToken() const;

 private:
  friend class ControlServer;
  struct Channel;
  explicit ControlReply(Channel& channel) : channel_(channel) {}

  Channel& channel_;
};

class ControlServer {
 public:
  // Returns the command's exit status (ControlAnswer::success, ...), which
  // ends the answer. An exception ends it with failure and a line on the
  // client's standard error; Cancelled, with "Stopped.".
  using Handler = std::function<int(const ControlRequest& request, ControlReply& reply)>;

  struct Options {
    // How long a client has to send its request line once connected.
    std::chrono::milliseconds requestTimeout{5000};
    // Clients served at once; one more is told the process is busy.
    size_t maxClients = 32;
  };

  // Listens nowhere until start. `socketPath` comes from ControlSocket.
  ControlServer(std::string socketPath, LogFunction log);
  ControlServer(std::string socketPath, LogFunction log, Options options);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Binds the socket and serves on threads of its own. A socket file left by
  // a process that ended is replaced; one that someone still answers on is
  // not. False, with a log line, when the server cannot listen (and true when
  // it already does).
  bool start(Handler handler);
  // Stops listening and removes the socket file, requests every running
  // handler's stop token and waits for them. Also done by the destructor.
  void stop();

  bool listening() const { return listener_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  using Channel = ControlReply::Channel;

  bool clearStaleSocket();
  bool bindAndListen();
  void acceptLoop();
  void acceptWaiting();
  void refuse(int socket, const std::string& text);
  void serve(Channel& channel);
  void answer(Channel& channel, const ControlRequest& request);
  void reapFinished();
  void poke();

  std::string path_;
  LogFunction log_;
  Options options_;
  Handler handler_;
  int listener_ = -1;
  int stopping_ = -1;  // an eventfd, readable from stop() on: wakes every wait of the server's threads
  int changed_ = -1;   // an eventfd: the set of connections to watch changed
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  bool acceptFailing_ = false;
  std::atomic<bool> stopRequested_{false};
  std::list<std::unique_ptr<Channel>> channels_;  // the accept thread's, and stop()'s once it has ended
  std::thread acceptThread_;
};

}  // namespace quorvel
