// quorvel-sync as a user runs it: a real process against the emulator.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "folders/MediaFiles.h"
#include "service/FileTokenStore.h"
#include "setup/ControlSocket.h"
#include "setup/StateFolder.h"
#include "support/Eventually.h"
#include "support/AccessGuard.h"
#include "support/EmulatorProcess.h"
#include "support/Files.h"
#include "support/ForkedChild.h"
#include "support/FuseMount.h"
#include "support/Process.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/Text.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::eventually;
using test::kPatience;

// The lines of a command's output without the log's (those start with their time).
std::vector<std::string> withoutLog(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    const bool logged = line.size() > 20 && line[4] == '-' && line[7] == '-' && line[13] == ':' && line[16] == ':';
    if (!logged) lines.push_back(line);
  }
  return lines;
}

class QuorvelSyncTest : public ::testing::Test {
 protected:
  test::EmulatorProcess emulator{{"--auto-approve", "--device-interval", "0", "--part-bytes", "100000",
                                  "--multipart-above", "200000"}};
  test::TempDir dir;
  std::string photos = dir / "photos";
  // The folder of the tool's control sockets: the test's own.
  std::string runtime = dir / "runtime";

  QuorvelSyncTest() {
    fs::create_directories(photos);
    // The test's own runtime folder: its daemons' control sockets are found there and nowhere else.
    ::mkdir((dir / "runtime").c_str(), 0700);
  }

  std::vector<std::string> command(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{QUORVEL_CLI_PATH, "--state-dir", dir / "state", "--api", emulator.url()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }
  std::vector<std::string> environment() const {
    return {"HOME=" + dir / "home", "XDG_CONFIG_HOME=" + dir / "config", "XDG_DATA_HOME=" + dir / "data",
            "QUORVEL_TOKEN_STORE=file", "XDG_RUNTIME_DIR=" + runtime};
  }
  test::ProcessResult run(const std::vector<std::string>& arguments) {
    return test::runProcess(command(arguments), environment(), dir.path());
  }

  // `quorvel-sync run` on the test's state folder, stopped with SIGTERM at the
  // latest when the test ends.
  class Daemon {
   public:
    Daemon(QuorvelSyncTest& test, const std::vector<std::string>& timing)
        : test_(test), out_(test.dir / "run.out"), err_(test.dir / "run.err") {
      std::vector<std::string> arguments{"run"};
      arguments.insert(arguments.end(), timing.begin(), timing.end());
      pid_ = test::startProcess(test.command(arguments), test.environment(), out_, err_);
    }
    ~Daemon() { stop(); }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    pid_t pid() const { return pid_; }
    std::string log() const { return test::readFile(err_); }
    // Whether it answers on its control socket and has ended its first pass
    // (so that files written from now on are the test's to send).
    bool serving() const {
      return eventually([this] {
        if (!fs::exists(test_.socketPath())) return false;
        const auto status = test_.run({"status", "--json"});
        const auto json = nlohmann::json::parse(status.out, nullptr, false);
        return status.status == 0 && json.is_object() && !json["lastPass"].is_null() &&
               log().find("status asked by pid") != std::string::npos;
      });
    }
    test::ProcessResult stop() { return stopWith({SIGTERM}); }
    // Sends `signals` one right after the other, and waits for the end.
    test::ProcessResult stopWith(const std::vector<int>& signals) {
      if (!ended_) {
        for (const int signal : signals) ::kill(pid_, signal);
        ended_ = test::waitProcess(pid_, out_, err_);
      }
      return *ended_;
    }

   private:
    QuorvelSyncTest& test_;
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    std::optional<test::ProcessResult> ended_;
  };
  // Long quiet and rescan times: the daemon's loop leaves alone what the test writes after its first pass.
  std::unique_ptr<Daemon> startDaemon() {
    return std::make_unique<Daemon>(*this, std::vector<std::string>{"--quiet", "600", "--rescan", "600", "--tick", "0.05"});
  }
  std::string socketPath() const {
    return ControlSocket::path(dir / "state", runtime, "/nonexistent", [](const std::string&) {}).value_or("");
  }

  std::string photo(const std::string& name, size_t size, unsigned seed) {
    const std::string path = photos + "/" + name;
    test::writeSized(path, size, seed);
    test::setAge(path, 60);
    return path;
  }
};

TEST_F(QuorvelSyncTest, UsageAndNotConnected) {
  EXPECT_EQ(run({}).status, 2);
  EXPECT_EQ(run({"frobnicate"}).status, 2);
  EXPECT_EQ(run({"add"}).status, 2);
  const auto status = run({"status"});
  EXPECT_EQ(status.status, 3);
  EXPECT_NE(status.out.find("Not connected to " + emulator.url() + ": run `quorvel-sync login` first."),
            std::string::npos) << status.out;
  for (const char* command : {"sync", "verify"}) {
    const auto notConnected = run({command});
    EXPECT_EQ(notConnected.status, 3) << command;
    EXPECT_NE(notConnected.err.find("Not connected to " + emulator.url()), std::string::npos) << notConnected.err;
  }
}

// The contents of `path`; none when there is no such file.
std::optional<std::string> contentsOf(const std::string& path) {
  if (!fs::exists(path)) return std::nullopt;
  return test::readFile(path);
}

// The service a login connected to with --api is the one the next commands of
// that state folder (and the daemon's unit, which names none) talk to: for
// the folder the settings name, as the app's settings keep it (apiURL in
// Quorvel.conf); for one elsewhere, in a file of that folder, the settings
// left as they were. Logging out forgets the key, not the service.
TEST_F(QuorvelSyncTest, TheServiceOfALoginIsKeptForItsStateFolder) {
  const std::string settings = dir / "config/Quorvel/Quorvel.conf";
  const std::string own = dir / "data/Quorvel";
  const std::string theirs = "[General]\napiURL=http://127.0.0.1:9\nuploadLimit=2M\n";
  const struct {
    const char* name;
    std::vector<std::string> stateDir;  // the words that choose the state folder
    std::string folder;
  } cases[] = {
      {"a folder elsewhere", {"--state-dir", dir / "state"}, dir / "state"},
      {"the user's own folder", {}, own},
      {"the user's own folder, named", {"--state-dir", own + "/."}, own},
  };
  for (const auto& c : cases) {
    test::writeFile(settings, theirs);
    fs::remove(StateFolder::serviceFile(c.folder));
    const auto plain = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), c.stateDir.begin(), c.stateDir.end());
      arguments.insert(arguments.begin(), QUORVEL_CLI_PATH);
      return test::runProcess(arguments, environment(), dir.path());
    };
    const bool elsewhere = c.folder != own;
    const auto login = plain({"--api", emulator.url(), "login"});
    ASSERT_EQ(login.status, 0) << c.name << "\n" << login.err;
    if (elsewhere) {
      EXPECT_EQ(test::readFile(settings), theirs) << c.name;
      EXPECT_EQ(contentsOf(StateFolder::serviceFile(c.folder)), emulator.url() + "\n") << c.name;
    } else {
      EXPECT_NE(test::readFile(settings).find("apiURL=" + emulator.url() + "\n"), std::string::npos) << c.name;
      EXPECT_NE(test::readFile(settings).find("uploadLimit=2M\n"), std::string::npos) << c.name;
      EXPECT_FALSE(fs::exists(StateFolder::serviceFile(c.folder))) << c.name;
    }
    const auto connected = plain({"status"});
    EXPECT_EQ(connected.status, 0) << c.name << "\n" << connected.out << connected.err;
    EXPECT_NE(connected.out.find("at " + emulator.url()), std::string::npos) << c.name << "\n" << connected.out;
    // Commands other than login keep their --api to themselves, a command that connects too.
    EXPECT_EQ(plain({"folders", "--api", "http://127.0.0.1:9/folders"}).status, 0) << c.name;
    EXPECT_NE(plain({"status", "--api", "http://127.0.0.1:9/status"}).status, 0) << c.name;
    const auto listing = plain({"config"});
    const std::string from = elsewhere ? "(this state folder's own)" : "(Quorvel.conf)";
    EXPECT_NE(listing.out.find("apiURL              " + emulator.url()), std::string::npos) << c.name << listing.out;
    EXPECT_NE(listing.out.find(from), std::string::npos) << c.name << "\n" << listing.out;
    EXPECT_EQ(plain({"logout"}).status, 0) << c.name;
    const auto after = plain({"status"});
    EXPECT_EQ(after.status, 3) << c.name;
    EXPECT_NE(after.out.find("Not connected to " + emulator.url()), std::string::npos) << c.name << "\n" << after.out;
  }
  // The user's own folder, which was never given an address of its own, talks to the settings' service.
  test::writeFile(settings, theirs);
  const auto user = test::runProcess({QUORVEL_CLI_PATH, "status"}, environment(), dir.path());
  EXPECT_NE(user.out.find("Not connected to http://127.0.0.1:9:"), std::string::npos) << user.out << user.err;
}

// A login that fails (a mistyped --api) keeps nothing: the settings are left
// byte for byte as they were, or not made; no address is kept in the state
// folder; the next commands talk to the service they talked to before.
TEST_F(QuorvelSyncTest, AFailedLoginKeepsNothing) {
  const std::string settings = dir / "config/Quorvel/Quorvel.conf";
  const std::string typo = "http://127.0.0.1:9/typo";
  const std::string own = dir / "data/Quorvel";
  const struct {
    const char* name;
    std::vector<std::string> stateDir;
    std::string folder;
    bool connectedBefore;  // a login to the emulator came first
  } cases[] = {
      {"nothing set up", {"--state-dir", dir / "fresh"}, dir / "fresh", false},
      {"a folder elsewhere", {"--state-dir", dir / "state"}, dir / "state", true},
      {"the user's own folder", {}, own, true},
  };
  for (const auto& c : cases) {
    const auto plain = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), c.stateDir.begin(), c.stateDir.end());
      arguments.insert(arguments.begin(), QUORVEL_CLI_PATH);
      return test::runProcess(arguments, environment(), dir.path());
    };
    if (c.connectedBefore) ASSERT_EQ(plain({"--api", emulator.url(), "login"}).status, 0) << c.name;
    const auto settingsBefore = contentsOf(settings);
    const auto keptBefore = contentsOf(StateFolder::serviceFile(c.folder));

    const auto failed = plain({"--api", typo, "login"});
    EXPECT_EQ(failed.status, 1) << c.name << "\n" << failed.err;
    EXPECT_EQ(contentsOf(settings), settingsBefore) << c.name;
    EXPECT_EQ(contentsOf(StateFolder::serviceFile(c.folder)), keptBefore) << c.name;
    if (!c.connectedBefore) continue;
    const auto status = plain({"status"});
    EXPECT_EQ(status.status, 0) << c.name << "\n" << status.out << status.err;
    EXPECT_NE(status.out.find("at " + emulator.url()), std::string::npos) << c.name << "\n" << status.out;
  }
}

// The log in the journal: when the standard error is the stream systemd
// names in JOURNAL_STREAM (its device and inode), each line carries its
// priority ("<3>" err, "<4>" warning, "<6>" info) and no time, which the
// journal keeps; on any other stream (another file named, none named) the
// lines are as ever, their time first and their mark ("!! ", "! ") kept.
TEST_F(QuorvelSyncTest, TheLogInTheJournalCarriesItsPriority) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  test::writeFile(dir / "notes.jpg", "x");
  test::writeFile(dir / "config/Quorvel/Quorvel.conf", "[General]\nuploadLimit=fast\n");
  const std::string err = dir / "journal.err";
  const auto runOn = [&](const std::vector<std::string>& arguments, const std::optional<std::string>& stream) {
    test::writeFile(err, "");
    struct stat file {};
    EXPECT_EQ(::stat(err.c_str(), &file), 0);
    auto environment = this->environment();
    const std::string own = std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino);
    if (stream) environment.push_back("JOURNAL_STREAM=" + (stream->empty() ? own : *stream));
    return test::waitProcess(test::startProcess(command(arguments), environment, dir / "journal.out", err),
                             dir / "journal.out", err);
  };
  const std::string warning = "the uploadLimit preference is not a limit (\"fast\" is not a rate";
  const std::string error = "state file cannot be opened (";
  const struct {
    const char* name;
    std::optional<std::string> stream;  // "" for the device and inode of its standard error
    bool journal;
  } cases[] = {
      {"the journal's stream", "", true},
      {"another stream", "1:1", false},
      {"a stream named wrong", "journal", false},
      {"no stream named", std::nullopt, false},
  };
  int sent = 0;
  for (const auto& c : cases) {
    ++sent;
    photo("p" + std::to_string(sent) + ".jpg", 2000, static_cast<unsigned>(sent));
    const auto sync = runOn({"sync"}, c.stream);
    EXPECT_EQ(sync.status, 0) << c.name << "\n" << sync.err;
    const auto kept = runOn({"folders", "--state-dir", dir / "notes.jpg/state"}, c.stream);
    EXPECT_EQ(kept.status, 0) << c.name << "\n" << kept.err;
    const std::string log = "\n" + sync.err + kept.err;
    const bool stamped = withoutLog(log).size() < static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
    EXPECT_EQ(stamped, !c.journal) << c.name << "\n" << log;
    // Each line as written: its priority first in the journal, after its time elsewhere.
    const auto written = [&](const std::string& priority, const std::string& mark, const std::string& text) {
      std::istringstream lines(log);
      for (std::string line; std::getline(lines, line);) {
        if (line.find(text) == std::string::npos) continue;
        return c.journal ? line.starts_with(priority + text) : line.substr(std::min<size_t>(20, line.size())) ==
                                                                     mark + line.substr(line.find(text));
      }
      return false;
    };
    EXPECT_TRUE(written("<4>", "! ", warning)) << c.name << log;
    EXPECT_TRUE(written("<6>", "", "sent p" + std::to_string(sent) + ".jpg")) << c.name << log;
    EXPECT_TRUE(written("<3>", "!! ", error)) << c.name << log;
    EXPECT_EQ(log.find("\n<") != std::string::npos, c.journal) << c.name << log;
  }
}

