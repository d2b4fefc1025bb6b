#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "setup/ControlClient.h"
#include "setup/ControlServer.h"
#include "setup/ControlSocket.h"
#include "support/Cancelled.h"
#include "support/ForkedChild.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using Command = ControlRequest::Command;

// A bound for what is due at once: only reached when something is wrong.
constexpr auto kPatience = std::chrono::milliseconds(10s);
// Only has to differ from root, the user the tests that need it run as.
constexpr uid_t kNobody = 65534;
const std::string kLatin1Name = "/photos/caf\xE9.jpg";

// Log lines, written from any thread.
class LogLines {
 public:
  // The function keeps a pointer to this object, which therefore has to outlive whatever logs
  // through it.
  LogFunction function() {
    return [this](const std::string& line) {
      std::lock_guard hold(mutex_);
      lines_.push_back(line);
    };
  }
  bool mentions(const std::string& text) const {
    std::lock_guard hold(mutex_);
    for (const auto& line : lines_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  size_t size() const {
    std::lock_guard hold(mutex_);
    return lines_.size();
  }

 private:
  // Mutable, so that the const readers can lock it while another thread appends.
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Something that happens once, on any thread.
class Flag {
 public:
  // The flag stays set, so a wait that begins after set returns at once and no wakeup can be lost.
  void set() {
    std::lock_guard hold(mutex_);
    set_ = true;
    changed_.notify_all();
  }
  // False means that the limit passed. The predicate is checked under the lock, so a spurious
  // wakeup does not count as set.
  bool wait(std::chrono::milliseconds limit = kPatience) {
    std::unique_lock hold(mutex_);
    return changed_.wait_for(hold, limit, [this] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// True when `stop` was requested within the limit.
bool waitForStop(const std::stop_token& stop) {
  // Nothing notifies this condition and its predicate stays false, so the wait ends only by the
  // stop token or the limit. The result is read from the token itself.
  std::mutex mutex;
  std::condition_variable_any never;
  std::unique_lock hold(mutex);
  never.wait_for(hold, stop, kPatience, [] { return false; });
  return stop.stop_requested();
}

struct Answer {
  // Outside the 0 to 255 an exit answer can carry, so it can't be mistaken for a status that was
  // received.
  int status = -1;
  std::string out;
  std::string err;
  std::vector<std::string> progress;
};

// Sorts the streamed lines by kind, joining output and errors and keeping progress lines apart. If
// the request is cancelled through the token, the exception passes through and the lines gathered
// so far are lost.
Answer collect(ControlClient& client, const ControlRequest& request, std::stop_token stop = {},
               const std::function<void(const ControlAnswer&)>& also = {}) {
  Answer answer;
  answer.status = client.request(request, [&](const ControlAnswer& line) {
    switch (line.kind) {
      case ControlAnswer::Kind::out: answer.out += line.text; break;
      case ControlAnswer::Kind::err: answer.err += line.text; break;
      case ControlAnswer::Kind::progress: answer.progress.push_back(line.text); break;
      case ControlAnswer::Kind::exit: ADD_FAILURE() << "the exit status is returned, not given"; break;
    }
    // Called after the line is stored; a test can use it to act in the middle of an answer.
    if (also) also(line);
  }, stop);
  return answer;
}

// Connects without ControlClient, so that a test decides which bytes are sent, if any. The caller
// closes the descriptor.
int connectRaw(const std::string& path) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = ControlSocket::address(path);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ADD_FAILURE() << "cannot connect to " << path << ": " << std::strerror(errno);
  }
  return socket;
}

// All the peer (a socket or a pipe) sends until it closes; a failure when it does not close in time.
std::string readToEnd(int socket) {
  std::string bytes;
  char chunk[4096];
  // Fixed once for the whole read, so a peer that sends a byte now and then can't extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd entry{socket, POLLIN, 0};
    // The remaining time is tested first because poll takes a negative timeout as no limit at all.
    // A result of 0 means that the time ran out.
    if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) == 0) {
      ADD_FAILURE() << "the connection was not closed";
      return bytes;
    }
    const ssize_t count = ::read(socket, chunk, sizeof chunk);
    if (count > 0) {
      bytes.append(chunk, static_cast<size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      // Zero is an orderly close; an error other than EINTR, such as a reset connection, also ends
      // the read, and the bytes received until then are returned.
      return bytes;
    }
  }
}

// Parses each complete line. Afterwards start is just past the last newline: for the 11 bytes of
// {"exit":0} and its newline it ends at 11, equal to the size. A cut-off last line would leave it
// smaller and fail the check.
std::vector<ControlAnswer> answersIn(const std::string& bytes) {
  std::vector<ControlAnswer> answers;
  size_t start = 0;
  for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    answers.push_back(ControlAnswer::parse(std::string_view(bytes).substr(start, end - start)));
  }
  EXPECT_EQ(start, bytes.size()) << "an answer ends with a whole line";
  return answers;
}

// Sends `bytes` as a client would and returns all that comes back. The
// sending has a thread of its own: a server may answer before it has read all.
std::string exchange(const std::string& path, const std::string& bytes) {
  const int socket = connectRaw(path);
  std::thread writer([&] {
    for (size_t sent = 0; sent < bytes.size();) {
      // The server may close before it has taken everything. MSG_NOSIGNAL turns that into an error
      // return, where SIGPIPE would end the test process.
      const ssize_t count = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (count <= 0) return;
      sent += static_cast<size_t>(count);
    }
  });
  std::string answer = readToEnd(socket);
  ::shutdown(socket, SHUT_RDWR);
  // The shutdown above frees a writer still blocked in send, so this join can't hang. The
  // descriptor is closed only afterwards, as its number could otherwise be reused while the writer
  // still has it.
  writer.join();
  ::close(socket);
  return answer;
}

// Uses lstat, so a symbolic link counts by itself, whether or not its target exists.
bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

class ControlSocketTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  LogLines log;
  std::string stateDir = dir / "state";

