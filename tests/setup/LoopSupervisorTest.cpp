#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "folders/MediaFiles.h"
#include "service/FileTokenStore.h"
#include "setup/ControlClient.h"
#include "setup/LoopSupervisor.h"
#include "setup/Session.h"
#include "support/Eventually.h"
#include "support/EmulatorProcess.h"
#include "support/FakeNetwork.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the engine and the supervisor said, waited on as it comes.
class Heard {
 public:
  void event(const SyncEvent& event) {
    if (std::holds_alternative<SyncEvent::ToSend>(event.value)) {
      std::lock_guard hold(mutex_);
      sending_ = true;
      changed_.notify_all();
    }
    // Sent files are added up only when a pass finishes, so a test that waits for sent >= 1 also
    // waits for the whole pass to end. An upload still under way counts for nothing here.
    if (const auto* finished = std::get_if<SyncEvent::PassFinished>(&event.value)) {
      std::lock_guard hold(mutex_);
      sent_ += finished->report.sent;
      ++passes_;
      changed_.notify_all();
    }
  }
  void signedOut() {
    std::lock_guard hold(mutex_);
    signedOut_ = true;
    changed_.notify_all();
  }
  void elsewhere() {
    std::lock_guard hold(mutex_);
    ++elsewhere_;
    changed_.notify_all();
  }
  // The flag is never reset, so this waits only for the first ToSend and returns at once
  // afterwards. It returns false when 20 seconds go by without one.
  bool untilSending() {
    std::unique_lock hold(mutex_);
    return changed_.wait_for(hold, 20s, [&] { return sending_; });
  }
  // Waits until `done` holds, for at most 20 s (a failing test, not a slow one).
  bool until(const std::function<bool(int64_t sent, int passes, bool signedOut, int elsewhere)>& done) {
    // The condition is checked before the first wait, so something heard earlier still counts. It
    // runs with mutex_ held and must not call back into Heard, which would lock the same mutex
    // again.
    std::unique_lock hold(mutex_);
    return changed_.wait_for(hold, 20s, [&] { return done(sent_, passes_, signedOut_, elsewhere_); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t sent_ = 0;
  int passes_ = 0;
  bool signedOut_ = false;
  int elsewhere_ = 0;
  bool sending_ = false;
};

// Seconds since 1970 at `hour`:`minute`:`second` of today, local time.
double todayAt(int hour, int minute, int second) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // With -1, mktime works out itself whether daylight saving applies at the new hour. The flag
  // localtime_r set belongs to the present moment and could shift the result by an hour.
  local.tm_isdst = -1;
  return static_cast<double>(std::mktime(&local));
}

class LoopSupervisorTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: the preferences need the emulator's address
  // and the folder, and the session needs the preferences and the token store. Keep this order
  // when adding one.
  test::EmulatorProcess emulator{{"--auto-approve", "--device-interval", "0"}};
  test::TempDir dir;
  std::string photos = dir / "photos";
  Preferences preferences = [this] {
    Preferences preferences;
    preferences.override(PreferenceKey::stateDir, dir / "state");
    preferences.override(PreferenceKey::apiURL, emulator.url());
    return preferences;
  }();
  std::shared_ptr<TokenStore> tokens = std::make_shared<FileTokenStore>(dir / "keys");
  Session session{preferences, silentLog(), {tokens, false, 0.0}};
  Heard heard;
  std::shared_ptr<test::FakeNetwork> network = std::make_shared<test::FakeNetwork>();

  LoopSupervisorTest() { fs::create_directories(photos); }

  // A rescan far away: only a start or a change of the folder list reads the folders.
  LoopSupervisor::Setup setup() {
    SyncLoop::Timing timing{600, 0.1, 0.02, 0.5, 1, 0.1};
    return {RunLock::daemonHolder, timing, [this] { return network; }, 0.1};
  }
  LoopSupervisor::Listener listener() {
    return {{}, [this] { heard.elsewhere(); }, [this] { heard.signedOut(); }};
  }
  std::shared_ptr<SyncEngine> engine(const std::string& token) {
    return session.engine(token, [this](const SyncEvent& event) { heard.event(event); });
  }
  std::string photo(const std::string& folder, const std::string& name, unsigned seed) {
    const std::string path = folder + "/" + name;
    test::writeSized(path, 1200, seed);
    // The file is made to look a minute old, so that it does not pass for one still being written.
    test::setAge(path, 60);
    return path;
  }
  bool inLibrary(const std::string& path) {
    // Looks for the content's SHA-256 rather than the name, so a match means that these very bytes
    // arrived.
    for (const auto& item : emulator.media()) {
      if (item["sha256"] == MediaFiles::sha256(path)) return true;
    }
    return false;
  }
};

TEST_F(LoopSupervisorTest, HoldsTheRunLockAndAnswersOnlyWhileStarted) {
  const std::string token = emulator.signIn();
  session.store()->addFolder(photos);
  const std::string first = photo(photos, "a.jpg", 1);
  LoopSupervisor supervisor(session, setup(), listener());
  EXPECT_EQ(supervisor.commands(), nullptr);
  ASSERT_EQ(supervisor.start(engine(token), token), LoopSupervisor::Started::yes);
  ASSERT_TRUE(heard.until([](int64_t sent, int, bool, int) { return sent >= 1; }));
  EXPECT_TRUE(inLibrary(first));
  EXPECT_NE(supervisor.commands(), nullptr);

  // Another session on the same state folder (as another process would be) cannot send meanwhile.
  Preferences otherPreferences = preferences;
  // It has its own Session but the same state folder and token store, so the run lock is what
  // stands between the two supervisors.
  Session other(otherPreferences, silentLog(), {tokens, false, 0.0});
  LoopSupervisor second(other, setup(), listener());
  EXPECT_EQ(second.start(other.engine(token), token), LoopSupervisor::Started::sendingElsewhere);
  EXPECT_FALSE(second.started());

  supervisor.stop();
  EXPECT_EQ(supervisor.commands(), nullptr) << "a stopped supervisor answers no command";
  // The commands are gone as soon as stop returns, but the lock is only expected to be free after
  // wait. The second start must therefore stay below this line.
  supervisor.wait();
  EXPECT_EQ(second.start(other.engine(token), token), LoopSupervisor::Started::yes) << "the lock was let go";
}

TEST_F(LoopSupervisorTest, AFolderAddedIsWatchedAtOnceWithoutWaitingForTheRescan) {
  const std::string token = emulator.signIn();
  LoopSupervisor supervisor(session, setup(), listener());
  ASSERT_EQ(supervisor.start(engine(token), token), LoopSupervisor::Started::yes);

  // No folder yet: nothing runs until one is approved, in this process...
  session.store()->addFolder(photos);
  const std::string here = photo(photos, "here.jpg", 2);
  supervisor.foldersChanged();
  ASSERT_TRUE(heard.until([](int64_t sent, int, bool, int) { return sent >= 1; }));
  EXPECT_TRUE(inLibrary(here));

  // ...or in another, which says so over the control socket.
  const std::string more = dir / "more";
  const std::string there = photo(more, "there.jpg", 3);
  session.store()->addFolder(more);
  ControlRequest request;
  request.command = ControlRequest::Command::foldersChanged;
  request.directory = "/";
  auto sender = ControlClient::connectFor(session.stateDir(), silentLog());
  ASSERT_TRUE(sender) << "the supervisor serves the control socket while it sends";
  ASSERT_EQ(sender->request(request, [](const ControlAnswer&) {}), ControlAnswer::success);
  ASSERT_TRUE(heard.until([](int64_t sent, int, bool, int elsewhere) { return sent >= 2 && elsewhere == 1; }));
  EXPECT_TRUE(inLibrary(there));
}

// The clock of the day is the test's: a pass sends under the morning's slow
// rate until noon comes, and then at once without a limit.
TEST_F(LoopSupervisorTest, ATimetablesNextPeriodHoldsWithinASecondInARunningPass) {
  std::atomic<double> timeOfDay = todayAt(11, 59, 50);
  preferences.override(PreferenceKey::uploadLimit, "00:00,20K 12:00,off");
  Session timed{preferences, silentLog(), {tokens, false, 0.0, [&] { return timeOfDay.load(); }}};
  const std::string token = emulator.signIn();
  timed.store()->addFolder(photos);
  const std::string video = photos + "/long.mp4";
  test::writeSized(video, 2'000'000, 9);  // 100 s at the morning's rate
  test::setAge(video, 60);
  LoopSupervisor supervisor(timed, setup(), listener());
  ASSERT_EQ(supervisor.start(timed.engine(token, [this](const SyncEvent& event) { heard.event(event); }), token),
            LoopSupervisor::Started::yes);
  ASSERT_TRUE(heard.untilSending());
  EXPECT_EQ(timed.uploadRate(), 20'000);
  ASSERT_TRUE(test::eventually([&] { return emulator.requests().value("bytes received", 0) > 0; }))
      << "the upload under way";
  ASSERT_TRUE(heard.until([](int64_t, int passes, bool, int) { return passes == 0; })) << "sent at the slow rate";

  timeOfDay = todayAt(12, 0, 0);
  const auto noon = std::chrono::steady_clock::now();
  ASSERT_TRUE(heard.until([](int64_t sent, int, bool, int) { return sent >= 1; }));
  // A second for the throttle to look at the clock again, the rest for the upload itself.
  EXPECT_LT(std::chrono::steady_clock::now() - noon, 5s);
  EXPECT_EQ(timed.uploadRate(), std::nullopt);
  EXPECT_TRUE(inLibrary(video));
}

TEST_F(LoopSupervisorTest, SignedOutForgetsTheKeyAndLetsTheLockGo) {
  // The emulator never gave out this key. It is saved in the store all the same, so that the test
  // can see it being forgotten.
  tokens->save("revoked", session.api());
  session.store()->addFolder(photos);
  photo(photos, "a.jpg", 5);
  LoopSupervisor supervisor(session, setup(), listener());
  // The start still succeeds: the key is refused only once the engine talks to the service.
  ASSERT_EQ(supervisor.start(engine("revoked"), "revoked"), LoopSupervisor::Started::yes);
  ASSERT_TRUE(heard.until([](int64_t, int, bool signedOut, int) { return signedOut; }));
  // These checks follow the callback without another wait, so the key must be forgotten and the
  // supervisor no longer started before the listener is told.
  EXPECT_EQ(tokens->token(session.api()), std::nullopt);
  EXPECT_FALSE(supervisor.started());
  EXPECT_EQ(supervisor.commands(), nullptr);
  supervisor.wait();
  EXPECT_TRUE(RunLock(session.stateDir(), "the test").held());
}

}  // namespace
}  // namespace quorvel