// What a user meets, in the tool's own words, one command after the other:
// logging out twice, logging in twice (the second time only with --again),
// a service that cannot be reached (what the transport said only with -v),
// and a limit that cannot be one.
TEST_F(QuorvelSyncTest, WhatAUserMeetsIsSaidInPlainWords) {
  const std::string nowhere = "http://127.0.0.1:9";
  const std::string unreachable =
      "the library service at " + nowhere + " cannot be reached: check the network or the address (--api)\n";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // expected in standard output
    std::string err;  // expected in standard error
    std::string notSaid;  // in neither
  } steps[] = {
      {{"logout"}, 0, "This computer is not connected.\n", "", "Disconnected"},
      {{"login"}, 0, "Connected as demo@quorvel.test.\n", "", ""},
      {{"login"}, 0,
       "Already connected as demo@quorvel.test at " + emulator.url() +
           "; `quorvel-sync login --again` connects anew.\n",
       "", "To connect this computer"},
      {{"login", "--again"}, 0, "Connected as demo@quorvel.test.\n", "", "Already"},
      {{"login", "--api", nowhere}, 1, "", unreachable, "onnect to server"},
      {{"login", "--api", nowhere, "-v"}, 1, "", unreachable + "(", ""},
      {{"config", "uploadLimit", "08:00,1M 07:00,2M"}, 2, "",
       "uploadLimit: 07:00 comes before 08:00; the times must grow; nothing was written", ""},
      {{"config", "uploadLimit", "99999999G"}, 2, "", "\"99999999G\" is too large a rate", "above 0"},
      {{"logout"}, 0, "Disconnected. Nothing was deleted.\n", "", "not connected"},
  };
  for (const auto& step : steps) {
    const auto result = run(step.arguments);
    const std::string shown = testing::PrintToString(step.arguments);
    EXPECT_EQ(result.status, step.status) << shown << "\n" << result.out << result.err;
    EXPECT_NE(result.out.find(step.out), std::string::npos) << shown << "\n" << result.out;
    EXPECT_NE(result.err.find(step.err), std::string::npos) << shown << "\n" << result.err;
    if (!step.notSaid.empty()) {
      EXPECT_EQ((result.out + result.err).find(step.notSaid), std::string::npos) << shown << "\n" << result.out
                                                                                  << result.err;
    }
  }
}

// What the tool answers to bad input: the exit status, a message naming the
// problem, and nothing done or stored.
TEST_F(QuorvelSyncTest, AnswersToBadInput) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  test::writeFile(dir / "notes.jpg", "x");
  fs::create_directories(dir / "elsewhere");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // expected in standard output
    std::string err;  // expected in standard error
  } cases[] = {
      {{"add", dir / "missing"}, 1, "", "No such folder: "},
      {{"add", dir / "notes.jpg"}, 1, "", "notes.jpg is not a folder."},
      {{"add", "/"}, 1, "", "is inside or around"},
      {{"add", "--help"}, 0, "usage: quorvel-sync [--state-dir DIR] [--api URL] add PATH...", ""},
      {{"logout", "--help"}, 0, "logout\n  disconnect it", ""},
      {{"sync", "-h"}, 0, "sync [FOLDER...]", ""},
      {{"frobnicate"}, 2, "", "unknown command \"frobnicate\""},
      {{"add", "--bogus", photos}, 2, "", "unknown option --bogus for add"},
      {{"run", "--rescan"}, 2, "", "option --rescan needs a value"},
      {{"run", "--rescan", "abc"}, 2, "", "option --rescan needs a number of seconds above 0, not \"abc\""},
      {{"run", "--tick", "0"}, 2, "", "option --tick needs a number of seconds above 0, not \"0\""},
      {{"run", "--quiet", "-5"}, 2, "", "option --quiet needs a number of seconds above 0, not \"-5\""},
      {{"run", "extra"}, 2, "", "run takes no arguments, not \"extra\""},
      {{"retry-refused", "extra"}, 2, "", "retry-refused takes no arguments, not \"extra\""},
      {{"remove", photos, "more"}, 2, "", "remove takes PATH: \"more\" is one word too many"},
      {{"send"}, 2, "", "send needs FILE..."},
      // A path that names no watched folder is answered alike by every command.
      {{"sync", dir / "elsewhere"}, 2, "", "is not a watched folder"},
      {{"remove", dir / "elsewhere"}, 2, "", "is not a watched folder"},
      {{"confirm", dir / "elsewhere"}, 2, "", "is not a watched folder"},
      {{"sync", dir / "notes.jpg"}, 2, "", "is a file, not a watched folder: send it with `quorvel-sync send`"},
      {{"verify", dir / "elsewhere"}, 2, "", "is not a watched folder"},
      {{"verify", "--bogus"}, 2, "", "unknown option --bogus for verify"},
      {{"add", photos}, 0, "Already watching " + photos + ".", ""},
      {{"status", "--state-dir", ""}, 2, "", "--state-dir needs a folder"},
      {{"status", "--api", "api.example.org"}, 2, "", "--api needs an http or https address"},
      {{"status", "--timeout", "0"}, 2, "", "option --timeout needs a number of seconds above 0 and at most 3600"},
      {{"status", "--timeout", "1e9"}, 2, "", "option --timeout needs a number of seconds above 0 and at most 3600"},
      {{"status", "--json", "--timeout"}, 2, "", "option --timeout needs a value"},
      {{"folders", "--json", "-q"}, 0, "\"path\": \"" + photos + "\"", ""},
      // The global options, before or after the command, up to "--".
      {{"status", "--api"}, 2, "", "option --api needs a value\nTry 'quorvel-sync status --help'."},
      {{"frobnicate", "--api"}, 2, "", "unknown command \"frobnicate\""},
      {{"--bogus", "folders"}, 2, "", "unknown option --bogus\nTry 'quorvel-sync --help'."},
      {{"folders", "--", "--api"}, 2, "", "folders takes no arguments, not \"--api\""},
      {{"folders", "--state-dir=" + dir / "other"}, 0, "No folders are watched", ""},
      {{"help"}, 0, "usage: quorvel-sync [--state-dir DIR]", ""},
      {{"help", "sync"}, 0, "sync [FOLDER...]\n  one pass now", ""},
      {{"help", "nope"}, 2, "", "no command \"nope\""},
      {{"--version"}, 0, "quorvel-sync ", ""},
      // A state that cannot be written: what would change it fails and says so; nothing is made.
      {{"add", photos, "--state-dir", dir / "notes.jpg/state"}, 1, "", "nothing was changed"},
      {{"confirm", photos, "--state-dir", dir / "notes.jpg/state"}, 1, "", "nothing was changed"},
      {{"remove", photos, "--state-dir", dir / "notes.jpg/state"}, 1, "", "nothing was changed"},
      {{"retry-refused", "--state-dir", dir / "notes.jpg/state"}, 1, "", "nothing was changed"},
      {{"sync", "--state-dir", dir / "notes.jpg/state"}, 1, "", "nothing was changed"},
      {{"send", dir / "notes.jpg", "--state-dir", dir / "notes.jpg/state"}, 1, "", "nothing was changed"},
      {{"run", "--state-dir", dir / "notes.jpg/state"}, 1, "", "nothing was changed"},
      {{"folders", "--state-dir", dir / "notes.jpg/state"}, 0, "No folders are watched", "nothing is remembered"},
  };
  for (const auto& c : cases) {
    const auto result = run(c.arguments);
    const std::string shown = testing::PrintToString(c.arguments);
    EXPECT_EQ(result.status, c.status) << shown << "\n" << result.err;
    EXPECT_NE(result.out.find(c.out), std::string::npos) << shown << "\n" << result.out;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << shown << "\n" << result.err;
    // A usage error is one line that names it, and where the help is: not the whole usage.
    if (c.status == 2) {
      const auto lines = withoutLog(result.err);
      ASSERT_EQ(lines.size(), 2u) << shown << "\n" << result.err;
      EXPECT_TRUE(lines[1].starts_with("Try 'quorvel-sync")) << shown << "\n" << result.err;
    }
  }
  // Global options may follow the command: this state folder is another, with no folder.
  const auto elsewhere = run({"folders", "--state-dir", dir / "other", "-q"});
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  EXPECT_NE(elsewhere.out.find("No folders are watched"), std::string::npos) << elsewhere.out;
  const auto missingValue = test::runProcess({QUORVEL_CLI_PATH, "--state-dir"}, environment(), dir.path());
  EXPECT_EQ(missingValue.status, 2);
  EXPECT_NE(missingValue.err.find("option --state-dir needs a value"), std::string::npos) << missingValue.err;

  // Nothing was acted on: the one folder is still the only one, still connected, no pass ran.
  const auto folders = run({"folders"});
  EXPECT_EQ(folders.out, photos + "\n");
  EXPECT_EQ(run({"status"}).status, 0) << "logout --help did not log out";
  EXPECT_FALSE(emulator.requests().contains("prepare")) << "sync -h ran no pass";
}

// A pass exits 0 only when everything asked for was done.
TEST_F(QuorvelSyncTest, SyncExitsOneWhenSomethingWasNotDone) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  photo("a.jpg", 1000, 1);
  // Storage refuses the upload outright (no waits before retries).
  emulator.fault({{"route", "storage"}, {"status", 403}, {"count", 100}});
  const auto failedUpload = run({"sync"});
  EXPECT_EQ(failedUpload.status, 1) << failedUpload.out << failedUpload.err;
  EXPECT_NE(failedUpload.out.find("1 failed, retried later"), std::string::npos) << failedUpload.out;
  emulator.request("DELETE", "/admin/faults");
  EXPECT_EQ(run({"sync"}).status, 0);

  const std::string locked = photo("locked.jpg", 1000, 2);
  test::denyAccess(locked.c_str());
  // As root, the tool would read it anyway: it runs without the capabilities that override permissions.
  std::vector<std::string> argv = command({"sync"});
  if (::geteuid() == 0) argv.insert(argv.begin(), {"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search"});
  const auto unreadable = test::runProcess(argv, environment(), dir.path());
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.out.find("1 file could not be read (see the log)."), std::string::npos) << unreadable.out;

  // A file still being written is not a failure, but the summary says it waits: a script is told to come back.
  test::writeSized(photos + "/fresh.jpg", 1000, 3);
  const auto fresh = run({"sync"});
  EXPECT_NE(fresh.out.find("1 file is still being written: the next pass sends it."), std::string::npos) << fresh.out;
}

// What a .quorvelignore leaves out is not sent, and the pass and status say
// how much, as they say the hidden and system entries the walk passed over;
// a file given to send is sent all the same: the user chose it.
TEST_F(QuorvelSyncTest, WhatAnIgnoreFileLeavesOutIsNotSentAndIsCounted) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  photo("a.jpg", 1000, 1);
  const std::string draft = photo("exports/b.jpg", 1000, 2);
  test::writeFile(photos + "/.quorvelignore", "exports/\n");
  photo(".hidden.jpg", 1000, 3);
  photo("@eaDir/a.jpg", 1000, 4);
  const auto sync = run({"sync"});
  EXPECT_EQ(sync.status, 0) << sync.err;
  const std::string leftOut = "1 left out by .quorvelignore. 1 hidden file and 1 system folder left out.";
  EXPECT_NE(sync.out.find(leftOut), std::string::npos) << sync.out;
  EXPECT_EQ(emulator.media().size(), 1u);
  EXPECT_NE(run({"status"}).out.find(leftOut), std::string::npos);
  EXPECT_EQ(run({"send", draft}).status, 0);
  EXPECT_EQ(emulator.media().size(), 2u);
}

// `why` tells the fate of each path, relative ones taken from the working
// folder, beside the daemon that sends: it only reads the state. Every path
// told is a success, whatever its fate; no path is a usage error.
TEST_F(QuorvelSyncTest, WhyTellsEachPathsFateBesideTheDaemon) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  photo("a.jpg", 1000, 1);
  test::writeFile(photos + "/notes.txt", "x");
  test::writeFile(dir / "elsewhere.jpg", "x");
  const auto daemon = startDaemon();
  ASSERT_TRUE(daemon->serving()) << daemon->log();
  ASSERT_EQ(emulator.media().size(), 1u) << "sent by its first pass";

  std::vector<std::string> inPhotos = command({"why", "a.jpg", "notes.txt", "nope.jpg", "../elsewhere.jpg"});
  inPhotos.insert(inPhotos.begin(), {"/usr/bin/env", "-C", photos});
  const auto why = test::runProcess(inPhotos, environment(), dir.path());
  EXPECT_EQ(why.status, 0) << why.err;
  const auto lines = withoutLog(why.out);
  ASSERT_EQ(lines.size(), 4u) << why.out;
  EXPECT_TRUE(lines[0].starts_with(photos + "/a.jpg is in the library")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with(photos + "/notes.txt is not a photo or video")) << lines[1];
  EXPECT_EQ(lines[2], photos + "/nope.jpg does not exist.");
  EXPECT_TRUE(lines[3].starts_with(dir / "elsewhere.jpg lies outside every watched folder")) << lines[3];
  EXPECT_EQ(run({"why"}).status, 2);
}

