#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>

#include "service/DeviceLogin.h"
#include "service/FileTokenStore.h"
#include "state/SyncError.h"
#include "support/Eventually.h"
#include "support/Cancelled.h"
#include "support/EmulatorProcess.h"
#include "support/SyncErrorOf.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Drives the login's clock: every sleep is recorded and moves the clock on at once.
struct FakeClock {
  double now = 1000;
  std::vector<double> waits;

  DeviceLogin::Timing timing() {
    DeviceLogin::Timing timing;
    // Both functions hold `this`, so the FakeClock must outlive the login. The stop token is
    // ignored here, which is why the cancelling test uses real sleeps instead.
    timing.sleep = [this](double seconds, std::stop_token) {
      waits.push_back(seconds);
      now += seconds;
    };
    timing.now = [this] { return now; };
    return timing;
  }
};

class DeviceLoginTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::shared_ptr<FileTokenStore> tokens = std::make_shared<FileTokenStore>(dir / "tokens");
  FakeClock clock;

  std::unique_ptr<test::EmulatorProcess> emulator;
  std::vector<DeviceStart> shown;

  void startEmulator(int interval) {
    // A second call builds the new emulator before the old one is destroyed. Faults queued on the
    // old one go with it, so each case of a loop starts without leftovers.
    emulator = std::make_unique<test::EmulatorProcess>(
        std::vector<std::string>{"--device-interval", std::to_string(interval)});
  }

  APIClient api() const { return APIClient(emulator->url(), std::nullopt, HttpSession::shared(), ClientVersion("1", "1")); }

  Me run() {
    return DeviceLogin(api(), tokens, clock.timing()).run("Test computer", [&](const DeviceStart& start) {
      shown.push_back(start);
    });
  }

  // Queues `count` scripted answers to the token poll. Several calls add up in order, and once
  // they are used up the emulator answers the poll itself.
  void claims(const std::string& body, int count = 1, int status = 200) {
    emulator->fault({{"route", "device/token"}, {"status", status}, {"body", body}, {"count", count}});
  }

  // Each call runs a whole login, so faults have to be queued beforehand.
  SyncError failure() {
    return test::syncErrorOf([&] { run(); });
  }
};

TEST_F(DeviceLoginTest, ApprovedLoginSavesTheTokenBeforeAskingWhoIsSignedIn) {
  startEmulator(5);
  // Approve on the page as soon as the codes are shown.
  DeviceLogin login(api(), tokens, clock.timing());
  const Me me = login.run("Test computer", [&](const DeviceStart& start) {
    shown.push_back(start);
    // Approving inside the callback happens before the first wait, so the first poll already finds
    // the approval and exactly one wait of 5 is recorded.
    emulator->decide(start.userCode, true);
  });
  EXPECT_EQ(me.user.id, "user-1");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(clock.waits, std::vector<double>{5}) << "the first poll waits the interval";
  EXPECT_TRUE(tokens->token(emulator->url()).has_value());
  EXPECT_EQ(emulator->requests()["me"], 1);
}

TEST_F(DeviceLoginTest, SavingIsToldAroundTheSaveOnly) {
  startEmulator(5);
  // What each report saw: the saving state, whether the token was stored, whether "me" was asked.
  std::vector<std::tuple<bool, bool, int>> told;
  DeviceLogin login(api(), tokens, clock.timing());
  login.run(
      "Test computer", [&](const DeviceStart& start) { emulator->decide(start.userCode, true); }, {},
      [&](bool saving) {
        // Each report takes a snapshot when it is called: {true, false, 0} is before the token is
        // stored, {false, true, 0} after it is stored but before "me" is requested. Together they
        // fix the order: save, then ask.
        told.emplace_back(saving, tokens->token(emulator->url()).has_value(), emulator->requests().value("me", 0));
      });
  EXPECT_EQ(told, (std::vector<std::tuple<bool, bool, int>>{{true, false, 0}, {false, true, 0}}));

  told.clear();
  claims(R"({"status":"denied"})");
  EXPECT_THROW(login.run("Test computer", [](const DeviceStart&) {}, {}, [&](bool saving) {
    // The token of the first run is still in the store, so it is not looked up here; the values
    // are placeholders and only the number of reports matters.
    told.emplace_back(saving, false, 0);
  }), SyncError);
  EXPECT_TRUE(told.empty()) << "a refused approval saves nothing";
}

// A wait comes before each poll, so there is one more wait than scripted answers. Intervals 0 and
// 1 are raised to 2. Each slow_down adds 2 seconds for good: 5, then 7, then 9, and the pending
// after that keeps 9 for the poll that is approved.
TEST_F(DeviceLoginTest, WaitsGrowWithSlowDownAndHaveAFloor) {
  const struct {
    int interval;
    std::vector<std::string> answers;
    std::vector<double> waits;
  } cases[] = {
      {0, {"pending", "pending"}, {2, 2, 2}},
      {1, {"pending"}, {2, 2}},
      {5, {"slow_down", "slow_down", "pending"}, {5, 7, 9, 9}},
  };
  for (const auto& c : cases) {
    startEmulator(c.interval);
    // Assigned in place, which clears the waits and sets the time back to 1000 for the next case.
    clock = FakeClock();
    for (const auto& status : c.answers) claims(json{{"status", status}}.dump());
    // The scripted answers come first; then the real claim, approved on the page.
    DeviceLogin(api(), tokens, clock.timing()).run("Test computer", [&](const DeviceStart& start) {
      emulator->decide(start.userCode, true);
    });
    EXPECT_EQ(clock.waits, c.waits) << "interval " << c.interval;
    EXPECT_TRUE(tokens->token(emulator->url()));
  }
}

