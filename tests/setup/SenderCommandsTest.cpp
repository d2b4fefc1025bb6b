#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "folders/MediaFiles.h"
#include "service/HttpSession.h"
#include "setup/ControlClient.h"
#include "setup/ControlServer.h"
#include "setup/ControlSocket.h"
#include "setup/SenderCommands.h"
#include "setup/ServiceSetup.h"
#include "support/EmulatorProcess.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Command = ControlRequest::Command;
using Kind = ControlAnswer::Kind;

// What a command wrote, in order: the answer lines a client would get.
class Written : public CommandOutput {
 public:
  void out(std::string_view text) override { add(Kind::out, text); }
  void err(std::string_view text) override { add(Kind::err, text); }
  void progress(std::string_view text) override { add(Kind::progress, text); }

  // Returns a copy made under the lock, so the caller can go through it while a command is still
  // writing.
  std::vector<ControlAnswer> lines(bool withProgress = true) const {
    std::lock_guard hold(mutex_);
    std::vector<ControlAnswer> kept;
    for (const auto& line : lines_) {
      if (withProgress || line.kind != Kind::progress) kept.push_back(line);
    }
    return kept;
  }
  // The lines as they cross the socket: readable when a test fails.
  std::vector<std::string> encoded(bool withProgress = true) const {
    std::vector<std::string> encoded;
    for (const auto& line : lines(withProgress)) encoded.push_back(line.encode());
    return encoded;
  }
  // Takes no lock of its own because lines() does. Locking here too would lock the same mutex
  // twice on one thread.
  std::string text(Kind kind) const {
    std::string text;
    for (const auto& line : lines()) text += line.kind == kind ? line.text : "";
    return text;
  }

 private:
  void add(Kind kind, std::string_view text) {
    std::lock_guard hold(mutex_);
    lines_.push_back(ControlAnswer{kind, std::string(text), 0});
  }
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<ControlAnswer> lines_;
};

class SenderCommandsTest : public ::testing::Test {
 protected:
  test::EmulatorProcess emulator{{"--auto-approve", "--device-interval", "0"}};
  test::TempDir dir;
  std::string photos = dir / "photos";
  std::shared_ptr<StateStore> store = std::make_shared<StateStore>(dir / "state/mac-app.sqlite");
  // Signing in needs the running emulator, so this stays declared after it.
  std::string token = emulator.signIn();

  SenderCommandsTest() {
    fs::create_directories(photos);
    store->addFolder(photos);
  }

  SenderCommands commands(const std::string& key) {
    auto engine = ServiceSetup::engine(store, emulator.url(), key, silentLog());
    const auto account = [this, key](const std::stop_token& stop, double deadline) -> std::optional<Me> {
      if (key.empty()) return std::nullopt;
      APIClient client = ServiceSetup::client(emulator.url(), key);
      client.callDeadline = deadline;
      return client.me(stop);
    };
    return SenderCommands({store, engine, dir / "state", emulator.url(), account, silentLog()});
  }
  SenderCommands commands() { return commands(token); }

  ControlRequest request(Command command, std::vector<std::string> arguments = {}) const {
    ControlRequest request;
    request.command = command;
    request.arguments = std::move(arguments);
    // Relative names are resolved from here. The test process runs in some other folder, so a
    // command that used its own working folder would miss the files.
    request.directory = dir.path();
    return request;
  }
};

// A client that sends names as typed has them taken from its folder, not the server's.
TEST_F(SenderCommandsTest, RelativeNamesAreTakenFromTheClientsFolder) {
  test::writeSized(photos + "/a.jpg", 1000, 1);
  Written written;
  // One name exists and one does not: the good file is still sent, but the status is failure for
  // the whole request. The second name leads into photos and out again, so its message shows the
  // tidied path, gone.jpg directly in the client's folder.
  const int status = commands().run(request(Command::send, {"photos/a.jpg", "./photos/../gone.jpg"}), written, {});
  EXPECT_EQ(status, ControlAnswer::failure);
  EXPECT_EQ(written.encoded(), (std::vector<std::string>{
                                   ControlAnswer::out(photos + "/a.jpg: sent\n").encode(),
                                   ControlAnswer::err(dir / "gone.jpg: no such file\n").encode(),
                                   ControlAnswer::out("1 sent (1.0 kB), 0 already there\n").encode(),
                               }));
  ASSERT_EQ(emulator.media().size(), 1u);
  EXPECT_EQ(emulator.media()[0]["sha256"], MediaFiles::sha256(photos + "/a.jpg"));
}

