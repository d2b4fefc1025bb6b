#pragma once
// ControlClient: a command that finds its state folder's sending taken by
// another process asks that process to carry it out (see ControlServer).
//
// Intended use, in `quorvel-sync send` and the like, before taking the run lock:
//
//   if (auto control = ControlClient::connectFor(stateDir, log)) {
//     ControlRequest request{ControlRequest::Command::send, absolutePaths, currentFolder};
//     request.progress = ProgressLine::stderrIsTerminal();
//     return control->request(request, [](const ControlAnswer& line) {
//       switch (line.kind) {
//         case ControlAnswer::Kind::out: std::cout << line.text << std::flush; break;
//         case ControlAnswer::Kind::err: std::cerr << line.text << std::flush; break;
//         case ControlAnswer::Kind::progress: redraw(line.text); break;
//         case ControlAnswer::Kind::exit: break;  // never given: request returns it
//       }
//     }, stop);
//   }
//   // No one to ask: the command runs here, taking the run lock itself.
//
// and in a second `quorvel` app: a request for `show`, which ends at once.
//
// Thread safety: one connection is used by one thread at a time.

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "setup/ControlMessage.h"
#include "support/LogFunction.h"

namespace quorvel {

class ControlClient {
 public:
  using OnAnswer = std::function<void(const ControlAnswer& line)>;

  // A connection to the process that answers on `socketPath`. None when no
  // one does: no socket, one left by a process that ended, or one that
  // cannot be reached or is held by another user (those two logged). The
  // command then runs by itself.
  static std::optional<ControlClient> connect(const std::string& socketPath, const LogFunction& log);
  // The same for the socket of `stateDir` (ControlSocket::path), or, where
  // no one answers there, the one in the state folder itself
  // (ControlSocket::inStateFolder): a sender that started while the private
  // folder was taken serves there until it ends.
  static std::optional<ControlClient> connectFor(const std::string& stateDir, const LogFunction& log);
  // The same with the folders ControlSocket::path takes.
  static std::optional<ControlClient> connectFor(const std::string& stateDir, const std::string& runtimeDir,
                                                 const std::string& sharedDir, const LogFunction& log);

  ~ControlClient();
  ControlClient(ControlClient&& other) noexcept;
  ControlClient& operator=(ControlClient&& other) noexcept;

  // Sends `request` and gives each answer line but the last to `onAnswer`, on
  // the calling thread, as it arrives; returns the exit status the last one
  // carries. Once per connection.
  // - A request too big to send (ControlRequest::maxBytes, maxArguments) is
  //   not sent: an err line says so, and the status is ControlAnswer::usage.
  // - A process that ends before its last line, or answers what is not an
  //   answer, gives an err line saying so and ControlAnswer::failure: this
  //   never waits for a process that is gone.
  // - When `stop` is requested the connection is closed, which cancels the
  //   command in the other process, and Cancelled is raised.
  int request(const ControlRequest& request, const OnAnswer& onAnswer, std::stop_token stop = {});

 private:
  explicit ControlClient(int socket) : socket_(socket) {}
  // The process that answers at `path`, else at the socket in the state folder.
  static std::optional<ControlClient> reachFirst(const std::optional<std::string>& path, const std::string& stateDir,
                                                 const LogFunction& log);

  bool sendAll(const std::string& bytes, int wake);
  void close();

  int socket_ = -1;
};

}  // namespace quorvel