TEST_F(QuorvelSyncTest, ConnectAddSendAndSendNothingTwice) {
  photo("a.jpg", 1000, 1);
  photo("b.jpg", 2000, 2);
  const auto login = run({"login"});
  ASSERT_EQ(login.status, 0) << login.err;
  EXPECT_NE(login.out.find("Connected as demo@quorvel.test."), std::string::npos);
  EXPECT_EQ(run({"add", photos}).out, "Watching " + photos + ".\n");
  const auto sync = run({"sync"});
  ASSERT_EQ(sync.status, 0) << sync.err;
  EXPECT_EQ(sync.out, "2 sent (3.0 kB), 0 already there\n");
  EXPECT_EQ(run({"sync"}).out, "0 sent (0 bytes), 0 already there\n");
  EXPECT_EQ(emulator.media().size(), 2u);
  const auto status = run({"status"});
  EXPECT_NE(status.out.find("0 to send (0 bytes), 2 in the library"), std::string::npos) << status.out;
  EXPECT_EQ(run({"logout"}).status, 0);
  EXPECT_EQ(run({"sync"}).status, 3);
}

// A sync begins its walk while the state file is checked: a file the check
// finds damaged is set aside and rebuilt, and the sync done on the new one.
TEST_F(QuorvelSyncTest, AStateFoundDamagedBesideTheWalkIsRebuiltAndTheSyncDone) {
  photo("a.jpg", 1000, 1);
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  ASSERT_EQ(run({"sync"}).status, 0);
  photo("b.jpg", 2000, 2);
  test::damageIndex(StateFolder::stateFile(dir / "state"), "file_sha");

  const auto sync = run({"sync"});
  EXPECT_EQ(sync.status, 0) << sync.err;
  EXPECT_NE(sync.err.find("The state file was damaged (integrity check failed"), std::string::npos) << sync.err;
  EXPECT_NE(sync.err.find("1 watched folder was kept"), std::string::npos) << sync.err;
  EXPECT_EQ(sync.out, "1 sent (2.0 kB), 1 already there\n");
  EXPECT_EQ(emulator.media().size(), 2u);
  EXPECT_EQ(run({"sync"}).out, "0 sent (0 bytes), 0 already there\n");
}

TEST_F(QuorvelSyncTest, FoldersOverlapWaitAndConfirm) {
  ASSERT_EQ(run({"login"}).status, 0);
  fs::create_directories(photos + "/inner");
  ASSERT_EQ(run({"add", photos}).status, 0);
  const auto inner = run({"add", photos + "/inner"});
  EXPECT_EQ(inner.status, 1);
  EXPECT_EQ(inner.err, photos + "/inner is inside or around " + photos + ", already watched.\n");

  fs::create_directories(dir / "config/Quorvel");
  test::writeFile(dir / "config/Quorvel/Quorvel.conf", "[General]\nfirstRunMaxFiles=1\n");
  const std::string card = dir / "card";
  test::writeSized(card + "/1.jpg", 10, 1);
  test::writeSized(card + "/2.jpg", 10, 2);
  const auto added = run({"add", card});
  EXPECT_EQ(added.out.rfind(card + ": 2 photos and videos, 20 bytes. Nothing is sent until you confirm:", 0), 0u)
      << added.out;
  EXPECT_NE(run({"folders"}).out.find(card + " (waiting for confirmation: 2 photos and videos, 20 bytes)"),
            std::string::npos);
  EXPECT_EQ(run({"confirm", card, "--from-now-on"}).out, "Watching " + card + ": only what arrives from now on.\n");
  EXPECT_EQ(run({"remove", card}).out, "No longer watching " + card + ". Nothing was deleted.\n");
  EXPECT_EQ(run({"remove", card}).status, 2) << "as for sync: not a watched folder";
}

TEST_F(QuorvelSyncTest, OnlyOneProcessSendsFromAStateFolder) {
  ASSERT_EQ(run({"login"}).status, 0);
  const int fd = ::open((dir / "state/sync.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const auto busy = run({"sync"});
  ::close(fd);
  EXPECT_EQ(busy.status, 1);
  EXPECT_NE(busy.err.find("Another Quorvel process is sending from"), std::string::npos);
  EXPECT_EQ(run({"sync"}).status, 0);
}

// A holder of the run lock that does not answer on the control socket (a
// daemon of an older version, one just starting or ending) is named, with its
// pid and how to stop it, and nothing is sent.
TEST_F(QuorvelSyncTest, AHolderThatDoesNotAnswerIsNamed) {
  ASSERT_EQ(run({"login"}).status, 0);
  const std::string a = photo("a.jpg", 1000, 1);
  const int lock = ::open((dir / "state/sync.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const std::string holder = std::to_string(::getpid()) + " the quorvel-sync daemon\n";
  ASSERT_EQ(::pwrite(lock, holder.data(), holder.size(), 0), static_cast<ssize_t>(holder.size()));
  const test::ProcessResult busySync = run({"sync"});
  const test::ProcessResult busySend = run({"send", a});
  ::close(lock);
  for (const auto* busy : {&busySync, &busySend}) {
    EXPECT_EQ(busy->status, 1);
    EXPECT_NE(busy->err.find("the quorvel-sync daemon (pid " + std::to_string(::getpid()) + ")"), std::string::npos)
        << busy->err;
    EXPECT_NE(busy->err.find("systemctl --user stop quorvel-sync, or kill " + std::to_string(::getpid())),
              std::string::npos)
        << busy->err;
  }
  EXPECT_FALSE(emulator.requests().contains("prepare")) << "nothing was offered";
}

// `send` while the daemon runs is carried out by the daemon, with the same
// answers, line for line, and the same exit status as the same command run
// alone (on another state folder, against another library, the same files).
TEST_F(QuorvelSyncTest, SendThroughTheDaemonAnswersAsItWouldAlone) {
  test::EmulatorProcess otherLibrary{{"--auto-approve", "--device-interval", "0"}};
  const auto alone = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{QUORVEL_CLI_PATH, "--state-dir", dir / "alone", "--api", otherLibrary.url()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::runProcess(argv, environment(), dir.path());
  };
  // In a working folder of its own, which the daemon does not share: relative names are the client's.
  const auto inElsewhere = [&](std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"/usr/bin/env", "-C", dir / "elsewhere"});
    return test::runProcess(argv, environment(), dir.path());
  };
  for (const auto& start : {run({"login"}), run({"add", photos}), alone({"login"}), alone({"add", photos})}) {
    ASSERT_EQ(start.status, 0) << start.err;
  }
  const auto daemon = startDaemon();
  ASSERT_TRUE(daemon->serving()) << daemon->log();

  const std::string inside = photo("a.jpg", 1000, 1);
  const std::string outside = dir / "elsewhere/outside.jpg";
  test::writeSized(outside, 2000, 2);
  test::writeFile(dir / "elsewhere/notes.txt", "hello");
  const struct {
    std::string argument;  // as typed in the test's folder
    std::string shown;     // how the answer names it
    bool toOut;            // on the standard output (else the standard error)
    std::string said;
  } cases[] = {
      {"../photos/a.jpg", inside, true, "sent"},
      {outside, outside, true, "sent"},
      {"notes.txt", dir / "elsewhere/notes.txt", false, "not a photo or video Quorvel takes"},
      {"./missing.jpg", dir / "elsewhere/missing.jpg", false, "no such file"},
  };
  std::vector<std::string> arguments{"send"};
  for (const auto& c : cases) arguments.push_back(c.argument);

  const auto forwarded = inElsewhere(command(arguments));
  std::vector<std::string> aloneCommand{QUORVEL_CLI_PATH, "--state-dir", dir / "alone", "--api", otherLibrary.url()};
  aloneCommand.insert(aloneCommand.end(), arguments.begin(), arguments.end());
  const auto local = inElsewhere(aloneCommand);
  EXPECT_EQ(forwarded.status, 1) << forwarded.err;
  EXPECT_EQ(local.status, 1) << local.err;
  EXPECT_EQ(forwarded.out, local.out);
  EXPECT_EQ(withoutLog(forwarded.err), withoutLog(local.err));
  for (const auto& c : cases) {
    const std::string line = c.shown + ": " + c.said;
    EXPECT_NE((c.toOut ? forwarded.out : forwarded.err).find(line), std::string::npos)
        << line << "\n" << forwarded.out << forwarded.err;
  }
  EXPECT_NE(forwarded.out.find("2 sent (3.0 kB), 0 already there\n"), std::string::npos) << forwarded.out;
  EXPECT_NE(daemon->log().find("control socket: send asked by pid"), std::string::npos) << daemon->log();

  // Each photo once in the daemon's library, and the daemon still sends.
  std::multiset<std::string> stored;
  for (const auto& item : emulator.media()) stored.insert(item["sha256"].get<std::string>());
  EXPECT_EQ(stored, (std::multiset<std::string>{MediaFiles::sha256(inside), MediaFiles::sha256(outside)}));
  const auto again = run({"send", inside});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, inside + ": already in your library\n0 sent (0 bytes), 1 already there\n");
  EXPECT_EQ(daemon->stop().status, 0);
}

// While the daemon runs, `sync` runs a pass in it (its progress drawn on the
// client's terminal), `status` is the daemon's own answer, and
// `retry-refused` makes the refused contents due again there.
TEST_F(QuorvelSyncTest, TheDaemonCarriesOutSyncStatusAndRetryRefused) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const auto daemon = startDaemon();
  ASSERT_TRUE(daemon->serving()) << daemon->log();
  const std::string pid = std::to_string(daemon->pid());

  const std::string a = photo("a.jpg", 1000, 1);
  const auto sync = run({"sync"});
  EXPECT_EQ(sync.status, 0) << sync.err;
  EXPECT_EQ(sync.out, "1 sent (1.0 kB), 0 already there\n");
  photo("b.jpg", 5000, 2);
  const auto onTerminal = test::runInTerminal(command({"sync"}), environment());
  EXPECT_EQ(onTerminal.status, 0) << onTerminal.out;
  EXPECT_NE(onTerminal.out.find("\rSending 0 of 1"), std::string::npos) << onTerminal.out;
  EXPECT_NE(onTerminal.out.find("1 sent (5.0 kB), 0 already there"), std::string::npos) << onTerminal.out;
  EXPECT_EQ(emulator.media().size(), 2u);

  // The library refuses a, as it may: the state says so.
  test::SqliteFile state(dir / "state/mac-app.sqlite");
  state.exec("UPDATE content SET state = 'rejected', last_error = 'unsupported image' WHERE sha256 = '" +
             MediaFiles::sha256(a) + "'");
  const auto text = run({"status"});
  const auto json = nlohmann::json::parse(run({"status", "--json"}).out);
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Sending now: the quorvel-sync daemon (pid " + pid + ")"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("0 to send (0 bytes), 1 in the library, 0 deleted there, 0 failed, 1 refused"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(json["sender"]["pid"], daemon->pid());
  EXPECT_EQ(json["sender"]["who"], "the quorvel-sync daemon");
  EXPECT_EQ(json["account"]["email"], "demo@quorvel.test");
  EXPECT_EQ(json["lastPass"]["sent"], 1) << "the pass the daemon ran for the terminal's sync";
  EXPECT_EQ(json["contents"]["refused"], 1);

  const auto retried = run({"retry-refused"});
  EXPECT_EQ(retried.status, 0) << retried.err;
  EXPECT_EQ(retried.out, "1 refused file is offered again at the next pass.\n");
  EXPECT_EQ(nlohmann::json::parse(run({"status", "--json"}).out)["contents"]["refused"], 0);

  const std::string log = daemon->log();
  for (const char* command : {"sync", "status", "retry-refused"}) {
    EXPECT_NE(log.find(std::string("control socket: ") + command + " asked by pid"), std::string::npos)
        << command << "\n" << log;
  }
  EXPECT_EQ(daemon->stop().status, 0);
}