  // Worked out anew at each call, which is why repeated calls must agree on one path. The runtime
  // folder is the temporary one; the second folder does not exist, so falling back to it would
  // show as a failure.
  std::string socketPath() {
    const auto folder = ControlSocket::folder(dir.path(), "/nonexistent", log.function());
    EXPECT_TRUE(folder);
    return ControlSocket::pathIn(folder.value_or(""), stateDir, log.function()).value_or("");
  }

  // Handlers capture locals of the test by reference. Those locals are declared before the server,
  // so that they are still alive when it is destroyed.
  std::unique_ptr<ControlServer> serve(ControlServer::Handler handler, ControlServer::Options options = {}) {
    auto server = std::make_unique<ControlServer>(socketPath(), log.function(), options);
    EXPECT_TRUE(server->start(std::move(handler)));
    return server;
  }

  ControlClient client() {
    auto client = ControlClient::connect(socketPath(), log.function());
    // An exception instead of an expectation, because there is no client to return and the test
    // can't go on.
    if (!client) throw std::runtime_error("no one answers on the control socket");
    return std::move(*client);
  }

  ControlRequest request(Command command, std::vector<std::string> arguments = {}) {
    ControlRequest request;
    request.command = command;
    request.arguments = std::move(arguments);
    // A request needs an absolute directory to be accepted.
    request.directory = dir.path();
    return request;
  }
};

TEST_F(ControlSocketTest, AnswerStreamsOutputProgressAndExitStatus) {
  std::mutex mutex;
  // Filled by the handler on a thread of the server, hence the mutex here and for the check at the
  // end.
  std::vector<ControlRequest> seen;
  // Long enough to go as several lines, and cut where a character would be split.
  std::string longText = "a";
  // The single "a" shifts the two-byte characters to odd offsets, so a cut at an even offset, such
  // as 4096, falls between the bytes at 4095 and 4096, which belong to one character.
  for (int i = 0; i < 100000; ++i) longText += "\xC3\xA9";
  auto server = serve([&](const ControlRequest& request, ControlReply& reply) {
    {
      std::lock_guard hold(mutex);
      seen.push_back(request);
    }
    reply.out("first\n");
    reply.err("careful\n");
    reply.progress("1 of 2");
    reply.out(longText);
    reply.out(request.arguments.front() + "\n");
    return ControlAnswer::notConnected;
  });

  auto asked = request(Command::send, {kLatin1Name});
  asked.progress = true;
  // The new variable already hides the method of the same name in its own initializer, so this->
  // is needed to reach it.
  auto client = this->client();
  const Answer answer = collect(client, asked);
  EXPECT_EQ(answer.status, ControlAnswer::notConnected);
  // The pieces of the long text must join without loss and in order, between what was written
  // before and after it.
  EXPECT_EQ(answer.out, "first\n" + longText + kLatin1Name + "\n");
  EXPECT_EQ(answer.err, "careful\n");
  EXPECT_EQ(answer.progress, std::vector<std::string>{"1 of 2"});

  // A client without a terminal is sent no progress.
  asked.progress = false;
  auto plain = this->client();
  // The handler still calls progress for this request, so it is the server or the client that
  // holds it back, according to the flag in the request.
  EXPECT_TRUE(collect(plain, asked).progress.empty());

  std::lock_guard hold(mutex);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].arguments, std::vector<std::string>{kLatin1Name}) << "the name crossed byte for byte";
  EXPECT_EQ(seen[0].directory, dir.path());
}