// Each of these answers ends the login at the first poll. The status is compared exactly, so
// "Approved" with a capital is unexpected even though a token comes with it. The last two give a
// transient error yet still stop the polling, unlike the 503 in the next test.
TEST_F(DeviceLoginTest, EndingsOfTheLogin) {
  const struct {
    std::string body;
    int status;
    SyncError expected;
  } cases[] = {
      {"gone", 404, SyncError::expired()},
      {"", 401, SyncError::signedOut()},
      {"nope", 403, SyncError::refused(403, "nope")},
      {R"({"status":"denied"})", 200, SyncError::denied()},
      {R"({"status":"approved"})", 200, SyncError::transient("approved without a token")},
      {R"({"status":"Approved","token":"t"})", 200, SyncError::transient("unexpected status Approved")},
  };
  for (const auto& c : cases) {
    startEmulator(5);
    clock = FakeClock();
    claims(c.body, 1, c.status);
    EXPECT_EQ(failure(), c.expected) << c.status << " " << c.body;
    EXPECT_EQ(clock.waits.size(), 1u) << "it ends at the first answer";
    EXPECT_FALSE(tokens->token(emulator->url()));
  }
}

TEST_F(DeviceLoginTest, PassingTroubleKeepsPollingUntilTheCodeExpires) {
  startEmulator(30);
  // Far more busy answers than the login can use, so the emulator's own answer is never reached.
  // With 30-second waits the fake clock goes from 1000 to 1900 in 30 steps, and a poll is still
  // made after the last of them.
  claims("busy", 1000, 503);
  EXPECT_EQ(failure(), SyncError::expired());
  EXPECT_EQ(clock.waits.size(), 30u) << "900 seconds of 30-second waits";
  EXPECT_EQ(emulator->requests()["device/token"], 30);
}

// However long the service asks the client to wait, the login ends when its
// code expires: the last poll goes out then.
TEST_F(DeviceLoginTest, AHugeIntervalEndsByTheExpiry) {
  const struct {
    std::string interval;
    std::vector<double> waits;
  } cases[] = {
      {"9223372036854775807", {900}},
      {"9223372036854775808", {900}},
      {"1e300", {900}},
      {"600", {600, 300}},
  };
  for (const auto& c : cases) {
    startEmulator(5);
    clock = FakeClock();
    emulator->fault({{"route", "device"},
                     {"status", 200},
                     {"body", R"({"deviceCode":"d","userCode":"U","verifyUrl":"http://127.0.0.1/","interval":)" +
                                  c.interval + "}"}});
    claims(R"({"status":"pending"})", 10);
    EXPECT_EQ(failure(), SyncError::expired()) << c.interval;
    EXPECT_EQ(clock.waits, c.waits) << c.interval;
    EXPECT_EQ(emulator->requests()["device/token"], static_cast<int>(c.waits.size())) << c.interval;
  }
}

TEST_F(DeviceLoginTest, FailedStartShowsNothing) {
  startEmulator(5);
  // The request for the codes fails, so the login ends before the callback has anything to show.
  emulator->fault({{"route", "device"}, {"status", 500}});
  EXPECT_EQ(failure(), SyncError::transient("HTTP 500"));
  EXPECT_TRUE(shown.empty());
}

// The page is opened in a browser or copied from a terminal: only an http or
// https address is shown, and nothing is polled for any other.
TEST_F(DeviceLoginTest, AnApprovalPageThatIsNoWebAddressIsRefusedBeforeItIsShown) {
  startEmulator(0);
  for (const std::string page : {"file:///etc/passwd", "javascript:alert(1)", "https://x.example/\x1b]52;c;aGk=\x07",
                                 "/device?code=1", "https://"}) {
    emulator->fault({{"route", "device"},
                     {"status", 200},
                     {"body", json{{"deviceCode", "d"}, {"userCode", "CODE"}, {"verifyUrl", page}, {"interval", 0}}.dump()}});
    const SyncError error = failure();
    EXPECT_EQ(error, SyncError::refusedHere("the service gave an unusable address for the approval page")) << page;
  }
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(emulator->requests().value("device/token", 0), 0);
}

TEST_F(DeviceLoginTest, FailedMeKeepsTheSavedToken) {
  startEmulator(5);
  claims(R"({"status":"approved","token":"tok-2"})");
  // The token is stored before "me" is asked, and the refusal that follows does not undo the save.
  EXPECT_EQ(failure(), SyncError::signedOut()) << "the service does not know that token";
  EXPECT_EQ(tokens->token(emulator->url()), "tok-2");
}

TEST_F(DeviceLoginTest, CancellingDuringAWaitEndsPromptlyWithoutAnotherPoll) {
  startEmulator(30);
  std::stop_source stop;
  DeviceLogin login(api(), tokens);  // real sleeps
  std::atomic<bool> shown{false};
  std::jthread canceller([&] {
    // The code is shown: the login now waits its 30 s before asking for the key.
    test::eventually([&] { return shown.load(); });
    stop.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(login.run("Test computer", [&](const DeviceStart&) { shown = true; }, stop.get_token()), Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_FALSE(emulator->requests().contains("device/token"));
}

TEST(DeviceStart, WebOriginKeepsSchemeHostAndWrittenPort) {
  // Path, query and fragment are dropped and a written port is kept. An address without a host,
  // such as a mailto one, has no origin.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"https://quorvel.app/device?code=ABCD#x", "https://quorvel.app"},
      {"http://127.0.0.1:8080/device", "http://127.0.0.1:8080"},
      {"not a url", std::nullopt},
      {"mailto:someone@example.com", std::nullopt},
  };
  for (const auto& [url, origin] : cases) {
    EXPECT_EQ((DeviceStart{"d", "u", url, 5}.webOrigin()), origin) << url;
  }
}

}  // namespace
}  // namespace quorvel