// `status --json` as a script reads it while the daemon goes through what it
// meets: not connected, idle, sending (an upload the library holds), paused,
// and offline (the service gone), when what waits is still counted from the
// state: the photos that came meanwhile were read, though none could be sent.
TEST_F(QuorvelSyncTest, StatusJsonSaysWhatTheSenderDoes) {
  std::unique_ptr<Daemon> daemon;
  photo("a.jpg", 1000, 1);
  const struct {
    std::string name;
    std::function<void()> bringAbout;
    nlohmann::json activity;  // waited for
    std::string process;
    std::string account;
    int status;
    int64_t pending;
  } cases[] = {
      {"not connected", [] {}, nullptr, "none", "not connected", 3, 0},
      {"idle",
       [&] {
         ASSERT_EQ(run({"login"}).status, 0);
         ASSERT_EQ(run({"add", photos}).status, 0);
         // A short quiet period: the daemon's own passes take what the test writes.
         daemon = std::make_unique<Daemon>(
             *this, std::vector<std::string>{"--quiet", "0.2", "--rescan", "600", "--tick", "0.05"});
         ASSERT_TRUE(daemon->serving()) << daemon->log();
       },
       "idle", "daemon", "connected", 0, 0},
      {"sending",
       [&] {
         emulator.fault({{"route", "storage"}, {"delayMs", 60000}, {"count", 1}});
         photo("b.jpg", 2000, 2);
       },
       "sending", "daemon", "connected", 0, 1},
      {"paused", [&] { ASSERT_EQ(run({"pause"}).status, 0); }, "paused", "daemon", "connected", 0, 1},
      {"resumed", [&] { ASSERT_EQ(run({"resume"}).status, 0); }, "idle", "daemon", "connected", 0, 0},
      {"offline",
       [&] {
         emulator.stop();
         for (unsigned i = 0; i < 3; ++i) photo("new" + std::to_string(i) + ".jpg", 500, 10 + i);
       },
       "offline", "daemon", "offline", 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.bringAbout();
    if (HasFatalFailure()) return;
    test::ProcessResult status;
    nlohmann::json json;
    const bool reached = eventually([&] {
      status = run({"status", "--json"});
      json = nlohmann::json::parse(status.out, nullptr, false);
      // Paused or resumed once the daemon holds its loop or runs it again, not only once the settings say so.
      return json.is_object() && json["sender"]["activity"] == c.activity &&
             json["contents"]["pending"] == c.pending && json["currentPass"].is_null() == (c.activity != "sending");
    });
    ASSERT_TRUE(reached) << status.out << status.err << (daemon ? daemon->log() : "");
    EXPECT_EQ(status.status, c.status) << status.err;
    EXPECT_EQ(json["version"], 2);
    EXPECT_TRUE(json["productVersion"].is_string());
    EXPECT_EQ(json["sender"]["process"], c.process);
    EXPECT_EQ(json["sender"]["pid"], daemon ? nlohmann::json(daemon->pid()) : nlohmann::json(nullptr));
    EXPECT_EQ(json["account"]["state"], c.account);
    EXPECT_EQ(json["sender"]["pausedSince"].is_number(), c.activity == "paused") << json["sender"];
    EXPECT_EQ(json["sender"]["offline"].is_object(), c.activity == "offline") << json["sender"];
    if (json["folders"].empty()) continue;
    const auto& folder = json["folders"][0];
    EXPECT_EQ(folder["state"], "watching");
    EXPECT_EQ(folder["followed"], "watched");
    EXPECT_EQ(folder["waiting"], c.pending) << folder;
    EXPECT_TRUE(folder["lastWalk"].is_number()) << folder;
    if (c.activity == "sending") {
      EXPECT_EQ(json["currentPass"]["sent"], (nlohmann::json{{"done", 0}, {"of", 1}})) << json["currentPass"];
      EXPECT_EQ(json["currentPass"]["bytes"]["of"], 2000) << json["currentPass"];
      EXPECT_LE(json["currentPass"]["bytes"]["done"], 2000) << json["currentPass"];
    } else if (c.activity == "idle") {
      EXPECT_EQ(json["currentPass"], nullptr);
    }
    if (c.activity == "offline") {
      EXPECT_TRUE(json["sender"]["offline"]["nextTry"].is_number()) << json["sender"];
      EXPECT_EQ(folder["sent"], 2);
    }
  }
  // People read the same facts: offline, and the three photos still to send.
  const auto text = run({"status"});
  EXPECT_EQ(text.status, 0);
  EXPECT_TRUE(text.out.starts_with("Offline: ")) << text.out;
  EXPECT_NE(text.out.find("Contents: 3 to send (1.5 kB), 2 in the library"), std::string::npos) << text.out;
  ASSERT_TRUE(daemon);
  EXPECT_EQ(daemon->stop().status, 0);
}

// `status --timeout 1` while the service holds its answer far longer: the
// account is said offline once the limit passes, whether the tool asks the
// service itself or the daemon does for it.
TEST_F(QuorvelSyncTest, StatusGivesUpOnAServiceThatDoesNotAnswer) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  for (const bool throughDaemon : {false, true}) {
    SCOPED_TRACE(throughDaemon ? "through the daemon" : "alone");
    std::unique_ptr<Daemon> daemon;
    if (throughDaemon) {
      daemon = startDaemon();
      ASSERT_TRUE(daemon->serving()) << daemon->log();
    }
    emulator.fault({{"route", "me"}, {"delayMs", 120000}, {"count", 1}});
    const auto started = std::chrono::steady_clock::now();
    const auto status = run({"status", "--json", "--timeout", "1"});
    EXPECT_LT(std::chrono::steady_clock::now() - started, kPatience) << "the service's answer was waited for";
    EXPECT_EQ(status.status, 0) << status.err;
    const auto json = nlohmann::json::parse(status.out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << status.out;
    EXPECT_EQ(json["account"]["state"], "offline");
    EXPECT_EQ(json["account"]["problem"], "the service did not answer within 1 s") << json["account"];
    EXPECT_EQ(json["sender"]["process"], throughDaemon ? "daemon" : "none");
    if (daemon) EXPECT_EQ(daemon->stop().status, 0);
  }
}

// The sizes a progress line says are sent ("12.4 MB of 20.0 MB sent"), one
// for each time it was drawn, in the order drawn; in bytes, to the precision shown.
std::vector<double> sentInLines(const std::string& terminal, const std::string& total) {
  static const std::map<std::string, double> units{{"bytes", 1}, {"byte", 1}, {"kB", 1e3}, {"MB", 1e6}, {"GB", 1e9}};
  std::vector<double> sent;
  std::istringstream lines(terminal);
  for (std::string line; std::getline(lines, line, '\r');) {
    const auto of = line.find(" of " + total + " sent");
    const auto comma = line.rfind(", ", of);
    if (of == std::string::npos || comma == std::string::npos) continue;
    std::istringstream size(line.substr(comma + 2, of - comma - 2));
    double number = 0;
    std::string unit;
    if (size >> number >> unit && units.count(unit)) sent.push_back(number * units.at(unit));
  }
  return sent;
}

// Under the upload limit, a large file's progress line grows as its bytes
// go, every second, with the rate and the time left; each drawing is one
// line of the terminal that clears what a longer one left. The same when the
// daemon sends it for the tool.
TEST_F(QuorvelSyncTest, TheProgressLineCountsTheBytesAsTheyGo) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  ASSERT_EQ(run({"config", "uploadLimit", "1M"}).status, 0);
  constexpr int kColumns = 80;
  for (const bool throughTheDaemon : {false, true}) {
    SCOPED_TRACE(throughTheDaemon ? "through the daemon" : "alone");
    const auto daemon = throughTheDaemon ? startDaemon() : nullptr;
    if (daemon) ASSERT_TRUE(daemon->serving()) << daemon->log();
    const std::string big = dir / ("elsewhere/big" + std::to_string(throughTheDaemon) + ".mov");
    test::writeSized(big, 20'000'000, throughTheDaemon ? 7 : 8);

    test::TerminalProcess send(command({"send", big}), environment(), kColumns);
    // The first line comes once the file is read; then it grows by a
    // quarter of a second's bytes, again and again, each time well within a second.
    double last = -1;
    double step = 0;
    const auto grown = [&](const std::string& output) {
      const auto sent = sentInLines(output, "20.0 MB");
      return !sent.empty() && sent.back() > last + step;
    };
    for (int time = 0; time < 8; ++time) {
      ASSERT_TRUE(send.readUntil(grown, time == 0 ? std::chrono::milliseconds(kPatience) : 2000ms))
          << "time " << time << ":\n" << printable(send.output());
      last = sentInLines(send.output(), "20.0 MB").back();
      step = 250'000;
    }
    EXPECT_LT(last, 19e6) << "the limit holds the upload back: these are bytes under way, not a file's end";

    // What was drawn whole by now: a read may end inside a drawing.
    std::string output = send.output();
    output.resize(output.rfind("\x1b[K") + 3);
    const std::string drawn = output.substr(output.rfind('\r'));
    EXPECT_NE(drawn.find("/s, about "), std::string::npos) << printable(drawn);
    EXPECT_TRUE(drawn.ends_with(" left\x1b[K")) << printable(drawn);
    std::istringstream lines(output.substr(output.find('\r')));
    for (std::string line; std::getline(lines, line, '\r');) {
      if (!line.starts_with("Sending")) continue;  // "\n" after a line of its own: the terminal's "\r\n"
      EXPECT_TRUE(line.ends_with("\x1b[K")) << "clears what a longer line left: " << printable(line);
      EXPECT_LT(line.size() - 3, static_cast<size_t>(kColumns)) << printable(line);
      EXPECT_EQ(line.find('\n'), std::string::npos) << printable(line);
    }
    ::kill(send.pid(), SIGINT);
    EXPECT_EQ(send.finish().status, 1);
    if (daemon) EXPECT_EQ(daemon->stop().status, 0);
  }
}

// Ctrl-C on a `send` the daemon carries out stops that request there, and
// only it: the client says "Stopped." and exits 1, the daemon goes on and
// sends the same file at the next request.
TEST_F(QuorvelSyncTest, CtrlCStopsAForwardedSendButNotTheDaemon) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const auto daemon = startDaemon();
  ASSERT_TRUE(daemon->serving()) << daemon->log();
  const std::string slow = dir / "elsewhere/slow.jpg";
  test::writeSized(slow, 3000, 3);
  // Storage holds the upload far longer than the test waits.
  emulator.fault({{"route", "storage"}, {"delayMs", 60000}, {"count", 1}});

  const pid_t client = test::startProcess(command({"send", slow}), environment(), dir / "send.out", dir / "send.err");
  const bool uploading = eventually([&] { return emulator.requests().value("storage", 0) >= 1; });
  ::kill(client, SIGINT);
  const auto stopped = test::waitProcess(client, dir / "send.out", dir / "send.err");
  ASSERT_TRUE(uploading);
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(withoutLog(stopped.err), std::vector<std::string>{"Stopped."}) << stopped.err;
  EXPECT_TRUE(eventually([&] { return daemon->log().find("send stopped before its end") != std::string::npos; }))
      << daemon->log();
  EXPECT_NE(daemon->log().find("went away; its request is cancelled"), std::string::npos) << daemon->log();
  // Nor left for a pass: a file outside the watched folders is sent only when asked.
  const auto pass = run({"sync"});
  EXPECT_EQ(pass.out, "0 sent (0 bytes), 0 already there\n") << pass.err;
  EXPECT_EQ(emulator.media()[0]["state"], "uploading") << "offered by the stopped request, never stored";

  // The content is no longer held by the stopped request: sent now.
  const auto again = run({"send", slow});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, slow + ": sent\n1 sent (3.0 kB), 0 already there\n");
  ASSERT_EQ(emulator.media().size(), 1u);
  EXPECT_EQ(emulator.media()[0]["sha256"], MediaFiles::sha256(slow));
  EXPECT_EQ(emulator.media()[0]["state"], "stored");
  EXPECT_EQ(daemon->stop().status, 0);
}

// While the daemon's pass uploads a folder under the upload limit, `sync
// FOLDER` returns once the folder's last file is in the library, and says
// what became of them as if it had sent them itself: a file the library
// refuses is named, and the exit status is 1.
TEST_F(QuorvelSyncTest, ASyncThroughTheDaemonReturnsOnceTheFolderIsInTheLibrary) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  ASSERT_EQ(run({"config", "uploadLimit", "200K"}).status, 0);
  const auto stored = [&](const std::string& path) {
    const auto media = emulator.media();
    return std::any_of(media.begin(), media.end(), [&](const auto& item) {
      return item["sha256"] == MediaFiles::sha256(path) && item["state"] == "stored";
    });
  };
  const struct {
    const char* name;
    bool refused;  // the library refuses the first file offered
    int status;
    std::string said;
  } cases[] = {
      {"p", false, 0, "4 sent (320.0 kB), 0 already there"},
      {"r", true, 1, "3 sent (240.0 kB), 0 already there, 1 refused"},
  };
  unsigned seed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // More than a second and a half at the limit, for the daemon's first pass.
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) files.push_back(photo(c.name + std::to_string(i) + ".jpg", 80000, ++seed));
    test::setAge(files[0], 120);  // offered first
    if (c.refused) {
      emulator.fault({{"route", "prepare"}, {"status", 400}, {"body", "not a photo we take"}, {"count", 2}});
    }
    const int uploads = emulator.requests().value("storage", 0);
    const auto daemon = startDaemon();
    ASSERT_TRUE(eventually([&] {
      return fs::exists(socketPath()) && emulator.requests().value("storage", 0) > uploads;
    })) << daemon->log();

    const auto sync = run({"sync", photos});
    std::vector<bool> inLibrary;
    for (const auto& file : files) inLibrary.push_back(stored(file));
    EXPECT_EQ(sync.status, c.status) << sync.out << sync.err;
    EXPECT_EQ(withoutLog(sync.out), std::vector<std::string>{c.said}) << sync.out;
    EXPECT_EQ(inLibrary, (std::vector<bool>{!c.refused, true, true, true})) << "all there when sync returned";
    if (c.refused) {
      EXPECT_EQ(withoutLog(sync.err),
                std::vector<std::string>{files[0] + ": refused by the library (refused (400): not a photo we take)"});
    }
    EXPECT_EQ(emulator.requests().value("storage", 0) - uploads, 4 - c.refused) << "each sent once";
    EXPECT_EQ(daemon->stop().status, 0);
  }
}

