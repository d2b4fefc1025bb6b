#include "setup/ControlServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "setup/ControlSocket.h"
#include "support/Cancelled.h"
#include "support/ThreadSafety.h"
#include "support/Threads.h"

namespace quorvel {

namespace {

using Clock = std::chrono::steady_clock;

// Output longer than this goes as several answer lines, so that no line
// nears ControlAnswer::maxBytes whatever its bytes cost in JSON.
constexpr size_t kChunkBytes = 64 * 1024;
// How many connections may wait for accept. Beyond that a non-blocking connect gets EAGAIN, which
// clearStaleSocket takes as a sign of life.
constexpr int kBacklog = 16;
// Used after a failed poll as well as after a failed accept, so that a lasting error does not
// become a busy loop.
constexpr auto kAcceptRetryPause = std::chrono::milliseconds(100);

// Reads errno, so call it before anything else can change it.
std::string errnoText() { return std::strerror(errno); }

// The length of the first piece of `text`: at most kChunkBytes, and not
// cutting a UTF-8 character, so that each piece still reads as text.
size_t firstPiece(std::string_view text) {
  if (text.size() <= kChunkBytes) return text.size();
  size_t end = kChunkBytes;
  // A UTF-8 character has at most three continuation bytes, so three steps back are enough. If a
  // three-byte character starts at 65535, the byte at 65536 is a continuation; end moves to 65535
  // and the character goes whole into the next piece. Bytes that are not UTF-8 are simply cut
  // after at most three steps.
  for (int back = 0; back < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) --end;
  return end;
}

// Hangup and error count as readable so that the caller goes on to recv, which reports what
// happened.
bool readable(const pollfd& entry) { return (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0; }

void signal(int eventFd) {
  const uint64_t one = 1;
  if (::write(eventFd, &one, sizeof one) < 0) {
    // Only a full counter refuses, and a full one wakes its readers all the same.
  }
}

// The descriptor is non-blocking: the first read resets the counter to zero and the next one
// fails, which ends the loop. Several pokes thus collapse into one wake-up.
void drain(int eventFd) {
  uint64_t count = 0;
  while (::read(eventFd, &count, sizeof count) > 0) {
  }
}

// Best effort, never waiting: for connections refused before they are served.
void sendAtOnce(int socket, const std::string& bytes) {
  if (::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
    // The peer is gone or not reading: it learns of the refusal by the close.
  }
}

// What came of waiting for a client's request line.
enum class Received { line, timeout, tooLong, closed, stopping };

}  // namespace

// One client's connection, from accept until its thread has ended.
struct ControlReply::Channel {
  // Takes over `socket` and closes it in the destructor. `stopping` is the server's own eventfd,
  // only borrowed, and must stay open as long as the channel's thread runs.
  Channel(int socket, pid_t peer, int stopping) : socket(socket), peer(peer), stopping(stopping) {}
  ~Channel() { ::close(socket); }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Sends one whole answer line. A droppable one (progress) is left out when
  // it cannot go at once; any other waits for room, until the client reads or
  // goes, or the server stops.
  bool write(std::string_view line, bool droppable) EXCLUDES(writing) {
    if (!droppable) {
      Lock hold(writing);
      return sendLine(line, false);
    }
    if (!writing.try_lock()) return !broken;
    const bool sent = sendLine(line, true);  // raises nothing
    writing.unlock();
    return sent;
  }

  // The sending of write, with the line's turn taken.
  bool sendLine(std::string_view line, bool droppable) REQUIRES(writing) {
    if (broken) return false;
    size_t sent = 0;
    while (sent < line.size()) {
      const ssize_t count = ::send(socket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (count > 0) {
        sent += static_cast<size_t>(count);
      } else if (count < 0 && errno == EINTR) {
        continue;
      } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // Half a line would garble the rest: once begun, a line is finished.
        if (droppable && sent == 0) return true;
        if (!waitForRoom()) return breakOff();
      } else {
        return breakOff();
      }
    }
    return true;
  }

  // Sends `text` as one or more answer lines: 150000 bytes of ASCII become pieces of 65536, 65536
  // and 18928. The loop tests at its end so that empty text still sends one line, which is how ""
  // clears the progress line. The lock is taken per piece, so lines of other threads may fall in
  // between.
  bool writeText(ControlAnswer::Kind kind, std::string_view text) {
    do {
      const size_t length = firstPiece(text);
      const ControlAnswer answer{kind, std::string(text.substr(0, length)), 0};
      if (!write(answer.encode(), kind == ControlAnswer::Kind::progress)) return false;
      text.remove_prefix(length);
    } while (!text.empty());
    return true;
  }

