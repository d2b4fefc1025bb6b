#include "setup/ControlClient.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "setup/ControlSocket.h"
#include "support/Cancelled.h"

namespace quorvel {

namespace {

// A server so busy that its queue of new clients stays full this long is
// not waited for: the command runs here and says who holds the run lock.
constexpr timeval kConnectTimeout{2, 0};

const char* kEndedEarly = "The Quorvel process that was sending ended before it answered.\n";
const char* kNotAnAnswer = "The Quorvel process that is sending answered something this command does not understand.\n";

// An eventfd that becomes readable when `stop` is requested, for poll.
class StopWake {
 public:
  explicit StopWake(const std::stop_token& stop)
      : fd_{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)}, callback_(stop, Signal{fd_}) {
    if (fd_.value < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  }
  ~StopWake() = default;
  StopWake(const StopWake&) = delete;
  StopWake& operator=(const StopWake&) = delete;
  int fd() const { return fd_.value; }

 private:
  struct Fd {
    int value;
    ~Fd() {
      if (value >= 0) ::close(value);
    }
  };
  struct Signal {
    const Fd& fd;
    void operator()() const {
      const uint64_t one = 1;
      if (::write(fd.value, &one, sizeof one) < 0) {
        // Only a full counter refuses, and a full one is readable all the same.
      }
    }
  };
  Fd fd_;  // declared before the callback: it outlives it
  std::stop_callback<Signal> callback_;
};

bool readable(const pollfd& entry) { return (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0; }

}  // namespace

std::optional<ControlClient> ControlClient::connect(const std::string& socketPath, const LogFunction& log) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) {
    log(std::string("! control socket: cannot make a socket (") + std::strerror(errno) + ")");
    return std::nullopt;
  }
  ControlClient client(socket);
  // Bounds the wait while the server's queue of new clients is full.
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &kConnectTimeout, sizeof kConnectTimeout);
  const sockaddr_un address = ControlSocket::address(socketPath);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // No socket, or one whose process ended: no one to ask, which is no failure.
    if (errno != ENOENT && errno != ECONNREFUSED) {
      log("! control socket: cannot reach the process that is sending (" + socketPath + ": " + std::strerror(errno) +
          ")");
    }
    return std::nullopt;
  }
  // The folder keeps other users out; should one still answer, it is told nothing.
  const auto peer = ControlSocket::peer(socket);
  if (!peer || peer->uid != ::getuid()) {
    log("! control socket: " + socketPath + " is answered by user " + (peer ? std::to_string(peer->uid) : "unknown") +
        ", not by us; not asked");
    return std::nullopt;
  }
  const timeval none{0, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
  ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
  return client;
}

std::optional<ControlClient> ControlClient::connectFor(const std::string& stateDir, const LogFunction& log) {
  return reachFirst(ControlSocket::path(stateDir, log), stateDir, log);
}

std::optional<ControlClient> ControlClient::connectFor(const std::string& stateDir, const std::string& runtimeDir,
                                                       const std::string& sharedDir, const LogFunction& log) {
  return reachFirst(ControlSocket::path(stateDir, runtimeDir, sharedDir, log), stateDir, log);
}

std::optional<ControlClient> ControlClient::reachFirst(const std::optional<std::string>& path,
                                                       const std::string& stateDir, const LogFunction& log) {
  if (path) {
    if (auto client = connect(*path, log)) return client;
  }
  const auto inStateFolder = ControlSocket::inStateFolder(stateDir);
  struct stat info {};
  const bool elsewhere = inStateFolder && inStateFolder != path;
  if (!elsewhere || ::lstat(inStateFolder->c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return std::nullopt;
  return connect(*inStateFolder, log);
}

ControlClient::~ControlClient() { close(); }

ControlClient::ControlClient(ControlClient&& other) noexcept : socket_(std::exchange(other.socket_, -1)) {}

ControlClient& ControlClient::operator=(ControlClient&& other) noexcept {
  if (this != &other) {
    close();
    socket_ = std::exchange(other.socket_, -1);
  }
  return *this;
}

void ControlClient::close() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

int ControlClient::request(const ControlRequest& request, const OnAnswer& onAnswer, std::stop_token stop) {
  if (socket_ < 0) throw std::logic_error("a control connection carries one request");
  // Closing is what tells the server that we went away: however this ends, it is done.
  struct Closing {
    ControlClient& client;
    ~Closing() { client.close(); }
  } closing{*this};

  const std::string line = request.encode();
  if (request.arguments.size() > ControlRequest::maxArguments || line.size() - 1 > ControlRequest::maxBytes) {
    onAnswer(ControlAnswer::err("Too many files for one request to the Quorvel process that is sending (at most " +
                                std::to_string(ControlRequest::maxArguments) + ", " +
                                std::to_string(ControlRequest::maxBytes / 1024) + " KiB of names): give fewer.\n"));
    return ControlAnswer::usage;
  }
  const StopWake wake(stop);
  throwIfCancelled(stop);
  // A server that refused early closes its end; what it answered is still read below.
  sendAll(line, wake.fd());
  throwIfCancelled(stop);

  std::string buffer;
  size_t scanned = 0;
  char chunk[16 * 1024];
  for (;;) {
    for (size_t end; (end = buffer.find('\n', scanned)) != std::string::npos; scanned = 0) {
      ControlAnswer answer;
      try {
        answer = ControlAnswer::parse(std::string_view(buffer).substr(0, end));
      } catch (const ControlMessageError&) {
        onAnswer(ControlAnswer::err(kNotAnAnswer));
        return ControlAnswer::failure;
      }
      if (answer.kind == ControlAnswer::Kind::exit) return answer.status;
      onAnswer(answer);
      buffer.erase(0, end + 1);
    }
    scanned = buffer.size();
    if (buffer.size() > ControlAnswer::maxBytes) {
      onAnswer(ControlAnswer::err(kNotAnAnswer));
      return ControlAnswer::failure;
    }
    pollfd entries[] = {{socket_, POLLIN, 0}, {wake.fd(), POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0 && errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waiting for the answer");
    }
    throwIfCancelled(stop);
    if (!readable(entries[0])) continue;
    const ssize_t count = ::recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (count > 0) {
      buffer.append(chunk, static_cast<size_t>(count));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      onAnswer(ControlAnswer::err(kEndedEarly));
      return ControlAnswer::failure;
    }
  }
}

bool ControlClient::sendAll(const std::string& bytes, int wake) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count > 0) {
      sent += static_cast<size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd entries[] = {{socket_, POLLOUT, 0}, {wake, POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0 && errno != EINTR) return false;
    if (readable(entries[1])) return false;
  }
  return true;
}

}  // namespace quorvel