// The progress line goes only to a client that asked for it, never when quiet,
// and is cleared before the summary.
TEST_F(SenderCommandsTest, ProgressOnlyWhenAskedAndClearedBeforeTheSummary) {
  const struct {
    bool progress;
    ControlRequest::Verbosity verbosity;
    bool shown;
  } cases[] = {
      {true, ControlRequest::Verbosity::normal, true},
      {false, ControlRequest::Verbosity::normal, false},
      {true, ControlRequest::Verbosity::quiet, false},
  };
  unsigned seed = 1;
  for (const auto& c : cases) {
    // Every round adds a file with a new name and new content. The store remembers the earlier
    // ones, so each round has exactly one to send and ends with the same summary.
    test::writeSized(photos + "/p" + std::to_string(seed) + ".jpg", 1000, seed);
    test::setAge(photos + "/p" + std::to_string(seed) + ".jpg", 60);  // settled: read at once
    ++seed;
    auto sync = request(Command::sync);
    sync.progress = c.progress;
    sync.verbosity = c.verbosity;
    Written written;
    EXPECT_EQ(commands().run(sync, written, {}), ControlAnswer::success);
    const auto lines = written.encoded();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), ControlAnswer::out("1 sent (1.0 kB), 0 already there\n").encode());
    // Leaving out the progress lines changes the number of lines only if there were some.
    const bool anyProgress = written.lines(false).size() != lines.size();
    EXPECT_EQ(anyProgress, c.shown) << c.progress;
    if (c.shown) {
      EXPECT_EQ(lines[lines.size() - 2], ControlAnswer::progressLine("").encode()) << "cleared before the summary";
      EXPECT_NE(written.text(Kind::progress).find("Sending 0 of 1"), std::string::npos);
    }
  }
}

// The answers of each command, and its exit status, for what goes wrong.
TEST_F(SenderCommandsTest, AnswersForWhatGoesWrong) {
  test::writeFile(dir / "notes.txt", "x");
  fs::create_directories(dir / "elsewhere");
  const struct {
    std::string key;
    ControlRequest request;
    int status;
    std::string err;  // expected in the standard error
    std::string out;  // expected in the standard output
  } cases[] = {
      {token, request(Command::send, {"notes.txt"}), ControlAnswer::failure, "notes.txt: not a photo or video", ""},
      {token, request(Command::send), ControlAnswer::usage, "Name the files to send", ""},
      {token, request(Command::sync, {"elsewhere"}), ControlAnswer::usage,
       "quorvel-sync: " + dir / "elsewhere is not a watched folder: add it with `quorvel-sync add`\n"
       "Try 'quorvel-sync sync --help'.\n", ""},
      {token, request(Command::show), ControlAnswer::usage, "show is not a command of the sender", ""},
      {"", request(Command::status), ControlAnswer::notConnected, "",
       "Not connected to " + emulator.url() + ": run `quorvel-sync login` first."},
      // A key the service no longer knows: said as the service says it, and "not connected".
      {"unknown-key", request(Command::sync), ControlAnswer::notConnected, "", ""},
      {"unknown-key", request(Command::status), ControlAnswer::notConnected, "", "Not connected"},
  };
  for (const auto& c : cases) {
    Written written;
    const std::string shown = c.request.encode();
    EXPECT_EQ(commands(c.key).run(c.request, written, {}), c.status) << shown << written.text(Kind::err);
    EXPECT_NE(written.text(Kind::err).find(c.err), std::string::npos) << shown << written.text(Kind::err);
    EXPECT_NE(written.text(Kind::out).find(c.out), std::string::npos) << shown << written.text(Kind::out);
  }
  EXPECT_FALSE(emulator.requests().contains("prepare")) << "nothing was offered";
}

// Over the control socket, a request gets the answer lines and the exit
// status it gets when run here.
TEST_F(SenderCommandsTest, TheSocketCarriesTheSameAnswers) {
  test::writeFile(dir / "notes.txt", "x");
  const auto socket = ControlSocket::pathIn(dir.path(), dir / "state", silentLog());
  ASSERT_TRUE(socket);
  // The server's handler holds this by reference, so it is declared first and destroyed after the
  // server.
  const SenderCommands served = commands();
  ControlServer server(*socket, silentLog());
  ASSERT_TRUE(server.start(
      [&served](const ControlRequest& request, ControlReply& reply) { return served.answer(request, reply); }));

  auto json = request(Command::status);
  json.json = true;
  // Each request is run twice over the same store and service, once here and once through the
  // socket. That only compares fairly because none of them sends a photo: a file sent by the first
  // run would be already there for the second. Keep to such requests when adding one.
  const ControlRequest requests[] = {
      request(Command::send, {"notes.txt", "missing.jpg"}),
      request(Command::retryRefused),
      json,
      request(Command::show),
  };
  for (const auto& asked : requests) {
    Written here;
    const int hereStatus = commands().run(asked, here, {});
    auto client = ControlClient::connect(*socket, silentLog());
    ASSERT_TRUE(client);
    Written there;
    // Only the out and err lines are kept, and the direct run is compared without its progress
    // lines to match. The exit status is not among the lines collected; it comes back as the
    // result of request.
    const int thereStatus = client->request(asked, [&there](const ControlAnswer& line) {
      if (line.kind == Kind::out) there.out(line.text);
      if (line.kind == Kind::err) there.err(line.text);
    });
    EXPECT_EQ(thereStatus, hereStatus) << asked.encode();
    // Comparing the encoded lines checks kind, text and order at once.
    EXPECT_EQ(there.encoded(), here.encoded(false)) << asked.encode();
  }
}

}  // namespace
}  // namespace quorvel