TEST_F(ControlSocketTest, HowTheHandlerEndsIsTheExitStatus) {
  // saysWhy tells whether the client must also receive error text, besides the status.
  struct Case {
    const char* name;
    std::function<int(ControlReply&)> handler;
    int status;
    bool saysWhy;
  };
  // Both exceptions become a failure with an explanation. A returned 300 does not fit an exit
  // answer, whose limit is 255, and is expected to arrive as a plain failure with no text.
  const Case cases[] = {
      {"success", [](ControlReply&) { return ControlAnswer::success; }, ControlAnswer::success, false},
      {"usage", [](ControlReply&) { return ControlAnswer::usage; }, ControlAnswer::usage, false},
      {"raises", [](ControlReply&) -> int { throw std::runtime_error("disk on fire"); }, ControlAnswer::failure, true},
      {"cancelled", [](ControlReply&) -> int { throw Cancelled(); }, ControlAnswer::failure, true},
      {"beyond 255", [](ControlReply&) { return 300; }, ControlAnswer::failure, false},
  };
  auto server = serve([&](const ControlRequest& request, ControlReply& reply) {
    // The first argument picks the case, so one server can serve the whole table.
    for (const auto& entry : cases) {
      if (request.arguments.front() == entry.name) return entry.handler(reply);
    }
    return -1;
  });
  for (const auto& entry : cases) {
    auto client = this->client();
    const Answer answer = collect(client, request(Command::sync, {entry.name}));
    EXPECT_EQ(answer.status, entry.status) << entry.name;
    EXPECT_EQ(!answer.err.empty(), entry.saysWhy) << entry.name << ": " << answer.err;
  }
  // The exception's text must reach the log as well, not only the client.
  EXPECT_TRUE(log.mentions("disk on fire"));
}

TEST_F(ControlSocketTest, TwoClientsAreServedAtOnce) {
  // The two flags make the requests overlap: the send can't finish until the status was answered.
  // A server taking one client after another would leave the send waiting for its flag until the
  // limit, and it would end in failure.
  Flag sending;
  Flag statusAnswered;
  auto server = serve([&](const ControlRequest& request, ControlReply& reply) {
    if (request.command == Command::status) {
      reply.out("sending\n");
      return ControlAnswer::success;
    }
    reply.out("started\n");
    sending.set();
    // Ends only once a status was answered meanwhile.
    if (!statusAnswered.wait()) return ControlAnswer::failure;
    reply.out("done\n");
    return ControlAnswer::success;
  });
  auto sender = client();
  Answer sent;
  std::thread sendThread([&] { sent = collect(sender, request(Command::send, {"/a.jpg"})); });
  // Once this is set, the send's handler is known to be running, so the status request really
  // arrives in the middle of it.
  ASSERT_TRUE(sending.wait());
  auto asker = client();
  const Answer status = collect(asker, request(Command::status));
  statusAnswered.set();
  sendThread.join();
  EXPECT_EQ(status.status, ControlAnswer::success);
  EXPECT_EQ(status.out, "sending\n");
  EXPECT_EQ(sent.status, ControlAnswer::success);
  EXPECT_EQ(sent.out, "started\ndone\n");
}

