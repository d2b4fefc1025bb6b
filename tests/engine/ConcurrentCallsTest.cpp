// Calls of one engine at once — a pass, a send of dropped files, a sync of
// some folders — against the emulator: each returns once what it asked for
// has ended, whichever call sent it, and nothing is sent twice.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "engine/SyncEngine.h"
#include "folders/MediaFiles.h"
#include "service/UploadThrottle.h"
#include "support/Eventually.h"
#include "support/CallEvents.h"
#include "support/Cancelled.h"
#include "support/EmulatorProcess.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = DroppedFile::Kind;
using test::eventually;

// A call on a thread of its own, with its events and a stop of its own; its
// report, or the exception it ended with, once it has returned.
class Running {
 public:
  using Work = std::function<SyncReport(std::stop_token, SyncEngine::EventFunction)>;
  // `returned` runs on the call's thread as soon as it returns.
  explicit Running(Work work, std::function<void()> returned = {})
      : thread_([this, work = std::move(work), returned = std::move(returned)] {
          try {
            report_ = work(stop_.get_token(), events.function());
          } catch (...) {
            failure_ = std::current_exception();
          }
          if (returned) returned();
        }) {}
  ~Running() {
    stop_.request_stop();
    if (thread_.joinable()) thread_.join();
  }

  void stop() { stop_.request_stop(); }
  SyncReport report() {
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    return *report_;
  }

  test::CallEvents events;

 private:
  std::stop_source stop_;
  std::optional<SyncReport> report_;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started once everything above exists
};

class ConcurrentCallsTest : public ::testing::Test {
 protected:
  test::EmulatorProcess emulator{};
  test::TempDir dir;
  std::string folder = dir / "photos";
  std::string other = dir / "more";
  std::shared_ptr<StateStore> store = std::make_shared<StateStore>(dir / "state/mac-app.sqlite");
  APIClient api{emulator.url(), emulator.signIn(), HttpSession::shared(), ClientVersion("1", "1")};
  std::mutex mutex;
  std::vector<std::string> lines;
  std::unique_ptr<SyncEngine> engine;
  test::CallEvents all;  // the engine's own function: every call's events

  ConcurrentCallsTest() {
    fs::create_directories(folder);
    fs::create_directories(other);
    store->addFolder(folder);
    store->addFolder(other);
    start(api);
  }

  void start(const APIClient& client) {
    engine = std::make_unique<SyncEngine>(store, client, SyncEngine::Parameters{.concurrency = 4, .retryWaits = {0.01}},
                                          nullptr,
                                          [this](const std::string& line) {
                                            std::lock_guard hold(mutex);
                                            lines.push_back(line);
                                          },
                                          all.function());
  }
  // Uploads from now on go at `bytesPerSecond`, all together.
  void limitUploads(int64_t bytesPerSecond) {
    APIClient slow = api;
    slow.uploadThrottle = std::make_shared<UploadThrottle>([=]() -> std::optional<int64_t> { return bytesPerSecond; });
    start(slow);
  }

  std::string photo(const std::string& in, const std::string& name, size_t size, unsigned seed, double age = 60) {
    const std::string path = in + "/" + name;
    test::writeSized(path, size, seed);
    test::setAge(path, age);
    return path;
  }

  Running::Work pass(std::optional<std::vector<std::string>> folders = std::nullopt) {
    return [this, folders](std::stop_token stop, SyncEngine::EventFunction events) {
      return engine->sync(folders ? std::optional<ChangedFolders>(wholeFolders(*folders)) : std::nullopt, stop,
                          events);
    };
  }
  Running::Work drop(std::vector<std::string> files) {
    return [this, files](std::stop_token stop, SyncEngine::EventFunction events) {
      return engine->sendFiles(files, stop, events);
    };
  }