// Paused from the tool, the daemon sends nothing (and says so to send and
// sync) and its status says since when; resumed, it sends what came
// meanwhile. Its events follow it all along, numbered one after the other.
TEST_F(QuorvelSyncTest, PauseHoldsTheDaemonAndItsEventsFollowIt) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  Daemon daemon(*this, {"--quiet", "0.2", "--rescan", "600", "--tick", "0.05"});
  ASSERT_TRUE(daemon.serving()) << daemon.log();
  const pid_t follower = test::startProcess(command({"events", "--json"}), environment(), dir / "events.out",
                                            dir / "events.err");
  const auto events = [&] {
    std::vector<nlohmann::json> lines;
    std::istringstream text(test::readFile(dir / "events.out"));
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
  };
  const auto has = [&](const std::string& type, const std::string& path = "") {
    const auto lines = events();
    return std::any_of(lines.begin(), lines.end(), [&](const nlohmann::json& line) {
      return line.is_object() && line["type"] == type && (path.empty() || line["path"] == path);
    });
  };
  ASSERT_TRUE(eventually([&] { return has("hello"); })) << test::readFile(dir / "events.err");

  const auto paused = run({"pause"});
  EXPECT_EQ(paused.status, 0) << paused.err;
  EXPECT_EQ(paused.out, "Paused: nothing is sent until `quorvel-sync resume`.\n");
  ASSERT_TRUE(eventually([&] { return has("paused"); })) << daemon.log();
  const std::string late = photo("late.jpg", 2000, 4);
  // Answered by the daemon after the photo came: nothing goes out while paused.
  const auto sync = run({"sync"});
  EXPECT_EQ(sync.status, 1);
  EXPECT_NE(sync.err.find("Sending is paused since "), std::string::npos) << sync.err;
  const auto status = run({"status", "--json"});
  const auto json = nlohmann::json::parse(status.out, nullptr, false);
  ASSERT_TRUE(json.is_object()) << status.out;
  EXPECT_TRUE(json["paused"]["since"].is_number()) << status.out;
  EXPECT_NE(run({"status"}).out.find("Paused since "), std::string::npos);
  EXPECT_EQ(emulator.requests().value("prepare", 0), 0) << "nothing was offered while paused";

  const auto resumed = run({"resume"});
  EXPECT_EQ(resumed.out, "Resumed: sending goes on.\n");
  EXPECT_TRUE(eventually([&] { return has("sent", late); })) << daemon.log();
  EXPECT_TRUE(has("resumed"));
  EXPECT_EQ(daemon.stop().status, 0);
  EXPECT_TRUE(eventually([&] { return has("stopping"); }));
  ::kill(follower, SIGINT);
  EXPECT_EQ(test::waitProcess(follower, dir / "events.out", dir / "events.err").status, 0);

  // One hello, then every event numbered one past the one before.
  const auto lines = events();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.front()["type"], "hello");
  EXPECT_EQ(lines.front()["pid"], daemon.pid());
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["seq"].get<uint64_t>(), lines[i - 1]["seq"].get<uint64_t>() + 1) << lines[i].dump();
  }
}

// However it is told to stop — SIGTERM, SIGINT or SIGHUP, once or again
// while it stops, as `timeout -s TERM` and some supervisors do — the daemon
// ends cleanly: exit status 0, its "stopped" line and no control socket left.
TEST_F(QuorvelSyncTest, TheDaemonStopsCleanlyOnEverySignalHoweverManyCome) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const std::vector<int> cases[] = {
      {SIGTERM}, {SIGTERM, SIGTERM}, {SIGINT, SIGTERM}, {SIGHUP}, {SIGINT, SIGHUP}, {SIGTERM, SIGINT, SIGHUP, SIGTERM}};
  for (const auto& signals : cases) {
    const std::string name = "signals " + testing::PrintToString(signals);
    const auto daemon = startDaemon();
    ASSERT_TRUE(daemon->serving()) << name << "\n" << daemon->log();
    const auto ended = daemon->stopWith(signals);
    EXPECT_EQ(ended.status, 0) << name << "\n" << ended.err;
    EXPECT_NE(ended.err.find(" stopped\n"), std::string::npos) << name << "\n" << ended.err;
    EXPECT_FALSE(fs::exists(socketPath())) << name;
  }
}

// A one-shot command stops on SIGTERM and SIGHUP as on Ctrl-C, however many
// come: "Stopped.", exit status 1, and the state left sound for the next one.
TEST_F(QuorvelSyncTest, ASendStopsOnEverySignalAsOnCtrlC) {
  ASSERT_EQ(run({"login"}).status, 0);
  const std::string slow = dir / "elsewhere/slow.jpg";
  test::writeSized(slow, 3000, 3);
  const std::vector<int> cases[] = {{SIGTERM}, {SIGHUP}, {SIGHUP, SIGTERM, SIGINT}};
  int uploads = 0;
  for (const auto& signals : cases) {
    const std::string name = "signals " + testing::PrintToString(signals);
    // Storage holds the upload far longer than the test waits.
    emulator.fault({{"route", "storage"}, {"delayMs", 60000}, {"count", 1}});
    const pid_t send = test::startProcess(command({"send", slow}), environment(), dir / "send.out", dir / "send.err");
    uploads += 1;
    const bool uploading = eventually([&] { return emulator.requests().value("storage", 0) >= uploads; });
    for (const int signal : signals) ::kill(send, signal);
    const auto stopped = test::waitProcess(send, dir / "send.out", dir / "send.err");
    ASSERT_TRUE(uploading) << name;
    EXPECT_EQ(stopped.status, 1) << name << "\n" << stopped.err;
    EXPECT_EQ(withoutLog(stopped.err), std::vector<std::string>{"Stopped."}) << name << "\n" << stopped.err;
  }
  const auto again = run({"send", slow});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, slow + ": sent\n1 sent (3.0 kB), 0 already there\n");
}

// `add` and `remove` beside the daemon tell it: it watches the new list at
// once (its rescan is 600 s away), and a folder removed is no longer sent.
TEST_F(QuorvelSyncTest, TheDaemonWatchesTheFoldersAddedAndRemovedBesideIt) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const auto daemon = startDaemon();
  ASSERT_TRUE(daemon->serving()) << daemon->log();

  const std::string more = dir / "more";
  test::writeSized(more + "/card.jpg", 1500, 7);
  test::setAge(more + "/card.jpg", 60);
  const auto added = run({"add", more});
  ASSERT_EQ(added.status, 0) << added.err;
  const auto sentFrom = [&](const std::string& path) {
    const auto media = emulator.media();
    return std::any_of(media.begin(), media.end(),
                       [&](const auto& item) { return item["sha256"] == MediaFiles::sha256(path); });
  };
  EXPECT_TRUE(eventually([&] { return sentFrom(more + "/card.jpg"); })) << daemon->log();
  EXPECT_NE(daemon->log().find("the folder list changed"), std::string::npos) << daemon->log();
  const auto again = run({"add", more});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "Already watching " + more + ".\n");

  ASSERT_EQ(run({"remove", more}).status, 0);
  EXPECT_TRUE(eventually([&] {
    const std::string log = daemon->log();
    return log.find("the folder list changed") != log.rfind("the folder list changed");
  })) << daemon->log();
  EXPECT_EQ(daemon->stop().status, 0);
}

// The settings from the command line: set after a check (a bad value named,
// nothing written), read, listed with where each comes from, unset; a
// running daemon takes a new upload limit at once.
TEST_F(QuorvelSyncTest, ConfigChecksWritesAndTellsTheDaemon) {
  const std::string settings = dir / "config/Quorvel/Quorvel.conf";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // expected in the standard output
    std::string err;  // expected in the standard error
  } cases[] = {
      {{"config", "uploadLimit", "2M"}, 0, "uploadLimit is now 2M\n", ""},
      {{"config", "uploadLimit"}, 0, "2M\n", ""},
      {{"config", "firstRunMaxFiles", " 12 "}, 0, "firstRunMaxFiles is now 12\n", ""},
      {{"config", "uploadLimit", "fast"}, 2, "", "uploadLimit: \"fast\" is not a rate"},
      {{"config", "paused", "yes"}, 2, "", "paused: \"yes\" is not true or false; nothing was written"},
      {{"config", "firstRunMaxBytes", "many"}, 2, "", "is not a whole number"},
      {{"config", "apiURL", "example.org"}, 2, "", "is not an http or https address"},
      {{"config", "lastAccount", "someone"}, 2, "", "lastAccount is the app's own record"},
      {{"config", "nope"}, 2, "", "no preference \"nope\""},
      {{"config", "--unset"}, 2, "", "--unset needs the preference"},
      {{"config", "--unset", "paused", "true"}, 2, "", "--unset takes a preference, not a value"},
      {{"config", "--unset", "firstRunMaxFiles"}, 0, "firstRunMaxFiles is back to its default: 500\n", ""},
      {{"config", "rescanInterval", "0"}, 2, "", "rescanInterval: \"0\" is not a number of seconds above 0"},
      {{"config", "sharePollInterval", "soon"}, 2, "", "is not a number of seconds above 0"},
      {{"config", "sharePollInterval"}, 0, "60\n", ""},
      {{"config", "quietPeriod", "1.5"}, 0, "quietPeriod is now 1.5\n", ""},
  };
  for (const auto& c : cases) {
    const auto result = run(c.arguments);
    const std::string shown = testing::PrintToString(c.arguments);
    EXPECT_EQ(result.status, c.status) << shown << "\n" << result.err;
    if (c.status == 0) {
      EXPECT_EQ(result.out, c.out) << shown;
    }
    EXPECT_NE(result.err.find(c.err), std::string::npos) << shown << "\n" << result.err;
  }
  const std::string written = test::readFile(settings);
  EXPECT_NE(written.find("uploadLimit=2M\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("firstRunMaxFiles"), std::string::npos) << written;
  EXPECT_EQ(written.find("paused"), std::string::npos) << "a refused value was written: " << written;
  const auto listing = run({"config"});
  EXPECT_NE(listing.out.find("uploadLimit         2M"), std::string::npos) << listing.out;
  EXPECT_NE(listing.out.find("(Quorvel.conf)"), std::string::npos) << listing.out;
  EXPECT_NE(listing.out.find("(this run only)"), std::string::npos) << "--api of a command that does not connect";

  ASSERT_EQ(run({"login"}).status, 0);
  // The state folder's own service, which the login kept, is not the settings': the change leaves it alone.
  const auto api = run({"config", "apiURL", "http://127.0.0.1:5"});
  EXPECT_EQ(api.status, 0) << api.err;
  EXPECT_EQ(api.out, "apiURL is now http://127.0.0.1:5\nThe state folder " + dir / "state" + " keeps its own service, " +
                         emulator.url() + " (in " + StateFolder::serviceFile(dir / "state") +
                         "); a login with --api there changes it.\n");
  EXPECT_NE(test::readFile(settings).find("apiURL=http://127.0.0.1:5\n"), std::string::npos);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const auto daemon = startDaemon();
  ASSERT_TRUE(daemon->serving()) << daemon->log();
  ASSERT_EQ(run({"config", "uploadLimit", "08:00,1K 20:00,3K"}).status, 0);
  EXPECT_TRUE(eventually([&] { return daemon->log().find("uploads limited to 08:00,1K 20:00,3K") != std::string::npos; }))
      << daemon->log();
  ASSERT_EQ(run({"config", "pauseOnMetered", "false"}).status, 0);
  EXPECT_TRUE(eventually([&] { return daemon->log().find("settings changed: sending goes on on metered networks") !=
                                      std::string::npos; }))
      << daemon->log();
  // The run's --quiet and --rescan outweigh the file; the poll interval is the file's.
  ASSERT_EQ(run({"config", "sharePollInterval", "30"}).status, 0);
  EXPECT_TRUE(eventually([&] {
    return daemon->log().find("settings changed: rescan every 600 s, quiet period 600 s, shares looked at every 30 s") !=
           std::string::npos;
  })) << daemon->log();
  const auto status = run({"status"});
  EXPECT_NE(status.out.find(" now (timetable 08:00,1K 20:00,3K)\n"), std::string::npos) << "the daemon's limit: " << status.out;
  EXPECT_EQ(daemon->stop().status, 0);
}

// What an unmounted share leaves is its mount point, empty or not (a tmpfs
// in a mount namespace of the test's own stands in for the share): every
// command says it is not there and its files are kept; mounted again, it is read.
TEST_F(QuorvelSyncTest, AnUnmountedShareIsMissingUntilItIsMountedAgain) {
  ASSERT_EQ(run({"login"}).status, 0);
  const std::string share = dir / "share";
  fs::create_directories(share);
  constexpr int kNotAllowed = 77;
  const int failedStep = test::runInChild(
      [&] {
        const auto mountShare = [&] { return ::mount("tmpfs", share.c_str(), "tmpfs", 0, "size=1m") == 0; };
        if (!test::enterPrivateMounts() || !mountShare()) ::_exit(kNotAllowed);
        const auto step = [](bool done, int number, const std::string& why = "") {
          if (done) return;
          std::fprintf(stderr, "step %d: %s\n", number, why.c_str());
          ::_exit(number);
        };
        const auto folderJson = [&] {
          const auto json = nlohmann::json::parse(run({"folders", "--json"}).out, nullptr, false);
          return json.is_array() && json.size() == 1 ? json[0] : nlohmann::json();
        };
        test::writeSized(share + "/a.jpg", 100, 1);
        test::setAge(share + "/a.jpg", 60);
        step(run({"add", share}).status == 0, 2);
        const auto first = run({"sync", share});
        step(first.status == 0, 3, first.err);
        step(folderJson().value("followed", "") == "watched", 4, folderJson().dump());
        step(::umount(share.c_str()) == 0, 5);

        const auto gone = run({"sync", share});
        step(gone.status == 1, 6, gone.out + gone.err);
        step(folderJson().value("state", "") == "missing", 7, folderJson().dump());
        const auto status = run({"status"});
        step(status.out.find("(not there: deleted, or its disk not mounted") != std::string::npos, 8, status.out);
        const auto kept = run({"status", "--json"});
        step(nlohmann::json::parse(kept.out, nullptr, false)["folders"][0]["state"] == "missing", 9, kept.out);
        // Something in the mount point left behind does not make it the share.
        test::writeFile(share + "/left behind.txt", "x");
        step(run({"sync", share}).status == 1, 14);
        step(folderJson().value("state", "") == "missing", 15, folderJson().dump());

        step(mountShare(), 10);
        test::writeSized(share + "/a.jpg", 100, 1);
        test::writeSized(share + "/b.jpg", 100, 2);
        test::setAge(share + "/a.jpg", 60);
        test::setAge(share + "/b.jpg", 60);
        const auto back = run({"sync", share});
        step(back.status == 0, 11, back.err);
        step(back.out.find("1 sent") != std::string::npos, 12, back.out);  // a.jpg was kept, unchanged
        step(folderJson().value("state", "") == "watching", 13, folderJson().dump());
        ::umount(share.c_str());
      },
      60s);
  if (failedStep == kNotAllowed) GTEST_SKIP() << "mounting is not allowed here";
  EXPECT_EQ(failedStep, 0) << "the step that failed (see the test and its output)";
  EXPECT_EQ(emulator.media().size(), 2u);
}

// A folder on a FUSE mount is looked at on the share poll interval, and every
// command says so.
TEST_F(QuorvelSyncTest, AFolderOnAShareIsSaidToBePolled) {
  const std::string source = dir / "source";
  const std::string share = dir / "share";
  const int failedStep = test::withShare(
      source, share, dir / "bindfs.log",
      [&] {
        const auto step = [](bool done, int number, const std::string& why = "") {
          if (done) return;
          std::fprintf(stderr, "step %d: %s\n", number, why.c_str());
          ::_exit(number);
        };
        step(run({"add", share}).status == 0, 2);
        const auto json = nlohmann::json::parse(run({"folders", "--json"}).out, nullptr, false);
        step(json.is_array() && json[0].value("followed", "") == "polled" && json[0]["pollInterval"] == 60 &&
                 json[0].value("fileSystem", "").starts_with("fuse") && json[0].value("state", "") == "watching",
             3, json.dump());
        step(run({"config", "sharePollInterval", "20"}).status == 0, 4);
        const auto lines = run({"folders"});
        step(lines.out.find("(looked at every 20 s: network share)") != std::string::npos, 5, lines.out);
      },
      60s);
  if (failedStep == test::kShareNotAllowed) GTEST_SKIP() << "no FUSE mount here (bindfs, /dev/fuse, or mounting not allowed)";
  EXPECT_EQ(failedStep, 0) << "the step that failed (see the test and its output)";
}

// Only the user the daemon runs as reaches its socket: another user cannot
// even enter the folder it lies in (the server also checks each client's
// user, see the control socket's own tests).
TEST_F(QuorvelSyncTest, AnotherUserCannotReachTheDaemon) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run a part of the test as another user";
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const auto daemon = startDaemon();
  ASSERT_TRUE(daemon->serving()) << daemon->log();
  // Everything up to the socket's own folder may be walked through.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
  ASSERT_EQ(::chmod((dir / "runtime").c_str(), 0711), 0);
  const sockaddr_un address = ControlSocket::address(socketPath());
  const int status = test::runInChild([&address] {
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      ::_exit(2);
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool refused = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                         errno == EACCES;
    ::_exit(refused ? 0 : 1);
  });
  EXPECT_EQ(status, 0);
  // Still serving its own user.
  EXPECT_EQ(run({"status"}).status, 0);
  EXPECT_EQ(daemon->stop().status, 0);
}