TEST_F(ControlSocketTest, ClientThatSendsNothingIsDroppedWhileAnotherIsServed) {
  std::atomic<int> calls{0};
  Flag working;
  Flag silentDropped;
  // The short timeout concerns the arrival of a request. The busy client has sent its own, so its
  // handler may run past 200 ms and still end in success.
  auto server = serve(
      [&](const ControlRequest&, ControlReply&) {
        ++calls;
        working.set();
        return silentDropped.wait() ? ControlAnswer::success : ControlAnswer::failure;
      },
      {.requestTimeout = 200ms});
  auto busy = client();
  Answer worked;
  std::thread worker([&] { worked = collect(busy, request(Command::sync)); });
  ASSERT_TRUE(working.wait());

  // A raw connection, because ControlClient would send a request. The read below returns only when
  // the server gives up and closes.
  const int silent = connectRaw(socketPath());
  const auto answers = answersIn(readToEnd(silent));
  ::close(silent);
  silentDropped.set();
  worker.join();

  ASSERT_FALSE(answers.empty());
  // Only the last answer is fixed; what comes before it is left open.
  EXPECT_EQ(answers.back(), ControlAnswer::exitWith(ControlAnswer::failure));
  EXPECT_EQ(worked.status, ControlAnswer::success) << "the silent client was dropped while the other was served";
  // The one call belongs to the busy client: a connection without a request never reaches the
  // handler.
  EXPECT_EQ(calls, 1);
}

TEST_F(ControlSocketTest, ClientThatLeavesMidAnswerCancelsTheHandler) {
  // Whether the handler is quiet (hashing, say) or writing (progress, output),
  // it learns that no one reads any more.
  for (const std::string style : {"quiet", "writing"}) {
    SCOPED_TRACE(style);
    Flag cancelled;
    auto server = serve([&](const ControlRequest&, ControlReply& reply) {
      reply.out("started\n");
      if (style == "writing") {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        // Relies on out returning false once the client is gone. The deadline keeps a server that
        // fails to notice from looping for ever.
        while (reply.out("more\n") && std::chrono::steady_clock::now() < deadline) {
        }
      } else {
        waitForStop(reply.stopToken());
      }
      // Checked for both styles: a failed write alone is not enough, the stop token must have been
      // triggered too.
      if (reply.stopToken().stop_requested()) cancelled.set();
      return ControlAnswer::failure;
    });
    std::stop_source leave;
    auto client = this->client();
    // The first line received, "started", requests the stop from inside the callback, so the
    // client leaves while the handler is certainly running. Its object stays in scope, so the
    // server has to notice without the client being destroyed.
    EXPECT_THROW(collect(client, request(Command::sync), leave.get_token(),
                         [&](const ControlAnswer&) { leave.request_stop(); }),
                 Cancelled);
    EXPECT_TRUE(cancelled.wait());
  }
}

TEST_F(ControlSocketTest, StopCancelsRunningHandlersAndRemovesTheSocket) {
  Flag entered;
  std::atomic<bool> sawStop{false};
  auto server = serve([&](const ControlRequest&, ControlReply& reply) -> int {
    entered.set();
    sawStop = waitForStop(reply.stopToken());
    // Leaves the handler by an exception, so the stop takes the path of a cancelled handler: a
    // failure status with a text that says why.
    throwIfCancelled(reply.stopToken());
    return ControlAnswer::success;
  });
  auto asker = client();
  Answer answer;
  std::thread asking([&] { answer = collect(asker, request(Command::sync)); });
  ASSERT_TRUE(entered.wait());
  // Shows that the file was there, so that its absence later is the work of stop.
  ASSERT_TRUE(exists(socketPath()));

  // Has to come before the join: the handler waits for this stop, and joining first would sit out
  // the full limit.
  server->stop();
  asking.join();
  EXPECT_TRUE(sawStop);
  EXPECT_FALSE(exists(socketPath()));
  EXPECT_EQ(answer.status, ControlAnswer::failure);
  EXPECT_FALSE(answer.err.empty()) << "the client is told why";
  EXPECT_FALSE(ControlClient::connect(socketPath(), log.function())) << "no one to ask: the command runs by itself";
}

TEST_F(ControlSocketTest, SocketLeftByAnEndedServerIsReplaced) {
  // What a killed process leaves: a socket file no one listens on.
  const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = ControlSocket::address(socketPath());
  // Binding creates the file, and closing the descriptor does not remove it. As listen was never
  // called, a connection attempt is refused.
  ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(dead);
  ASSERT_TRUE(exists(socketPath()));
  // Here no server is an ordinary outcome, told by an empty result and not by an exception.
  EXPECT_FALSE(ControlClient::connect(socketPath(), log.function())) << "a dead socket is no one to ask";

  auto server = serve([](const ControlRequest&, ControlReply& reply) {
    reply.out("alive\n");
    return ControlAnswer::success;
  });
  auto client = this->client();
  EXPECT_EQ(collect(client, request(Command::status)).out, "alive\n");
}