  // The first line the client sends, without its "\n", within `timeout`.
  Received receiveLine(std::chrono::milliseconds timeout, std::string& line) const {
    // Fixed once for the whole line, so a client that sends a byte now and then cannot stretch its
    // time.
    const auto deadline = Clock::now() + timeout;
    std::string buffer;
    char chunk[16 * 1024];
    for (;;) {
      // Rounded up: with 0.4 ms left this polls for 1 ms, where rounding down would give 0 and end
      // the wait early.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return Received::timeout;
      pollfd entries[] = {{socket, POLLIN, 0}, {stopping, POLLIN, 0}};
      if (::poll(entries, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) return Received::closed;
      // Looked at before the data, so a server that is stopping starts no further request.
      if (readable(entries[1])) return Received::stopping;
      if (!readable(entries[0])) continue;
      const ssize_t count = ::recv(socket, chunk, sizeof chunk, MSG_DONTWAIT);
      if (count == 0) return Received::closed;
      if (count < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return Received::closed;
      }
      // The earlier bytes are known to hold no "\n", so only the new chunk is searched.
      const size_t searchFrom = buffer.size();
      buffer.append(chunk, static_cast<size_t>(count));
      if (const size_t end = buffer.find('\n', searchFrom); end != std::string::npos) {
        // The last chunk can bring both the excess and the "\n", so the limit is tested here as
        // well as below. A line of exactly maxBytes passes.
        if (end > ControlRequest::maxBytes) return Received::tooLong;
        // Bytes after the "\n" are dropped with the buffer: a connection carries one request.
        line = buffer.substr(0, end);
        return Received::line;
      }
      if (buffer.size() > ControlRequest::maxBytes) return Received::tooLong;
    }
  }

  // False when the server stops first.
  bool waitForRoom() const {
    // Has no time limit of its own. A client that went away also ends the poll; the result is then
    // true and the next send reports the error.
    pollfd entries[] = {{socket, POLLOUT, 0}, {stopping, POLLIN, 0}};
    while (::poll(entries, 2, -1) < 0) {
      if (errno != EINTR) return false;
    }
    return !readable(entries[1]);
  }

  // Gives up on the client for good: later writes fail at once, and the stop request tells the
  // handler that no one is reading. Returns false so that write can return it directly.
  bool breakOff() {
    broken = true;
    stop.request_stop();
    return false;
  }

  const int socket;
  const pid_t peer;
  const int stopping;
  std::stop_source stop;
  // Held while a line is sent, so that the lines of several threads never
  // mix: it guards the socket's output, which no member stands for.
  Mutex writing;
  std::atomic<bool> broken{false};
  std::atomic<bool> progressWanted{false};
  std::atomic<bool> watchHangup{false};  // while the handler runs: a hangup then cancels it
  // Takes the socket out of the poll list. A hangup stays reported, so polling it again would
  // return at once, over and over.
  std::atomic<bool> hangupSeen{false};
  std::atomic<bool> finished{false};
  // Must be joined, or not yet started, when the channel is destroyed: a joinable std::thread ends
  // the process in its destructor.
  std::thread thread;
};

bool ControlReply::out(std::string_view text) { return channel_.writeText(ControlAnswer::Kind::out, text); }

bool ControlReply::err(std::string_view text) { return channel_.writeText(ControlAnswer::Kind::err, text); }

bool ControlReply::progress(std::string_view text) {
  // Nothing is sent to a client that did not ask for progress, but the result still says whether
  // it can be reached.
  if (!channel_.progressWanted) return !channel_.broken;
  return channel_.writeText(ControlAnswer::Kind::progress, text);
}

std::stop_token ControlReply::stopToken() const { return channel_.stop.get_token(); }

ControlServer::ControlServer(std::string socketPath, LogFunction log)
    : ControlServer(std::move(socketPath), std::move(log), Options{}) {}

// An empty log is replaced here, so log_ can be called everywhere without a test.
ControlServer::ControlServer(std::string socketPath, LogFunction log, Options options)
    : path_(std::move(socketPath)), log_(log ? std::move(log) : silentLog()), options_(options) {}

ControlServer::~ControlServer() { stop(); }

bool ControlServer::start(Handler handler) {
  if (listener_ >= 0) return true;
  if (!clearStaleSocket() || !bindAndListen()) return false;
  stopping_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  changed_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (stopping_ < 0 || changed_ < 0) {
    log_("!! control socket: cannot make its wake-up descriptors (" + errnoText() + "); not started");
    stop();
    return false;
  }
  handler_ = std::move(handler);
  stopRequested_ = false;
  acceptThread_ = std::thread([this] { acceptLoop(); });
  return true;
}

void ControlServer::stop() {
  if (listener_ < 0) return;
  stopRequested_ = true;
  if (stopping_ >= 0) signal(stopping_);
  if (acceptThread_.joinable()) acceptThread_.join();
  // New clients find no socket from here on, and run their command themselves.
  struct stat info {};
  if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == socketDevice_ && info.st_ino == socketInode_ &&
      ::unlink(path_.c_str()) != 0) {
    log_("! control socket: cannot remove " + path_ + " (" + errnoText() + ")");
  }
  ::close(listener_);
  listener_ = -1;
  for (auto& channel : channels_) channel->stop.request_stop();
  for (auto& channel : channels_) {
    if (channel->thread.joinable()) channel->thread.join();
  }
  channels_.clear();
  for (int* fd : {&stopping_, &changed_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

bool ControlServer::clearStaleSocket() {
  struct stat info {};
  if (::lstat(path_.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;
    log_("!! control socket: cannot look at " + path_ + " (" + errnoText() + "); not started");
    return false;
  }
  if (!S_ISSOCK(info.st_mode)) {
    log_("!! control socket: " + path_ + " is there and is not a socket; not started");
    return false;
  }
  // Only a socket no one listens on is ours to replace.
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (probe < 0) {
    log_("!! control socket: cannot check " + path_ + " (" + errnoText() + "); not started");
    return false;
  }
  const sockaddr_un address = ControlSocket::address(path_);
  const int connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int error = errno;
  ::close(probe);
  if (connected == 0 || error == EAGAIN) {
    log_("!! control socket: another process answers on " + path_ + "; not started");
    return false;
  }
  if (error == ENOENT) return true;
  if (error != ECONNREFUSED) {
    log_("!! control socket: cannot check " + path_ + " (" + std::strerror(error) + "); not started");
    return false;
  }
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
    log_("!! control socket: cannot remove the stale " + path_ + " (" + errnoText() + "); not started");
    return false;
  }
  log_("control socket: " + path_ + " was left by a process that ended; replaced");
  return true;
}

bool ControlServer::bindAndListen() {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener < 0) {
    log_("!! control socket: cannot make a socket (" + errnoText() + "); not started");
    return false;
  }
  const sockaddr_un address = ControlSocket::address(path_);
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    log_("!! control socket: cannot bind " + path_ + " (" + errnoText() + "); not started");
    ::close(listener);
    return false;
  }
  // The folder keeps others out already; the file's own mode says so too.
  if (::chmod(path_.c_str(), 0600) != 0) log_("! control socket: cannot make " + path_ + " 0600 (" + errnoText() + ")");
  struct stat info {};
  if (::lstat(path_.c_str(), &info) != 0 || ::listen(listener, kBacklog) != 0) {
    log_("!! control socket: cannot listen on " + path_ + " (" + errnoText() + "); not started");
    ::unlink(path_.c_str());
    ::close(listener);
    return false;
  }
  socketDevice_ = info.st_dev;
  socketInode_ = info.st_ino;
  listener_ = listener;
  return true;
}

void ControlServer::acceptLoop() {
  nameThisThread("app.quorvel.ctl.accept");
  std::vector<pollfd> entries;
  std::vector<Channel*> watched;
  for (;;) {
    reapFinished();
    entries = {{listener_, POLLIN, 0}, {stopping_, POLLIN, 0}, {changed_, POLLIN, 0}};
    watched.clear();
    for (const auto& channel : channels_) {
      if (!channel->watchHangup || channel->hangupSeen) continue;
      entries.push_back({channel->socket, POLLRDHUP, 0});
      watched.push_back(channel.get());
    }
    if (::poll(entries.data(), entries.size(), -1) < 0) {
      if (errno == EINTR) continue;
      log_("! control socket: waiting for clients failed (" + errnoText() + "); trying again");
      std::this_thread::sleep_for(kAcceptRetryPause);
      continue;
    }
    if (readable(entries[1])) return;
    if (readable(entries[2])) drain(changed_);
    for (size_t i = 0; i < watched.size(); ++i) {
      // A client that closes after the last line has nothing left to cancel.
      if ((entries[3 + i].revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0 || !watched[i]->watchHangup) continue;
      watched[i]->hangupSeen = true;
      watched[i]->stop.request_stop();
      log_("control socket: pid " + std::to_string(watched[i]->peer) + " went away; its request is cancelled");
    }
    if (readable(entries[0])) acceptWaiting();
  }
}

void ControlServer::acceptWaiting() {
  for (;;) {
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        acceptFailing_ = false;
        return;
      }
      // Out of descriptors, say: the listener stays readable, so pause rather than spin.
      if (!acceptFailing_) log_("! control socket: cannot take a client (" + errnoText() + ")");
      acceptFailing_ = true;
      pollfd stopping{stopping_, POLLIN, 0};
      ::poll(&stopping, 1, static_cast<int>(kAcceptRetryPause.count()));
      return;
    }
    acceptFailing_ = false;
    const auto peer = ControlSocket::peer(socket);
    if (!peer || peer->uid != ::getuid()) {
      log_("! control socket: refused a client of user " + (peer ? std::to_string(peer->uid) : "unknown") + " (pid " +
           (peer ? std::to_string(peer->pid) : "unknown") + "): only user " + std::to_string(::getuid()) +
           " may ask");
      refuse(socket, "Quorvel takes requests only from the user it runs as.\n");
      continue;
    }
    if (channels_.size() >= options_.maxClients) {
      log_("! control socket: refused pid " + std::to_string(peer->pid) + ": already serving " +
           std::to_string(channels_.size()) + " clients");
      refuse(socket, "Quorvel is busy with other commands; try again in a moment.\n");
      continue;
    }
    channels_.push_back(std::make_unique<Channel>(socket, peer->pid, stopping_));
    Channel& channel = *channels_.back();
    try {
      channel.thread = std::thread([this, &channel] { serve(channel); });
    } catch (const std::system_error& error) {
      log_(std::string("! control socket: cannot start serving pid ") + std::to_string(peer->pid) + " (" +
           error.what() + ")");
      sendAtOnce(socket, ControlAnswer::err("Quorvel cannot take the request now; try again.\n").encode() +
                             ControlAnswer::exitWith(ControlAnswer::failure).encode());
      channels_.pop_back();
    }
  }
}

void ControlServer::serve(Channel& channel) {
  nameThisThread("app.quorvel.ctl.client");
  const std::string pid = "pid " + std::to_string(channel.peer);
  const auto fail = [&channel](int status, const std::string& text) {
    channel.writeText(ControlAnswer::Kind::err, text);
    channel.write(ControlAnswer::exitWith(status).encode(), false);
  };
  std::string line;
  switch (channel.receiveLine(options_.requestTimeout, line)) {
    case Received::line:
      try {
        answer(channel, ControlRequest::parse(line));
      } catch (const ControlMessageError& error) {
        log_("! control socket: refused the request of " + pid + ": " + error.what());
        fail(ControlAnswer::usage, std::string("Quorvel did not understand the request: ") + error.what() + ".\n");
      }
      break;
    case Received::timeout:
      log_("! control socket: " + pid + " sent no request within " + std::to_string(options_.requestTimeout.count()) +
           " ms; dropped");
      fail(ControlAnswer::failure, "No request arrived in time.\n");
      break;
    case Received::tooLong:
      log_("! control socket: refused the request of " + pid + ": longer than " +
           std::to_string(ControlRequest::maxBytes) + " bytes");
      fail(ControlAnswer::usage, "The request is too long: give fewer files at a time.\n");
      break;
    case Received::closed:
      // A client that only looked whether someone listens (a server starting checks so).
      break;
    case Received::stopping:
      break;
  }
  // The client reads to the end of what was sent, then finds the end of the answer.
  ::shutdown(channel.socket, SHUT_RDWR);
  channel.finished = true;
  poke();
}

void ControlServer::answer(Channel& channel, const ControlRequest& request) {
  const std::string name = ControlRequest::name(request.command);
  log_("control socket: " + name + " asked by pid " + std::to_string(channel.peer));
  channel.progressWanted = request.progress;
  channel.watchHangup = true;
  poke();
  ControlReply reply(channel);
  int status = ControlAnswer::failure;
  try {
    status = handler_(request, reply);
    if (status < 0 || status > 255) {
      log_("! control socket: " + name + " ended with the exit status " + std::to_string(status) + ", sent as 1");
      status = ControlAnswer::failure;
    }
  } catch (const Cancelled&) {
    reply.err(stopRequested_ ? "Stopped: the Quorvel process that was sending is quitting.\n" : "Stopped.\n");
  } catch (const std::exception& error) {
    log_("!! control socket: " + name + " failed: " + error.what());
    reply.err(std::string(error.what()) + "\n");
  } catch (...) {
    log_("!! control socket: " + name + " failed with an error of no known type");
    reply.err("The command failed.\n");
  }
  channel.watchHangup = false;
  channel.write(ControlAnswer::exitWith(status).encode(), false);
}

// Takes over `socket` and closes it. It runs on the accept thread, so both lines go in one send
// that does not wait.
void ControlServer::refuse(int socket, const std::string& text) {
  sendAtOnce(socket, ControlAnswer::err(text).encode() + ControlAnswer::exitWith(ControlAnswer::failure).encode());
  ::close(socket);
}

// Runs on the accept thread only. The join is short, as a thread sets `finished` as nearly its
// last act; erasing the channel then closes its socket.
void ControlServer::reapFinished() {
  for (auto channel = channels_.begin(); channel != channels_.end();) {
    if ((*channel)->finished) {
      (*channel)->thread.join();
      channel = channels_.erase(channel);
    } else {
      ++channel;
    }
  }
}

void ControlServer::poke() { signal(changed_); }

}  // namespace quorvel