  bool inLibrary(const std::string& path) {
    const std::string digest = MediaFiles::sha256(path);
    for (const auto& item : emulator.media()) {
      if (item["sha256"] == digest && item["state"] == "stored") return true;
    }
    return false;
  }
  int requests(const std::string& route) { return emulator.requests().value(route, 0); }
  void fault(const nlohmann::json& fault) { emulator.fault(fault); }
  bool logged(const std::string& line) {
    std::lock_guard hold(mutex);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// While the loop's pass uploads under a slow limit, a send of one of its
// files and a sync of one of its folders each return only once their files
// are in the library, counted as if they had sent them; the other folder's
// files are not the sync's.
TEST_F(ConcurrentCallsTest, ASendAndASyncDuringAPassReturnOnceTheirFilesAreInTheLibrary) {
  std::vector<std::string> mine;
  for (unsigned i = 0; i < 3; ++i) mine.push_back(photo(folder, "p" + std::to_string(i) + ".jpg", 20000, i + 1));
  const std::string elsewhere = photo(other, "o.jpg", 20000, 10);
  limitUploads(40000);  // about two seconds for the four

  Running looping(pass());
  ASSERT_TRUE(looping.events.toldToSend(4));
  bool dropInLibrary = false;
  bool syncInLibrary = false;
  Running sending(drop({mine[0]}), [&] { dropInLibrary = inLibrary(mine[0]); });
  Running syncing(pass(std::vector<std::string>{folder}), [&] {
    syncInLibrary = inLibrary(mine[0]) && inLibrary(mine[1]) && inLibrary(mine[2]);
  });

  const SyncReport sent = sending.report();
  EXPECT_TRUE(dropInLibrary) << "the send returned before its file was in the library";
  EXPECT_EQ(sent.sent, 1);
  EXPECT_EQ(sent.sentBytes, 20000);
  ASSERT_EQ(sent.dropped.size(), 1u);
  EXPECT_EQ(sent.dropped[0].kind, Kind::sent);
  EXPECT_EQ(sending.events.all<SyncEvent::Sent>().size(), 1u) << "its own progress hears the file sent";

  const SyncReport synced = syncing.report();
  EXPECT_TRUE(syncInLibrary) << "the sync returned before its files were in the library";
  EXPECT_EQ(synced.summary(), "3 sent (60.0 kB), 0 already there");
  EXPECT_EQ(synced.sentByDayElsewhere, synced.sentByDay) << "all of them sent by the pass";
  EXPECT_EQ(syncing.events.toSend(), 3);

  EXPECT_EQ(looping.report().sent, 4);
  EXPECT_TRUE(inLibrary(elsewhere));
  EXPECT_EQ(requests("storage"), 4) << "nothing is sent twice";
  EXPECT_EQ(requests("prepare"), 1) << "nor offered twice";
  EXPECT_EQ(all.all<SyncEvent::Sent>().size(), 4u) << "the engine's listeners hear each file sent once";
}

// A file the library refuses in the pass's hands is refused for the send
// and the sync that awaited it, and the other file is sent for both.
TEST_F(ConcurrentCallsTest, AFileTheLibraryRefusesIsRefusedForEveryCallThatAwaitedIt) {
  // The older is offered first: the pair, then it alone, are refused.
  const std::string bad = photo(folder, "bad.jpg", 3000, 1, 120);
  const std::string good = photo(folder, "good.jpg", 3000, 2);
  fault({{"route", "prepare"}, {"status", 400}, {"body", "not a photo we take"}, {"count", 2}});
  fault({{"route", "storage"}, {"delayMs", 1000}});

  Running looping(pass());
  ASSERT_TRUE(eventually([&] { return requests("storage") >= 1; }));
  Running sending(drop({bad}));
  Running syncing(pass(std::vector<std::string>{folder}));

  const SyncReport sent = sending.report();
  ASSERT_EQ(sent.dropped.size(), 1u);
  EXPECT_EQ(sent.dropped[0].kind, Kind::refused);
  EXPECT_NE(sent.dropped[0].detail.find("not a photo we take"), std::string::npos) << sent.dropped[0].detail;
  EXPECT_EQ(sent.refused, 1);
  const SyncReport synced = syncing.report();
  EXPECT_EQ(synced.summary(), "1 sent (3.0 kB), 0 already there, 1 refused");
  ASSERT_EQ(syncing.events.all<SyncEvent::Refused>().size(), 1u);
  EXPECT_EQ(syncing.events.all<SyncEvent::Refused>()[0].path, bad);
  EXPECT_EQ(looping.report().summary(), "1 sent (3.0 kB), 0 already there, 1 refused");

  EXPECT_EQ(requests("prepare"), 3) << "the pair and each file alone, by the pass only";
  EXPECT_EQ(store->contentState(MediaFiles::sha256(bad)), ContentState::refused);
  ASSERT_EQ(all.all<SyncEvent::Refused>().size(), 1u) << "told once";
  EXPECT_EQ(all.all<SyncEvent::Refused>()[0].path, bad);
}

// A pass stopped in the middle of an upload lets its file go: the send and
// the sync that awaited it send it themselves — once.
TEST_F(ConcurrentCallsTest, WhatAStoppedPassLetGoIsSentByTheCallsThatAwaitedIt) {
  const std::string held = photo(folder, "held.jpg", 3000, 1);
  fault({{"route", "storage"}, {"delayMs", 60000}});  // the pass's upload, until it stops

  Running looping(pass());
  ASSERT_TRUE(eventually([&] { return requests("storage") >= 1; }));
  Running sending(drop({held}));
  Running syncing(pass(std::vector<std::string>{folder}));
  ASSERT_TRUE(sending.events.toldToSend(1));
  ASSERT_TRUE(syncing.events.toldToSend(1));
  looping.stop();
  EXPECT_THROW(looping.report(), Cancelled);

  const SyncReport sent = sending.report();
  ASSERT_EQ(sent.dropped.size(), 1u);
  EXPECT_EQ(sent.dropped[0].kind, Kind::sent);
  EXPECT_EQ(syncing.report().sent, 1);
  EXPECT_TRUE(inLibrary(held));
  EXPECT_EQ(requests("storage"), 2) << "the stopped upload, and one more";
}

// A call that awaits another's upload stops as soon as it is asked to,
// while that upload is still held.
TEST_F(ConcurrentCallsTest, AWaitEndsWithCancelledWhenTheWaitingCallIsStopped) {
  const std::string held = photo(folder, "held.jpg", 3000, 1);
  fault({{"route", "storage"}, {"delayMs", 60000}});

  Running looping(pass());
  ASSERT_TRUE(eventually([&] { return requests("storage") >= 1; }));
  Running sending(drop({held}));
  ASSERT_TRUE(sending.events.toldToSend(1));
  sending.stop();
  EXPECT_THROW(sending.report(), Cancelled);
  EXPECT_FALSE(inLibrary(held));
  EXPECT_TRUE(store->file(held)) << "a watched folder's file stays the pass's";
  looping.stop();
  EXPECT_THROW(looping.report(), Cancelled);
}

// A send stopped while it uploads forgets what it recorded outside the
// watched folders and did not send: the next pass sends only the file of a
// watched folder. What went out stays recorded.
TEST_F(ConcurrentCallsTest, AStoppedSendLeavesALaterPassOnlyTheFilesOfWatchedFolders) {
  const std::string outside = photo(dir / "elsewhere", "outside.jpg", 3000, 1);
  const std::string inside = photo(folder, "inside.jpg", 3000, 2);
  const std::string sentBefore = photo(dir / "elsewhere", "before.jpg", 3000, 3);
  ASSERT_EQ(engine->sendFiles({sentBefore}).sent, 1);
  fault({{"route", "storage"}, {"delayMs", 60000}, {"count", 2}});

  Running sending(drop({outside, inside, sentBefore}));
  ASSERT_TRUE(eventually([&] { return requests("storage") >= 3; }));
  sending.stop();
  EXPECT_THROW(sending.report(), Cancelled);
  EXPECT_FALSE(store->file(outside));
  EXPECT_TRUE(store->file(inside));
  EXPECT_TRUE(store->file(sentBefore));
  EXPECT_EQ(store->contentState(MediaFiles::sha256(sentBefore)), ContentState::done);
  EXPECT_TRUE(logged("! send stopped: 1 file outside the watched folders not sent, forgotten"));

  const SyncReport next = engine->sync(std::nullopt);
  EXPECT_EQ(next.sent, 1);
  EXPECT_TRUE(inLibrary(inside));
  EXPECT_FALSE(inLibrary(outside));
}

}  // namespace
}  // namespace quorvel