TEST_F(ControlSocketTest, SocketSomeoneAnswersOnIsNotTakenOver) {
  auto first = serve([](const ControlRequest&, ControlReply& reply) {
    reply.out("first\n");
    return ControlAnswer::success;
  });
  {
    // The inner scope ends the second server before the checks below, so they also cover what its
    // destructor does to a socket it never owned.
    ControlServer second(socketPath(), log.function());
    EXPECT_FALSE(second.start([](const ControlRequest&, ControlReply&) { return ControlAnswer::success; }));
  }
  ASSERT_TRUE(exists(socketPath())) << "the second server removed what was not its own";
  auto client = this->client();
  EXPECT_EQ(collect(client, request(Command::status)).out, "first\n");
}

TEST_F(ControlSocketTest, FileThatIsNoSocketIsLeftAlone) {
  // Occupies the exact path the server wants. Replacing a dead socket must not extend to deleting
  // other kinds of file.
  test::writeFile(socketPath(), "not a socket");
  ControlServer server(socketPath(), log.function());
  EXPECT_FALSE(server.start([](const ControlRequest&, ControlReply&) { return ControlAnswer::success; }));
  EXPECT_EQ(test::readFile(socketPath()), "not a socket");
}

TEST_F(ControlSocketTest, MalformedRequestsGetAnErrorAndNoHandlerCall) {
  std::atomic<int> calls{0};
  auto server = serve([&](const ControlRequest&, ControlReply&) {
    ++calls;
    return ControlAnswer::success;
  });
  std::string tooMany = R"({"command":"send","directory":"/","arguments":[)";
  for (size_t i = 0; i <= ControlRequest::maxArguments; ++i) tooMany += i ? ",\"a\"" : "\"a\"";
  tooMany += "]}\n";
  // Each line reaches the server as raw bytes, since ControlClient could not be made to send them.
  // The last one has no newline, so the server must answer once the size limit is passed instead
  // of waiting for the line to end.
  const std::string lines[] = {
      "\n",
      "hello\n",
      "{}\n",
      R"({"command":"format-disk","directory":"/"})" "\n",
      R"({"command":"send","directory":"/","arguments":["/a\u0000b"]})" "\n",
      R"({"command":"send","directory":"/","arguments":[{"base64":"no sense"}]})" "\n",
      "{\"command\":\"send\",\"directory\":\"/\xFF\"}\n",
      tooMany,
      std::string(ControlRequest::maxBytes + 10, 'x') + "\n",
      std::string(ControlRequest::maxBytes + 10, 'x'),  // and no end of line at all
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.substr(0, 80));
    const auto answers = answersIn(exchange(socketPath(), line));
    // Exactly two answers: the reason as error text, then the usage status.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].kind, ControlAnswer::Kind::err);
    EXPECT_EQ(answers[1], ControlAnswer::exitWith(ControlAnswer::usage));
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(ControlSocketTest, RequestTooBigToSendIsNotSent) {
  std::atomic<int> calls{0};
  auto server = serve([&](const ControlRequest&, ControlReply&) {
    ++calls;
    return ControlAnswer::success;
  });
  auto client = this->client();
  // One argument more than a request may hold. The caller gets a usage status and a text, as for
  // any wrong command line, and the handler stays untouched.
  const Answer answer = collect(client, request(Command::send, std::vector<std::string>(ControlRequest::maxArguments + 1, "/a.jpg")));
  EXPECT_EQ(answer.status, ControlAnswer::usage);
  EXPECT_FALSE(answer.err.empty());
  EXPECT_EQ(calls, 0);
}

TEST_F(ControlSocketTest, BusyServerTellsTheClientBeyondItsLimit) {
  std::atomic<int> calls{0};
  Flag entered;
  Flag release;
  // With room for one client, the waiting handler holds the only place until the test sets
  // release.
  auto server = serve(
      [&](const ControlRequest&, ControlReply&) {
        ++calls;
        entered.set();
        return release.wait() ? ControlAnswer::success : ControlAnswer::failure;
      },
      {.maxClients = 1});
  auto first = client();
  Answer firstAnswer;
  std::thread asking([&] { firstAnswer = collect(first, request(Command::sync)); });
  // Without this wait the second client could arrive first and take the place itself.
  ASSERT_TRUE(entered.wait());
  auto second = client();
  // The second client can still connect; it learns of the refusal through an ordinary answer with
  // error text.
  const Answer secondAnswer = collect(second, request(Command::status));
  // Only now may the first go on, so the second answer can't have come from waiting for a free
  // place.
  release.set();
  asking.join();
  EXPECT_EQ(secondAnswer.status, ControlAnswer::failure);
  EXPECT_FALSE(secondAnswer.err.empty());
  EXPECT_EQ(firstAnswer.status, ControlAnswer::success);
  EXPECT_EQ(calls, 1);
}

TEST_F(ControlSocketTest, ServerThatEndsMidAnswerGivesAnErrorNotAWait) {
  struct Case {
    const char* name;
    std::string sent;  // what the server sends before it closes
    std::string out;   // what the client then shows on its output
  };
  // Whole lines received before the end are still shown, and a line cut in the middle is dropped:
  // of the third case only "partial" and its newline appear. Text that is no answer at all is
  // handled like a lost connection and not passed on as output.
  const Case cases[] = {
      {"ends after a line", ControlAnswer::out("partial\n").encode(), "partial\n"},
      {"ends at once", "", ""},
      {"ends in a line", ControlAnswer::out("partial\n").encode() + R"({"stdout":"cut)", "partial\n"},
      {"sends no answer", "HTTP/1.1 400 Bad Request\n", ""},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    // A process that reads the request, sends part of an answer and is gone.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = ControlSocket::address(socketPath());
    ::unlink(socketPath().c_str());
    // Binding fails on a path that exists, so the file from the previous pass is unlinked first.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Listening starts before the client connects; a connection made before the thread reaches
    // accept waits in the queue.
    ASSERT_EQ(::listen(listener, 1), 0);
    std::thread vanishing([&] {
      const int socket = ::accept(listener, nullptr, nullptr);
      char byte = 0;
      // Reads up to the end of the request before anything is sent, so closing the socket does not
      // discard a request still under way.
      while (::recv(socket, &byte, 1, 0) == 1 && byte != '\n') {
      }
      ::send(socket, entry.sent.data(), entry.sent.size(), MSG_NOSIGNAL);
      ::close(socket);
    });
    auto client = this->client();
    const Answer answer = collect(client, request(Command::sync));
    vanishing.join();
    ::close(listener);
    EXPECT_EQ(answer.status, ControlAnswer::failure);
    EXPECT_EQ(answer.out, entry.out);
    // A missing exit answer must be explained, because the output alone could pass for a complete
    // run.
    EXPECT_FALSE(answer.err.empty());
  }
}

TEST_F(ControlSocketTest, PeerOfAnotherUserIsRefused) {
  // Only root may switch to another user id at will.
  if (::getuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
  std::atomic<int> calls{0};
  auto server = serve([&](const ControlRequest&, ControlReply&) {
    ++calls;
    return ControlAnswer::success;
  });
  const std::string path = socketPath();
  // Path and request are prepared before the fork, while the process still has its own user id.
  const std::string line = request(Command::status).encode();
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const int status = test::runInChild(
      [&] {
        ::close(pipeEnds[0]);
        // Another user by its effective id, which SO_PEERCRED reports; the
        // file system still sees root, so that the private folder can be
        // entered at all (as another user's process never could).
        if (::setresuid(kNobody, kNobody, 0) != 0) ::_exit(2);
        ::setfsuid(0);
        // Connects after the change of ids, because the system records the peer's credentials at
        // the moment of connecting.
        const int socket = connectRaw(path);
        ::send(socket, line.data(), line.size(), MSG_NOSIGNAL);
        const std::string answer = readToEnd(socket);
        // The child's expectations don't count in the parent, so the raw answer goes through a
        // pipe and is checked there. Exit codes 2 and 3 tell which step failed.
        if (::write(pipeEnds[1], answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) ::_exit(3);
      },
      kPatience);
  ::close(pipeEnds[1]);
  // The end of the pipe is seen only when no write end is open, so the parent closes its own
  // first. The child has already finished, which works as long as the answer fits the pipe's
  // buffer.
  const std::string answer = readToEnd(pipeEnds[0]);
  ::close(pipeEnds[0]);
  ASSERT_EQ(status, 0);
  const auto answers = answersIn(answer);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].kind, ControlAnswer::Kind::err);
  // A plain failure, unlike the usage status a malformed request gets: the request itself is fine,
  // its sender is not.
  EXPECT_EQ(answers[1], ControlAnswer::exitWith(ControlAnswer::failure));
  EXPECT_EQ(calls, 0);
  // The refused user's id has to appear in the log.
  EXPECT_TRUE(log.mentions(std::to_string(kNobody)));
}

// The folder of the socket.

TEST(ControlSocketFolder, MissingFolderIsMadePrivate) {
  test::TempDir dir;
  LogLines log;
  const auto folder = ControlSocket::folder(dir.path(), "/nonexistent", log.function());
  ASSERT_EQ(folder, dir / "quorvel");
  struct stat info {};
  ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask 07777 takes in the setuid, setgid and sticky bits, which must be clear as well.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(ControlSocket::folder(dir.path(), "/nonexistent", log.function()), folder) << "found again as it is";
  // Covers both calls: neither making the folder nor finding it again is worth a log line.
  EXPECT_EQ(log.size(), 0u);
}

TEST(ControlSocketFolder, WithoutRuntimeFolderTheSharedOneHasTheUsersOwn) {
  test::TempDir dir;
  LogLines log;
  // An empty runtime folder selects the second argument. The user id in the name keeps the folders
  // of different users apart there.
  EXPECT_EQ(ControlSocket::folder("", dir.path(), log.function()), dir / ("quorvel-" + std::to_string(::getuid())));
}

// One way a folder can be unfit for the socket, with the name used for the test case.
struct UnsafeFolder {
  const char* name;
  // Makes the folder at `path`; false when this system cannot.
  std::function<bool(const std::string& path)> make;
};

// Found by GoogleTest through the argument's namespace; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const UnsafeFolder& folder, std::ostream* out) { *out << folder.name; }

class ControlSocketUnsafeFolder : public ::testing::TestWithParam<UnsafeFolder> {};

TEST_P(ControlSocketUnsafeFolder, IsRefusedAndLeftAsItIs) {
  test::TempDir dir;
  LogLines log;
  const std::string folder = dir / "quorvel";
  if (!GetParam().make(folder)) GTEST_SKIP() << "cannot make such a folder here (chown needs root)";
  struct stat before {};
  // lstat looks at the link and not its target, so in the symbolic link case the comparison is
  // about the link itself.
  ASSERT_EQ(::lstat(folder.c_str(), &before), 0);

  EXPECT_EQ(ControlSocket::folder(dir.path(), "/nonexistent", log.function()), std::nullopt);
  EXPECT_EQ(log.size(), 1u) << "one line says why";
  struct stat after {};
  ASSERT_EQ(::lstat(folder.c_str(), &after), 0);
  // Refusing must not turn into repairing: mode and owner stay as they were.
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ControlSocketUnsafeFolder,
    ::testing::Values(
        UnsafeFolder{"OpenToOthers", [](const std::string& path) {
                       // A separate chmod, because mkdir's mode is reduced by the umask and
                       // chmod's is not.
                       return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), 0755) == 0;
                     }},
        UnsafeFolder{"OpenToItsGroup", [](const std::string& path) {
                       // With the common umask 022, mkdir alone would turn 0770 into 0750 and the
                       // case would test something else.
                       return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), 0770) == 0;
                     }},
        UnsafeFolder{"OwnedByAnotherUser", [](const std::string& path) {
                       // The mode is the accepted 0700, so the owner is the only thing wrong.
                       return ::mkdir(path.c_str(), 0700) == 0 && ::chown(path.c_str(), kNobody, kNobody) == 0;
                     }},
        UnsafeFolder{"SymbolicLink", [](const std::string& path) {
                       // The target is private and the user's own, so being a link is the only
                       // ground for refusal.
                       return ::mkdir((path + "-real").c_str(), 0700) == 0 &&
                              ::symlink((path + "-real").c_str(), path.c_str()) == 0;
                     }},
        UnsafeFolder{"PlainFile", [](const std::string& path) {
                       test::writeFile(path, "");
                       return true;
                     }}),
    [](const ::testing::TestParamInfo<UnsafeFolder>& info) { return std::string(info.param.name); });