// Without a system bus, the line that says so comes once per state folder, not at every command.
TEST_F(QuorvelSyncTest, NoSystemBusIsSaidOnce) {
  auto withoutBus = environment();
  withoutBus.push_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + dir / "no-bus");
  ASSERT_EQ(test::runProcess(command({"login"}), withoutBus, dir.path()).status, 0);
  ASSERT_EQ(test::runProcess(command({"add", photos}), withoutBus, dir.path()).status, 0);
  photo("a.jpg", 1000, 1);
  // On a terminal, where the log is hidden while the pass works: said before it starts.
  const auto first = test::runInTerminal(command({"sync"}), withoutBus);
  photo("b.jpg", 1000, 2);
  const auto second = test::runProcess(command({"sync"}), withoutBus, dir.path());
  EXPECT_NE(first.out.find("no system bus"), std::string::npos) << first.out;
  EXPECT_EQ(second.err.find("no system bus"), std::string::npos) << second.err;
  EXPECT_NE(second.out.find("1 sent"), std::string::npos) << "the second command did send";
}

// On a terminal, a redrawn progress line and no log unless -v; elsewhere the
// log line by line and nothing redrawn; -q shows only the summary.
TEST_F(QuorvelSyncTest, ProgressIsDrawnOnlyOnATerminal) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const struct {
    bool terminal;
    std::vector<std::string> flags;
    bool redrawn;
    bool logged;
  } cases[] = {
      {true, {}, true, false},     {true, {"-v"}, true, true},   {true, {"-q"}, false, false},
      {false, {}, false, true},    {false, {"-v"}, false, true}, {false, {"-q"}, false, false},
      {true, {"--verbose"}, true, true},
  };
  unsigned seed = 1;
  for (const auto& c : cases) {
    const std::string name = "p" + std::to_string(seed) + ".jpg";
    photo(name, 5000, seed++);
    std::vector<std::string> arguments = c.flags;
    arguments.push_back("sync");
    const auto result = c.terminal ? test::runInTerminal(command(arguments), environment()) : run(arguments);
    const std::string shown = (c.terminal ? "terminal " : "pipe ") + testing::PrintToString(c.flags);
    const std::string all = result.out + result.err;
    EXPECT_EQ(result.status, 0) << shown << "\n" << all;
    EXPECT_EQ(all.find("\rSending 0 of 1") != std::string::npos, c.redrawn) << shown << "\n" << all;
    // A terminal ends lines with "\r\n": a redraw is a "\r" that does not end one.
    bool anyRedraw = false;
    for (size_t at = all.find('\r'); at != std::string::npos; at = all.find('\r', at + 1)) {
      anyRedraw = anyRedraw || at + 1 == all.size() || all[at + 1] != '\n';
    }
    EXPECT_EQ(anyRedraw, c.redrawn) << shown;
    EXPECT_EQ(all.find("sent " + name + " (5.0 kB)") != std::string::npos, c.logged) << shown << "\n" << all;
    EXPECT_NE(all.find("1 sent (5.0 kB), 0 already there"), std::string::npos) << shown << "\n" << all;
    if (!c.terminal && c.flags == std::vector<std::string>{"-q"}) {
      EXPECT_EQ(result.err, "") << shown;
    }
  }
}