// Starts `server` answering every request with "here".
bool answersHere(ControlServer& server) {
  return server.start([](const ControlRequest&, ControlReply& reply) {
    reply.out("here\n");
    return 0;
  });
}

// What the process at the other end of `client` prints for a status request.
std::string askedStatus(ControlClient& client) {
  ControlRequest request;
  request.command = Command::status;
  request.directory = "/";
  return collect(client, request).out;
}

// Someone else took the shared folder's name first (no runtime folder): the
// socket is in the state folder, found there by server and client alike; the
// planted folder is left as it is.
TEST_P(ControlSocketUnsafeFolder, TakenSharedFolderPutsTheSocketInTheStateFolder) {
  test::TempDir dir;
  LogLines log;
  const std::string shared = dir / "tmp";
  ::mkdir(shared.c_str(), 01777);
  const std::string planted = shared + "/quorvel-" + std::to_string(::getuid());
  if (!GetParam().make(planted)) GTEST_SKIP() << "cannot make such a folder here (chown needs root)";
  const std::string stateDir = dir / "state";
  ::mkdir(stateDir.c_str(), 0700);

  const auto path = ControlSocket::path(stateDir, "", shared, log.function());
  EXPECT_EQ(path, stateDir + "/control.socket");
  EXPECT_EQ(log.size(), 1u) << "one line says why and where";
  EXPECT_TRUE(log.mentions(planted)) << "the line names the folder that was not used";
  ControlServer server(path.value_or(""), log.function());
  ASSERT_TRUE(answersHere(server));
  auto client = ControlClient::connect(ControlSocket::path(stateDir, "", shared, log.function()).value_or(""),
                                       log.function());
  ASSERT_TRUE(client);
  EXPECT_EQ(askedStatus(*client), "here\n");
}

// A sender that started while the shared folder was taken serves in the
// state folder until it ends; a client that comes once the shared folder can
// be used again (its planter removed it) finds no one there, and looks in the
// state folder too.
TEST(ControlSocketFolder, AClientFindsASenderThatServesInTheStateFolder) {
  test::TempDir dir;
  LogLines log;
  const std::string shared = dir / "tmp";
  ::mkdir(shared.c_str(), 01777);
  const std::string stateDir = dir / "state";
  ::mkdir(stateDir.c_str(), 0700);
  const auto inStateFolder = ControlSocket::inStateFolder(stateDir);
  ASSERT_EQ(inStateFolder, stateDir + "/control.socket");

  EXPECT_FALSE(ControlClient::connectFor(stateDir, "", shared, log.function())) << "no one serves anywhere";
  ControlServer server(*inStateFolder, log.function());
  ASSERT_TRUE(answersHere(server));
  auto client = ControlClient::connectFor(stateDir, "", shared, log.function());
  ASSERT_TRUE(client);
  EXPECT_EQ(askedStatus(*client), "here\n");
}

TEST(ControlSocketFolder, NoSocketWhenNeitherFolderIsTheUsersOwn) {
  if (::getuid() != 0) GTEST_SKIP() << "giving folders to another user needs root";
  test::TempDir dir;
  LogLines log;
  const std::string planted = dir / ("quorvel-" + std::to_string(::getuid()));
  ASSERT_EQ(::mkdir(planted.c_str(), 0700), 0);
  ASSERT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
  const std::string stateDir = dir / "state";
  ASSERT_EQ(::mkdir(stateDir.c_str(), 01777), 0);
  ASSERT_EQ(::chown(stateDir.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(ControlSocket::path(stateDir, "", dir.path(), log.function()), std::nullopt);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(log.mentions(stateDir + " is owned by another user")) << "the state folder is not theirs to serve in";
}

TEST(ControlSocketName, EveryWayOfNamingAFolderGivesOneName) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "state");
  std::filesystem::create_directory_symlink(dir / "state", dir / "link");
  const std::string name = ControlSocket::fileName(dir / "state");
  // Only the length is compared: 8 characters of prefix, 16 of identifier and 7 of suffix make 31.
  EXPECT_EQ(name.size(), std::string("control-0123456789abcdef.socket").size());
  EXPECT_TRUE(name.starts_with("control-") && name.ends_with(".socket"));
  // The spellings differ by a trailing slash, a dot, a detour through the parent and a symbolic
  // link. Resolving the link needs the file system, so cleaning up the text alone would not give
  // one name. Client and server must agree here to meet on the same socket.
  for (const std::string& other : {dir / "state/", dir / "./state", dir / "state/../state", dir / "link"}) {
    EXPECT_EQ(ControlSocket::fileName(other), name) << other;
  }
  // This folder was never created, yet it gets a name, and a different one.
  EXPECT_NE(ControlSocket::fileName(dir / "other"), name);
}

TEST(ControlSocketName, PathTooLongForASocketIsRefused) {
  LogLines log;
  // The folder alone has 121 characters, while a socket address on Linux holds 108 bytes of path.
  // Refusing is needed because a shortened path would name another file.
  EXPECT_EQ(ControlSocket::pathIn("/" + std::string(120, 'x'), "/state", log.function()), std::nullopt);
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace quorvel