// `send` says what became of each file, and exits 0 only when every file is in the library.
TEST_F(QuorvelSyncTest, SendGivesEachFileItsOwnReason) {
  ASSERT_EQ(run({"login"}).status, 0);
  const std::string held = photo("held.jpg", 1000, 1);
  const std::string deleted = photo("deleted.jpg", 2000, 2);
  ASSERT_EQ(run({"send", held, deleted}).status, 0);
  emulator.forget(MediaFiles::sha256(deleted));
  const std::string fresh = photo("fresh.jpg", 3000, 3);
  test::writeFile(dir / "notes.txt", "hello");
  const std::string huge = dir / "huge.mov";
  test::writeFile(huge, "");
  fs::resize_file(huge, MediaFiles::maxBytes + 1);  // sparse: no 5 GiB written
  fs::create_directories(dir / "a-folder");

  const struct {
    std::string path;
    int status;
    std::string said;  // after "NAME: "
  } cases[] = {
      {fresh, 0, "sent"},
      {held, 0, "already in your library"},
      {deleted, 0, "sent again (it had been deleted from your library)"},
      {dir / "missing.jpg", 1, "no such file"},
      {dir / "notes.txt", 1, "not a photo or video Quorvel takes"},
      {huge, 1, "too large: Quorvel sends files up to 5 GiB"},
      {dir / "a-folder", 1, "not a plain file"},
  };
  for (const auto& c : cases) {
    const auto result = run({"send", c.path});
    EXPECT_EQ(result.status, c.status) << c.path << "\n" << result.out << result.err;
    EXPECT_NE((result.out + result.err).find(fs::path(c.path).filename().string() + ": " + c.said), std::string::npos)
        << c.path << "\n" << result.out << result.err;
  }
  // Several at once: each said, one failure makes the exit status 1.
  const auto mixed = run({"send", held, dir / "missing.jpg"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_NE(mixed.out.find("held.jpg: already in your library"), std::string::npos) << mixed.out;
  EXPECT_NE(mixed.err.find("missing.jpg: no such file"), std::string::npos) << mixed.err;
}

// The emulator's page shows the library as a photo library does: thumbnails
// of the images, newest first, a page at a time, the deleted items apart.
TEST_F(QuorvelSyncTest, EmulatorPageShowsTheLibraryAsAGrid) {
  nlohmann::json seeded = nlohmann::json::array();
  for (int i = 0; i < 130; ++i) {
    char digest[65];
    std::snprintf(digest, sizeof digest, "%064x", i + 1);
    seeded.push_back({{"sha256", digest}, {"bytes", 1000 + i}, {"mime", "image/jpeg"}, {"name", "old" + std::to_string(i) + ".jpg"}});
  }
  seeded.push_back({{"sha256", std::string(64, 'e')}, {"bytes", 5}, {"mime", "image/png"}, {"name", "<b>x</b>.png"}});
  ASSERT_EQ(emulator.request("POST", "/admin/media", seeded.dump()).first, 200);
  // The emulator stamps what it is given with the time now: the photos sent below come later.
  std::this_thread::sleep_for(20ms);
  ASSERT_EQ(run({"login"}).status, 0);
  const std::string jpeg = photo("new.jpg", 3000, 1);
  const std::string movie = photo("clip.mov", 2000, 2);
  const std::string gone = photo("gone.jpg", 1000, 3);
  ASSERT_EQ(run({"send", jpeg, movie, gone}).status, 0);
  emulator.forget(MediaFiles::sha256(gone));

  const auto [status, first] = emulator.request("GET", "/");
  ASSERT_EQ(status, 200);
  const std::string jpegDigest = MediaFiles::sha256(jpeg);
  const size_t newest = first.find("src=\"/media/" + jpegDigest + "/image\"");
  EXPECT_NE(newest, std::string::npos) << "a thumbnail of the sent JPEG";
  EXPECT_LT(newest, first.find("old0.jpg")) << "newest first";
  EXPECT_NE(first.find("<div class=\"tile\">MOV</div>"), std::string::npos) << "a plain tile for a video";
  EXPECT_NE(first.find("3.0 kB"), std::string::npos);
  EXPECT_NE(first.find("Page 1 of 2"), std::string::npos);
  EXPECT_NE(first.find("&lt;b&gt;x&lt;/b&gt;.png"), std::string::npos) << "names are escaped";
  EXPECT_EQ(first.find("<b>x</b>"), std::string::npos);
  EXPECT_NE(first.find("action=\"/media/forget\""), std::string::npos) << "the Delete buttons stay";
  const size_t deletedAt = first.find("Deleted in the library (1)");
  ASSERT_NE(deletedAt, std::string::npos);
  EXPECT_GT(first.find("gone.jpg"), deletedAt) << "the deleted item is listed apart, not in the grid";

  const auto second = emulator.request("GET", "/?page=2").second;
  EXPECT_NE(second.find("Page 2 of 2"), std::string::npos);
  EXPECT_NE(second.find("old0.jpg"), std::string::npos) << "the oldest on the last page";
  EXPECT_EQ(second.find("new.jpg"), std::string::npos);

  EXPECT_EQ(emulator.request("GET", "/media/" + jpegDigest + "/image").second, test::readFile(jpeg));
  EXPECT_EQ(emulator.request("GET", "/media/" + MediaFiles::sha256(movie) + "/image").first, 404);
  EXPECT_EQ(emulator.request("GET", "/media/" + MediaFiles::sha256(gone) + "/image").first, 404);
}

// `status --json` against a state made by real passes: one photo sent, one
// failed, one refused, one pending, a raw photo skipped, a daemon holding the lock.
// A watched folder taken away (a card out, a share not mounted): status says
// so and a sync of it does not pass for complete; its files are kept.
TEST_F(QuorvelSyncTest, AFolderThatIsNotThereIsSaidSo) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  photo("a.jpg", 1000, 1);
  ASSERT_EQ(run({"sync"}).status, 0);
  fs::remove_all(photos);

  const auto sync = run({"sync"});
  EXPECT_EQ(sync.status, 1);
  EXPECT_NE(sync.out.find(photos + " is not there (deleted, or its disk not mounted)."), std::string::npos) << sync.out;
  const auto text = run({"status"});
  EXPECT_NE(text.out.find(photos + " (not there: deleted, or its disk not mounted; watched for its return)"),
            std::string::npos)
      << text.out;
  const auto json = nlohmann::json::parse(run({"status", "--json"}).out);
  EXPECT_EQ(json["folders"][0]["state"], "missing");
  EXPECT_EQ(json["files"]["known"], 1) << "nothing forgotten while it is away";
}

TEST_F(QuorvelSyncTest, StatusJsonDescribesTheState) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const std::string a = photo("a.jpg", 1000, 1);
  const std::string b = photo("b.jpg", 2000, 2);
  photo("c.jpg", 3000, 3);
  const std::string d = photo("d.jpg", 4000, 4);
  photo("IMG_1.CR2", 500, 5);
  photo("IMG_2.cr2", 500, 6);
  photo("notes.txt", 10, 7);
  const auto sync = run({"sync"});
  ASSERT_EQ(sync.status, 0) << sync.err;
  EXPECT_NE(sync.out.find("skipped: 2 .CR2 — not sent: Quorvel takes photos and videos"), std::string::npos)
      << sync.out;
  EXPECT_NE(sync.err.find("not sent: 2 .CR2 files (the first: " + photos + "/IMG_1.CR2)"), std::string::npos)
      << sync.err;

  // The library refuses one content, another fails, another is still to send.
  test::SqliteFile state(dir / "state/mac-app.sqlite");
  const auto digest = [](const std::string& path) { return MediaFiles::sha256(path); };
  state.exec("UPDATE content SET state = 'rejected', last_error = 'unsupported image' WHERE sha256 = '" + digest(a) + "'");
  state.exec("UPDATE content SET state = 'failed', attempts = 1, last_error = 'network down' WHERE sha256 = '" +
             digest(b) + "'");
  state.exec("UPDATE content SET state = 'pending' WHERE sha256 = '" + digest(d) + "'");
  const int lock = ::open((dir / "state/sync.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const std::string holder = std::to_string(::getpid()) + " the quorvel-sync daemon\n";
  ASSERT_EQ(::pwrite(lock, holder.data(), holder.size(), 0), static_cast<ssize_t>(holder.size()));
  const auto status = run({"status", "--json"});
  const auto text = run({"status"});
  ::close(lock);

  ASSERT_EQ(status.status, 0) << status.err;
  const auto json = nlohmann::json::parse(status.out);
  EXPECT_EQ(json["account"]["connected"], true);
  EXPECT_EQ(json["account"]["email"], "demo@quorvel.test");
  EXPECT_EQ(json["sender"]["pid"], ::getpid());
  EXPECT_EQ(json["sender"]["who"], "the quorvel-sync daemon");
  EXPECT_EQ(json["lastPass"]["failed"], false);
  EXPECT_EQ(json["lastPass"]["files"], 4);
  EXPECT_EQ(json["lastPass"]["sent"], 4);
  EXPECT_EQ(json["lastPass"]["skipped"], (nlohmann::json{{".CR2", 2}}));
  ASSERT_EQ(json["folders"].size(), 1u);
  nlohmann::json folder = json["folders"][0];
  EXPECT_TRUE(folder["fileSystem"].is_string()) << "the test folder's own, whatever it is here";
  folder.erase("fileSystem");
  EXPECT_TRUE(folder["lastWalk"].is_number()) << "the sync walked it whole";
  folder.erase("lastWalk");
  EXPECT_EQ(folder, (nlohmann::json{{"path", photos}, {"state", "watching"}, {"followed", "watched"},
                                    {"pollInterval", nullptr}, {"since", nullptr}, {"foundFiles", nullptr},
                                    {"foundBytes", nullptr}, {"waiting", 2}, {"sent", 1}, {"refused", 1}}));
  // A holder that serves no control socket says nothing of what it does.
  EXPECT_EQ(json["sender"]["process"], "daemon");
  EXPECT_EQ(json["sender"]["activity"], nullptr);
  EXPECT_EQ(json["files"], (nlohmann::json{{"known", 4}, {"notRead", 0}}));
  EXPECT_EQ(json["contents"], (nlohmann::json{{"pending", 1}, {"pendingBytes", 4000}, {"inLibrary", 1},
                                              {"deletedThere", 0}, {"failed", 1}, {"refused", 1}}));
  ASSERT_EQ(json["unsent"].size(), 2u);
  std::map<std::string, nlohmann::json> unsent;
  for (const auto& content : json["unsent"]) unsent[content["path"]] = content;
  EXPECT_EQ(unsent[a]["state"], "refused");
  EXPECT_EQ(unsent[a]["reason"], "unsupported image");
  EXPECT_EQ(unsent[b]["state"], "failed");
  EXPECT_EQ(unsent[b]["size"], 2000);
  EXPECT_GT(unsent[b]["nextTry"].get<double>(), json["lastPass"]["endedAt"].get<double>());

  EXPECT_NE(text.out.find("Sending now: the quorvel-sync daemon (pid " + std::to_string(::getpid()) + ")"),
            std::string::npos) << text.out;
  EXPECT_NE(text.out.find("4 sent"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("skipped: 2 .CR2"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("1 to send (4.0 kB)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("a.jpg: refused (unsupported image)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("b.jpg: failed (network down); offered again"), std::string::npos) << text.out;
}

TEST_F(QuorvelSyncTest, KilledMultipartUploadResumesWithOnlyTheMissingParts) {
  ASSERT_EQ(run({"login"}).status, 0);
  const std::string big = photo("big.mov", 1'000'000, 7);  // ten parts of 100,000 bytes
  ASSERT_EQ(run({"add", photos}).status, 0);
  emulator.fault({{"route", "part"}, {"delayMs", 150}, {"count", 100}});

  const pid_t pid = test::startProcess(command({"sync"}), environment(), dir / "first.out", dir / "first.err");
  const bool halfway = eventually([&] { return emulator.requests().value("part", 0) >= 5; });
  ::kill(pid, SIGKILL);
  const auto killed = test::waitProcess(pid, dir / "first.out", dir / "first.err");
  ASSERT_TRUE(halfway) << "the upload got to its fifth part";
  EXPECT_EQ(killed.status, 128 + SIGKILL);
  const int sentBefore = emulator.requests().value("part", 0);
  emulator.request("DELETE", "/admin/faults");

  // The content failed with nothing recorded: it is still due at the next pass.
  const auto second = run({"sync"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "1 sent (1.0 MB), 0 already there\n");
  const int sentAfter = emulator.requests().value("part", 0) - sentBefore;
  EXPECT_LE(sentAfter, 10 - (sentBefore - 1)) << "at most the part in flight is sent again";
  EXPECT_NE(second.err.find("big.mov: resuming, "), std::string::npos) << second.err;
  const auto media = emulator.media();
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(media[0]["sha256"], MediaFiles::sha256(big));
  EXPECT_EQ(media[0]["state"], "stored");
}

// How many times the soak below kills the daemon: a handful in every test run,
// QUORVEL_SOAK_KILLS=120 (for instance) for the long run before a release.
int soakKills() {
  const char* value = std::getenv("QUORVEL_SOAK_KILLS");
  return value && std::atoi(value) > 0 ? std::atoi(value) : 6;
}

// Photos arrive while the daemon is killed at random moments, during scans and
// uploads alike: every photo reaches the library once, the state file stays
// sound, and a kill costs at most the uploads it interrupted.
TEST_F(QuorvelSyncTest, DaemonKilledAtRandomMomentsSendsEveryFileExactlyOnce) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  std::mt19937 random(20261216);
  std::vector<std::string> files;
  size_t largestUpload = 0;  // a whole file, or one part of a file sent in parts
  // New photos arrive as from a card: written elsewhere, moved in with their old time.
  const auto arrive = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const bool video = files.size() % 7 == 3;
      const std::string name = "IMG_" + std::to_string(files.size()) + (video ? ".mov" : ".jpg");
      const size_t size = video ? 450'000 : 1'000 + random() % 150'000;
      largestUpload = std::max(largestUpload, video ? size_t{100'000} : size);
      test::writeSized(dir / ("incoming/" + name), size, static_cast<unsigned>(files.size() + 1));
      test::setAge(dir / ("incoming/" + name), 120);
      fs::rename(dir / ("incoming/" + name), photos + "/" + name);
      files.push_back(photos + "/" + name);
    }
  };
  // Uploads take a little while, so that kills also fall in the middle of them.
  emulator.fault({{"route", "storage"}, {"delayMs", 30}, {"count", 1'000'000}});
  emulator.fault({{"route", "part"}, {"delayMs", 30}, {"count", 1'000'000}});
  const std::vector<std::string> daemon{"run", "--quiet", "0.2", "--tick", "0.05", "--rescan", "1"};
  const int kills = soakKills();
  for (int round = 0; round < kills; ++round) {
    arrive(4);
    const pid_t pid = test::startProcess(command(daemon), environment(), dir / "run.out", dir / "run.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 1200));
    arrive(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
    ::kill(pid, SIGKILL);
    test::waitProcess(pid, dir / "run.out", dir / "run.err");
    test::SqliteFile state(dir / "state/mac-app.sqlite");
    ASSERT_EQ(state.text("PRAGMA integrity_check"), "ok") << "after kill " << round + 1;
  }
  // A last run, left alone until everything is in the library.
  const pid_t pid = test::startProcess(command(daemon), environment(), dir / "run.out", dir / "run.err");
  const auto allStored = [&] {
    const auto media = emulator.media();
    size_t stored = 0;
    for (const auto& item : media) stored += item["state"] == "stored" ? 1 : 0;
    return stored == files.size();
  };
  // The library stores a file before the daemon hears so and records it: wait for both.
  const auto allRecorded = [&] {
    test::SqliteFile state(dir / "state/mac-app.sqlite");
    return state.integer("SELECT count(*) FROM content WHERE state != 'done'") == 0;
  };
  eventually([&] { return allStored() && allRecorded(); }, 120s);
  ::kill(pid, SIGTERM);
  const auto last = test::waitProcess(pid, dir / "run.out", dir / "run.err");
  EXPECT_EQ(last.status, 0) << last.err;

  std::set<std::string> digests;
  int64_t filesBytes = 0;
  for (const auto& file : files) {
    digests.insert(MediaFiles::sha256(file));
    filesBytes += static_cast<int64_t>(fs::file_size(file));
  }
  std::set<std::string> stored;
  size_t storedTwice = 0;
  for (const auto& item : emulator.media()) {
    EXPECT_EQ(item["state"], "stored") << item.dump();
    storedTwice += stored.insert(item["sha256"].get<std::string>()).second ? 0 : 1;
  }
  size_t lost = 0;
  for (const auto& digest : digests) lost += stored.count(digest) ? 0 : 1;
  const int64_t received = emulator.requests().value("bytes received", int64_t{0});
  const int64_t resent = received - filesBytes;
  std::cout << "soak: " << kills << " kills, " << files.size() << " files (" << filesBytes << " bytes), " << lost
            << " lost, " << storedTwice << " stored twice, " << received << " bytes received, re-sent beyond one copy "
            << (100.0 * static_cast<double>(resent) / static_cast<double>(filesBytes)) << " %\n";
  EXPECT_EQ(lost, 0u);
  EXPECT_EQ(storedTwice, 0u);
  EXPECT_EQ(stored, digests) << "every file is in the library once, with its digest";
  // A kill loses at most the uploads in flight (four at once) and the ones
  // finished but not yet confirmed.
  EXPECT_LE(resent, static_cast<int64_t>(kills) * 8 * static_cast<int64_t>(largestUpload));
  test::SqliteFile state(dir / "state/mac-app.sqlite");
  EXPECT_EQ(state.text("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(state.integer("SELECT count(*) FROM content WHERE state != 'done'"), 0);
  EXPECT_EQ(state.integer("SELECT count(*) FROM part"), 0) << "no part rows outlive their uploads";
}

// What a terminal would obey: ESC, BEL, or the C1 control CSI (raw, or the
// second byte of U+009B in UTF-8). Nothing the tool writes here is otherwise
// beyond ASCII.
bool drivesATerminal(const std::string& text) { return text.find_first_of("\x1b\x07\x9b") != std::string::npos; }

// An OSC 52 clipboard write, a cleared screen, a CSI in UTF-8 and a forged line.
const std::string kHostile = "\x1b]52;c;cHduZWQ=\x07\x1b[2J\xc2\x9b" "31mforged\nline";
const std::string kHostileShown = "\\x1B]52;c;cHduZWQ=\\x07\\x1B[2J\\xC2\\x9B31mforged\\x0Aline";

// The service's texts — the code, the page, the account, a refusal's message,
// a device login's status word — reach the terminal only made printable, one
// line each; a page that is not a web address is not shown at all.
TEST_F(QuorvelSyncTest, TheServiceTextsAreShownOnlyMadePrintable) {
  using nlohmann::json;
  const auto answers = [this](const std::string& route, int status, const std::string& body) {
    emulator.fault({{"route", route}, {"status", status}, {"body", body}});
  };
  const auto deviceStart = [&](const std::string& page) {
    answers("device", 200,
            json{{"deviceCode", "d"}, {"userCode", kHostile}, {"verifyUrl", page}, {"interval", 0}}.dump());
  };
  const struct {
    std::string name;
    std::function<void()> faults;
    int status;
    std::string out;  // expected in the standard output
    std::string err;  // expected in the standard error
  } cases[] = {
      {"the code and the account",
       [&] {
         deviceStart(emulator.url() + "/device");
         answers("device/token", 200, R"({"status": "approved", "token": "t"})");
         answers("me", 200, json{{"user", {{"id", "u"}, {"email", kHostile}}}, {"libraryId", "l"}}.dump());
       },
       0, "approve the code " + kHostileShown + ".\nWaiting for approval...\nConnected as " + kHostileShown + ".\n",
       ""},
      {"a page that is not a web address",
       [&] { deviceStart("file:///etc/passwd"); }, 1, "",
       "not sent: the service gave an unusable address for the approval page\n"},
      {"a page with control characters",
       [&] { deviceStart(emulator.url() + "/\x1b[2J"); }, 1, "",
       "not sent: the service gave an unusable address for the approval page\n"},
      {"a refusal's message",
       [&] {
         deviceStart(emulator.url() + "/device");
         answers("device/token", 400, kHostile);
       },
       1, "", "refused (400): " + kHostileShown + "\n"},
      {"a device login's status word",
       [&] {
         deviceStart(emulator.url() + "/device");
         answers("device/token", 200, json{{"status", kHostile}}.dump());
       },
       1, "", "temporary failure: unexpected status " + kHostileShown + "\n"},
  };
  for (const auto& c : cases) {
    emulator.request("DELETE", "/admin/faults");
    c.faults();
    const auto login = run({"login"});
    EXPECT_EQ(login.status, c.status) << c.name << "\n" << login.out << login.err;
    EXPECT_FALSE(drivesATerminal(login.out + login.err)) << c.name << "\n" << login.out << login.err;
    EXPECT_NE(login.out.find(c.out), std::string::npos) << c.name << "\n" << login.out;
    EXPECT_NE(login.err.find(c.err), std::string::npos) << c.name << "\n" << login.err;
    const bool unusable = c.err.find("unusable address") != std::string::npos;
    EXPECT_EQ(login.out.find("To connect") == std::string::npos, unusable) << c.name << ": shown only when usable";
  }

  // The account as status tells it, and as its JSON holds it: the same text, still printable.
  answers("me", 200, json{{"user", {{"id", "u"}, {"email", kHostile}}}, {"libraryId", "l"}}.dump());
  const auto text = run({"status"});
  EXPECT_NE(text.out.find("Connected as " + kHostileShown + " (library l)"), std::string::npos) << text.out;
  answers("me", 200, json{{"user", {{"id", "u"}, {"email", kHostile}}}, {"libraryId", "l"}}.dump());
  const auto asJson = run({"status", "--json"});
  answers("me", 400, kHostile);
  const auto refused = run({"status"});
  EXPECT_NE(refused.out.find(": refused (400): " + kHostileShown + "\n"), std::string::npos) << refused.out;
  for (const auto* result : {&text, &asJson, &refused}) {
    EXPECT_FALSE(drivesATerminal(result->out + result->err)) << result->out << result->err;
  }
  EXPECT_EQ(nlohmann::json::parse(asJson.out)["account"]["email"], kHostile) << asJson.out;
}

// Another user's folder — one open to all, with their key in it — is not used:
// the user's photos would go to their account. One line names it and the fix.
TEST_F(QuorvelSyncTest, AStateFolderOrKeyOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  constexpr uid_t kNobody = 65534;
  const std::string theirs = dir / "shared";
  fs::create_directory(theirs);
  const std::string theirKey = FileTokenStore(theirs).pathFor(emulator.url());
  test::writeFile(theirKey, emulator.signIn());
  for (const auto& path : {theirs, theirKey}) ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(theirs.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(theirKey.c_str(), 0644), 0);
  const auto asked = [this] {
    const auto counts = emulator.requests();
    return std::pair{counts.value("me", 0), counts.value("prepare", 0)};
  };
  const auto before = asked();
  for (const std::vector<std::string> words : {std::vector<std::string>{"status"}, {"sync"}, {"login"}, {"folders"}}) {
    std::vector<std::string> arguments{"--state-dir", theirs};
    arguments.insert(arguments.end(), words.begin(), words.end());
    const auto result = run(arguments);
    EXPECT_EQ(result.status, 1) << words[0] << "\n" << result.err;
    EXPECT_EQ(withoutLog(result.err), std::vector<std::string>{"quorvel-sync: " + theirs + " is owned by another user; "
                                                               "use a folder of your own (--state-dir, or the stateDir "
                                                               "preference)"})
        << words[0];
    EXPECT_EQ(result.out, "") << words[0];
  }
  EXPECT_EQ(asked(), before) << "nothing was asked of the service, with their key or any";
  EXPECT_FALSE(fs::exists(theirs + "/mac-app.sqlite"));

  // The user's own folder with a key file someone else made in it (sudo, say): not read either.
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  photo("a.jpg", 1000, 1);
  const std::string file = FileTokenStore(dir / "state").pathFor(emulator.url());
  ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  const auto sync = run({"sync"});
  EXPECT_EQ(sync.status, 1) << sync.err;
  EXPECT_EQ(withoutLog(sync.err), std::vector<std::string>{"device key store: " + file +
                                                           " is owned by another user; remove it, then connect again"});
  EXPECT_TRUE(emulator.media().empty());
}

// A settings file someone else may write could name the service the photos go to.
TEST_F(QuorvelSyncTest, ASettingsFileOthersMayWriteIsRefused) {
  const std::string settings = dir / "config/Quorvel/Quorvel.conf";
  test::writeFile(settings, "[General]\napiURL=https://attacker.example\n");
  ASSERT_EQ(::chmod(settings.c_str(), 0666), 0);
  for (const std::vector<std::string> words : {std::vector<std::string>{"status"}, {"config", "paused", "true"}}) {
    const auto result = run(words);
    EXPECT_EQ(result.status, 1) << words[0] << "\n" << result.err;
    EXPECT_EQ(withoutLog(result.err),
              std::vector<std::string>{"quorvel-sync: " + settings + " is writable by others; chmod go-w " + settings})
        << words[0];
  }
  EXPECT_EQ(test::readFile(settings), "[General]\napiURL=https://attacker.example\n") << "nothing written over it";
  ASSERT_EQ(::chmod(settings.c_str(), 0644), 0);
  EXPECT_EQ(run({"config", "paused", "true"}).status, 0) << "the user's own again";
}

// Someone else took the control socket's folder first: the daemon serves in
// the state folder instead, and the commands beside it find it there.
TEST_F(QuorvelSyncTest, ATakenSocketFolderMovesTheSocketIntoTheStateFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  runtime = dir / "taken";
  fs::create_directories(runtime + "/quorvel");
  ASSERT_EQ(::chown((runtime + "/quorvel").c_str(), 65534, 65534), 0);
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const auto daemon = startDaemon();
  ASSERT_TRUE(daemon->serving()) << daemon->log();
  EXPECT_EQ(socketPath(), dir / "state/control.socket");
  const auto status = run({"status"});
  EXPECT_NE(status.out.find("Sending now: the quorvel-sync daemon (pid " + std::to_string(daemon->pid()) + ")"),
            std::string::npos) << status.out;
  photo("a.jpg", 1000, 1);
  const auto sync = run({"sync"});
  EXPECT_EQ(sync.out, "1 sent (1.0 kB), 0 already there\n") << sync.err;
  EXPECT_NE(daemon->log().find("control socket: " + runtime + "/quorvel is not a private folder"), std::string::npos)
      << daemon->log();
  EXPECT_EQ(daemon->stop().status, 0);
}

// The photo the library lost is found by verify, which names it and has it
// sent again; a dry run only says so. The next sync sends it, and verify is
// then content.
TEST_F(QuorvelSyncTest, VerifyFindsWhatTheLibraryLostAndTheNextSyncSendsItAgain) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const std::string kept = photo("kept.jpg", 1000, 1);
  const std::string lost = photo("sub/lost.jpg", 2000, 2);
  test::writeFile(photos + "/notes.txt", "not a photo");
  ASSERT_EQ(run({"sync"}).status, 0);
  const auto before = run({"verify"});
  EXPECT_EQ(before.status, 0) << before.out << before.err;
  EXPECT_NE(before.out.find("  in the library: 2 files\n  not photos or videos Quorvel takes: 1 file\n"),
            std::string::npos) << before.out;
  EXPECT_NE(before.out.find("Every photo and video is in the library.\n"), std::string::npos) << before.out;

  emulator.lose(MediaFiles::sha256(lost));
  test::SqliteFile state(dir / "state/mac-app.sqlite");
  const std::string stateOfLost =
      "SELECT state FROM content WHERE sha256 = '" + MediaFiles::sha256(lost) + "'";
  for (int round = 0; round < 2; ++round) {
    const auto dry = run({"verify", "--dry-run", "--json"});
    EXPECT_EQ(dry.status, 1) << dry.err;
    const auto json = nlohmann::json::parse(dry.out);
    EXPECT_EQ(json["counts"]["inLibrary"], 1);
    EXPECT_EQ(json["counts"]["waiting"], 1);
    EXPECT_EQ(json["notInLibrary"], (nlohmann::json::array({{{"path", lost},
                                                              {"reason", "waiting"},
                                                              {"detail", "no longer in the library"}}})));
    EXPECT_EQ(json["sentAgain"], 1);
    EXPECT_EQ(json["complete"], false);
    EXPECT_EQ(state.text(stateOfLost), "done") << "a dry run changes nothing";
  }

  const auto found = run({"verify", photos});
  EXPECT_EQ(found.status, 1) << found.err;
  EXPECT_NE(found.out.find("1 photo or video is not in the library:\n  " + lost +
                           ": waiting to be sent (no longer in the library: sent again at the next pass)\n"),
            std::string::npos) << found.out;
  EXPECT_EQ(found.out.find(kept + ":"), std::string::npos) << found.out;
  EXPECT_NE(found.out.find("1 file was no longer in the library: it is sent again at the next pass"),
            std::string::npos) << found.out;
  EXPECT_EQ(state.text(stateOfLost), "pending");

  const auto sync = run({"sync"});
  EXPECT_EQ(sync.status, 0) << sync.err;
  EXPECT_EQ(sync.out, "1 sent (2.0 kB), 0 already there\n");
  const auto after = run({"verify"});
  EXPECT_EQ(after.status, 0) << after.out << after.err;
  EXPECT_NE(after.out.find("  in the library: 2 files\n"), std::string::npos) << after.out;
}

// With --rehash, verify reads every byte: a photo edited in place with its
// size and time kept is found (and read again by the next pass, which sends
// the new bytes), one that cannot be read is said so; without it, the state's
// size and time are all that is compared.
TEST_F(QuorvelSyncTest, VerifyRehashFindsBytesChangedUnderAKeptSizeAndTime) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  const std::string edited = photo("edited.jpg", 3000, 1);
  photo("plain.jpg", 3000, 2);
  ASSERT_EQ(run({"sync"}).status, 0);
  struct stat before {};
  ASSERT_EQ(::stat(edited.c_str(), &before), 0);
  test::writeSized(edited, 3000, 9);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, edited.c_str(), times, 0), 0);

  EXPECT_EQ(run({"verify"}).status, 0) << "size and time alone see nothing";
  const std::string line = edited + ": changed since read (its bytes changed, its size and time kept)\n";
  for (int round = 0; round < 2; ++round) {
    const auto dry = run({"verify", "--rehash", "--dry-run"});
    EXPECT_EQ(dry.status, 1) << dry.err;
    EXPECT_NE(dry.out.find(line), std::string::npos) << dry.out;
  }
  const auto rehash = run({"verify", "--rehash"});
  EXPECT_EQ(rehash.status, 1) << rehash.err;
  EXPECT_NE(rehash.out.find(line), std::string::npos) << rehash.out;
  EXPECT_NE(rehash.out.find("1 file has other bytes than when read: read again at the next pass."), std::string::npos)
      << rehash.out;
  const auto sync = run({"sync"});
  EXPECT_EQ(sync.out, "1 sent (3.0 kB), 0 already there\n") << sync.err;
  EXPECT_EQ(run({"verify", "--rehash"}).status, 0);

  // As root, the tool would read it anyway: it runs without the capabilities that override permissions.
  test::denyAccess(edited.c_str());
  std::vector<std::string> argv = command({"verify", "--rehash"});
  if (::geteuid() == 0) argv.insert(argv.begin(), {"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search"});
  const auto unreadable = test::runProcess(argv, environment(), dir.path());
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.out.find(edited + ": cannot be read (Permission denied)\n"), std::string::npos)
      << unreadable.out;
}

// While the daemon sends, verify is its to carry out, with its own store and
// engine: the same answer as alone, its progress drawn on the client's
// terminal, and the lost photo put back for the daemon to send.
// Verify carried out by the daemon answers as it would alone, and the daemon
// sends what the library lost at once.
TEST_F(QuorvelSyncTest, VerifyThroughTheDaemonAnswersAsItWouldAlone) {
  ASSERT_EQ(run({"login"}).status, 0);
  ASSERT_EQ(run({"add", photos}).status, 0);
  photo("a.jpg", 1000, 1);
  const std::string lost = photo("b.jpg", 2000, 2);
  ASSERT_EQ(run({"sync"}).status, 0);
  emulator.lose(MediaFiles::sha256(lost));
  const auto alone = run({"verify", "--dry-run", "--json"});
  EXPECT_EQ(alone.status, 1) << alone.err;

  const auto daemon = startDaemon();
  ASSERT_TRUE(daemon->serving()) << daemon->log();
  const auto forwarded = run({"verify", "--dry-run", "--json"});
  EXPECT_EQ(forwarded.status, 1) << forwarded.err;
  EXPECT_EQ(forwarded.out, alone.out);
  EXPECT_NE(daemon->log().find("control socket: verify asked by pid"), std::string::npos) << daemon->log();

  const auto onTerminal = test::runInTerminal(command({"verify"}), environment());
  EXPECT_EQ(onTerminal.status, 1) << onTerminal.out;
  EXPECT_NE(onTerminal.out.find("\rVerifying " + photos + ": "), std::string::npos) << onTerminal.out;
  EXPECT_NE(onTerminal.out.find(lost + ": waiting to be sent (no longer in the library: sent again at the next pass)"),
            std::string::npos) << onTerminal.out;
  EXPECT_NE(onTerminal.out.find("1 file was no longer in the library: it is being sent again now."), std::string::npos)
      << onTerminal.out;
  // The daemon sends it again by itself, without waiting for its rescan (600 s).
  EXPECT_TRUE(eventually([&] { return daemon->log().find("sent b.jpg (2.0 kB)") != std::string::npos; }))
      << daemon->log();
  EXPECT_EQ(run({"verify"}).status, 0);
  EXPECT_EQ(daemon->stop().status, 0);
}
}  // namespace
}  // namespace quorvel
