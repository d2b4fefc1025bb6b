#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

#include "loop/PathMonitor.h"
#include "loop/SyncLoop.h"
#include "support/EmulatorProcess.h"
#include "support/Clock.h"
#include "support/Eventually.h"
#include "support/FakeNetwork.h"
#include "support/ForkedChild.h"
#include "support/FuseMount.h"
#include "support/Files.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::FakeNetwork;

class SyncLoopTest : public ::testing::Test {
 protected:
  test::EmulatorProcess emulator;
  test::TempDir dir;
  std::string a = dir / "a";
  std::string b = dir / "b";
  std::shared_ptr<StateStore> store = std::make_shared<StateStore>(dir / "state.sqlite");
  std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> lines;
  std::vector<std::optional<std::vector<std::string>>> passes;  // the folders each finished pass read
  std::vector<SyncReport> reports;                               // and what each counted
  std::vector<std::optional<NetworkHold>> holds;
  std::vector<std::string> sent;    // the files of the Sent events
  std::vector<double> retries;      // the waits the loop said it takes after each failed pass

  APIClient api{emulator.url(), emulator.signIn(), HttpSession::shared(), ClientVersion("1", "1")};
  // An engine whose passes are heard here, with `settleSeconds` as the scanner's settle time.
  SyncEngine makeEngine(double settleSeconds) {
    return SyncEngine{store, api, {.concurrency = 4, .retryWaits = {0.01, 0.01, 0.01}, .settleSeconds = settleSeconds},
                      nullptr, [this](const std::string& line) { record(line); }, hear()};
  }
  // The engine's events, kept: its finished passes and the files it sent.
  SyncEngine::EventFunction hear() {
    return [this](const SyncEvent& event) {
      std::lock_guard hold(mutex);
      if (const auto* done = std::get_if<SyncEvent::PassFinished>(&event.value)) {
        passes.push_back(done->report.scannedFolders);
        reports.push_back(done->report);
      } else if (const auto* one = std::get_if<SyncEvent::Sent>(&event.value)) {
        sent.push_back(one->path);
      }
      changed.notify_all();
    };
  }
  // The loop's word of the wait after a failed pass, kept.
  std::function<void(double)> hearRetries() {
    return [this](double seconds) {
      std::lock_guard hold(mutex);
      retries.push_back(seconds);
      changed.notify_all();
    };
  }
  SyncEngine engine = makeEngine(5);
  SyncLoop::Timing timing{100, 0.3, 0.02, 0.5, 1, 0.1};

  SyncLoopTest() {
    fs::create_directories(a);
    fs::create_directories(b);
    store->addFolder(a);
    store->addFolder(b);
  }

  void record(const std::string& line) {
    std::lock_guard hold(mutex);
    lines.push_back(line);
    changed.notify_all();
  }

  std::unique_ptr<SyncLoop> loop(bool allowRestricted = false) { return loopWith(engine, allowRestricted); }
  std::unique_ptr<SyncLoop> loopWith(SyncEngine& passing, bool allowRestricted = false) {
    return std::make_unique<SyncLoop>(
        passing, std::vector<std::string>{a, b}, timing, network, allowRestricted,
        [this](std::optional<NetworkHold> hold) {
          std::lock_guard guard(mutex);
          holds.push_back(hold);
          changed.notify_all();
        },
        [this](const std::string& line) { record(line); }, hearRetries());
  }

  // Waits until `done` holds (checked under the lock) or fails after a while.
  template <typename Condition>
  bool waitFor(Condition done, std::chrono::milliseconds limit = 8s) {
    // The condition runs with the mutex held, so it may read the records directly but must not
    // lock the mutex itself, which is not recursive.
    std::unique_lock hold(mutex);
    return changed.wait_for(hold, limit, [&] { return done(); });
  }

  // Takes no lock, because it is called inside waitFor() conditions, where the mutex is already
  // held.
  bool logged(const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  size_t countLines(const std::string& line) { return std::count(lines.begin(), lines.end(), line); }

  void photo(const std::string& path, unsigned seed) {
    test::writeSized(path, 100, seed);
    // The engine's settle time is 5 s; a file dated a minute ago is read in the first pass that
    // sees it.
    test::setAge(path, 60);
  }
};

TEST_F(SyncLoopTest, FirstPassIsFullThenABurstGivesOnePassOverTheChangedRootsSorted) {
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return passes.size() == 1; }));
  EXPECT_EQ(passes[0], (std::vector<std::string>{a, b})) << "a full pass reads every folder";

  photo(b + "/1.jpg", 1);
  std::this_thread::sleep_for(150ms);  // a burst spread within the quiet period (pacing, not a wait)
  photo(a + "/2.jpg", 2);
  photo(b + "/3.jpg", 3);
  ASSERT_TRUE(waitFor([&] { return passes.size() == 2; }));
  EXPECT_TRUE(waitFor([&] { return passes[1] == std::vector<std::string>{a, b} && reports[1].sent == 3; }));
  // A later change gets the next pass: any pass left of the burst would have come before it, over both roots.
  photo(b + "/4.jpg", 4);
  ASSERT_TRUE(waitFor([&] { return passes.size() >= 3 && reports.back().sent == 1; }));
  std::lock_guard hold(mutex);
  EXPECT_EQ(passes.size(), 3u) << "one pass for the whole burst";
  EXPECT_EQ(passes[2], std::vector<std::string>{b});
  EXPECT_TRUE(logged("pass: 3 files, 3 read; 3 sent (300 bytes), 0 already there"));
}

TEST_F(SyncLoopTest, ChangesInOneRootPassOnlyThatRoot) {
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return passes.size() == 1; }));
  // The change happens in a subfolder, but what is passed is the watched folder above it.
  photo(b + "/sub/1.jpg", 4);
  ASSERT_TRUE(waitFor([&] { return passes.size() == 2; }));
  EXPECT_EQ(passes[1], std::vector<std::string>{b});
}

TEST_F(SyncLoopTest, MeteredNetworkHoldsPassesBackUntilItClears) {
  network->set({true, false}, false);
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return !holds.empty(); }));
  photo(a + "/1.jpg", 1);
  // The first pass is due from the start: ticks that read the network held it back, past the photo's quiet period.
  const int looked = network->looks;
  const int ticksPastQuiet = static_cast<int>((timing.watcherLatency + timing.quietFor) / timing.tick) + 2;
  ASSERT_TRUE(test::eventually([&] { return network->looks >= looked + ticksPastQuiet; }));
  {
    std::lock_guard hold(mutex);
    EXPECT_TRUE(passes.empty());
    EXPECT_EQ(holds, (std::vector<std::optional<NetworkHold>>{NetworkHold::expensive}));
    EXPECT_EQ(countLines("paused: the network is expensive (metered)"), 1u);
  }
  network->set({false, false}, true);
  ASSERT_TRUE(waitFor([&] { return !reports.empty(); })) << "the gathered work is passed";
  EXPECT_TRUE(waitFor([&] { return reports[0].sent == 1; }));
  std::lock_guard hold(mutex);
  EXPECT_EQ(holds.back(), std::nullopt);
  EXPECT_TRUE(logged("network is fine again"));
}

TEST_F(SyncLoopTest, ConstrainedWinsOverExpensive) {
  EXPECT_EQ((NetworkConditions{true, true}.hold()), NetworkHold::constrained);
  network->set({true, true}, false);
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return logged("paused: the network is constrained (Low Data Mode)"); }));
}

TEST_F(SyncLoopTest, ARunningPassStoppedByTheNetworkIsFollowedByAFullPass) {
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return passes.size() == 1; }));
  emulator.fault({{"route", "storage"}, {"delayMs", 2000}});
  photo(a + "/1.jpg", 1);
  // Wait until the upload is under way, then the network turns metered.
  ASSERT_TRUE(test::eventually([&] { return emulator.requests().value("storage", 0) > 0; }));
  network->set({true, false}, true);
  ASSERT_TRUE(waitFor([&] { return !holds.empty(); })) << "the loop holds after the stopped pass";
  EXPECT_TRUE(waitFor([&] { return logged("network is expensive (metered): stopping the pass"); }));
  network->set({false, false}, true);
  ASSERT_TRUE(waitFor([&] { return passes.size() == 2; }));
  std::lock_guard hold(mutex);
  EXPECT_EQ(passes[1], (std::vector<std::string>{a, b})) << "the pass after a network stop reads everything";
}

TEST_F(SyncLoopTest, UnreachableLibraryWaitsForTheNetworkThenPassesEverything) {
  photo(a + "/1.jpg", 1);
  emulator.fault({{"route", "prepare"}, {"status", 503}, {"count", 4}});
  auto syncLoop = loop(true);
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return !retries.empty(); }));
  EXPECT_TRUE(waitFor([&] {
    return logged("! pass stopped, library unreachable (HTTP 503); tried again soon, and when the network changes");
  }));
  network->set({false, false}, true);
  ASSERT_TRUE(waitFor([&] { return passes.size() == 1; }));
  std::lock_guard hold(mutex);
  EXPECT_EQ(passes[0], (std::vector<std::string>{a, b}));
}

TEST_F(SyncLoopTest, SettlingFilesAreLookedAtAgainAndRescansFollowFullPasses) {
  SyncEngine settling = makeEngine(0.3);
  timing.rescanEvery = 1.5;
  test::writeSized(a + "/fresh.jpg", 100, 1);  // just written: still settling at the first pass
  auto syncLoop = loopWith(settling);
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return passes.size() >= 2; }));
  EXPECT_EQ(passes[1], (std::vector<std::string>{a, b})) << "the roots of the full pass, looked at again";
  ASSERT_TRUE(waitFor([&] { return logged("pass: 1 file, 1 read; 1 sent (100 bytes), 0 already there"); }));
  const size_t before = passes.size();
  ASSERT_TRUE(waitFor([&] { return passes.size() > before; }, 4s)) << "a rescan comes without any change";
}

// After a short outage on a stable network the loop tries again by itself,
// waiting longer each time, long before the next rescan.
TEST_F(SyncLoopTest, AfterAnOutageTheLoopTriesAgainWithGrowingWaits) {
  timing.retryWaits = {0.2, 0.4};
  photo(a + "/1.jpg", 1);
  emulator.fault({{"route", "me"}, {"status", 503}, {"count", 3}});
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return passes.size() == 1; })) << "the library is reached without a network change";
  // Waits of 0.2 and 0.4 s are both printed as 0 s. Three failed answers give three such lines, so
  // each of them ended its own attempt and was not retried inside the pass.
  EXPECT_EQ(countLines("trying again in 0 s"), 3u) << testing::PrintToString(lines);
  EXPECT_EQ(emulator.media().size(), 1u);
}

// A busy service's Retry-After, longer than the waits within a pass, ends the
// pass at once; the loop then waits what the service asked, within its bounds.
TEST_F(SyncLoopTest, RetryAfterSetsTheWaitBeforeTryingAgain) {
  timing.retryWaits = {0.2, 0.4};
  // Beyond the 8 s that waitFor() allows, so a pass that comes in time cannot be owed to a rescan.
  timing.rescanEvery = 30;
  photo(a + "/1.jpg", 1);
  // One second is longer than the engine's waits of 0.01 s and also longer than the loop's own 0.4
  // s, so the line "in 1 s" can only come from the header.
  emulator.fault({{"route", "prepare"}, {"status", 503}, {"count", 1}, {"headers", {{"Retry-After", "1"}}}});
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return passes.size() == 1; }));
  EXPECT_EQ(countLines("trying again in 1 s"), 1u) << testing::PrintToString(lines);
  // One request got the 503 and one succeeded in the next pass.
  EXPECT_EQ(emulator.requests().value("prepare", 0), 2) << "not retried within the pass";
  EXPECT_EQ(emulator.media().size(), 1u);
}

// Uploads cut off by an outage fail and get a back-off in the state; the
// loop sends them when that back-off ends, long before the rescan, in a pass
// that reads no folder.
TEST_F(SyncLoopTest, UploadsCutByAnOutageAreSentWhenTheirBackOffEnds) {
  timing.rescanEvery = 600;
  timing.retryWaits = {0.5, 1};
  // Back-offs judged 59 s ahead: a content's first one (a minute) ends a second after it failed.
  engine.setDueClock([] { return nowSeconds() + 59; });
  for (unsigned i = 0; i < 6; ++i) photo(a + "/" + std::to_string(i) + ".jpg", i + 1);
  // Every try of the six uploads fails (the engine makes four each), then storage is back.
  emulator.fault({{"route", "storage"}, {"status", 500}, {"count", 24}});
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return !reports.empty(); })) << testing::PrintToString(lines);
  EXPECT_TRUE(waitFor([&] {
    return reports[0].failed == 6 &&
           logged("pass: 6 files, 6 read; 0 sent (0 bytes), 0 already there, 6 failed, retried later");
  }));
  const auto back = std::chrono::steady_clock::now();
  // Each content is due a minute after its own failure: they may come back in more than one pass.
  // The last "sent" line comes before its pass ends: wait for that pass too.
  ASSERT_TRUE(waitFor([&] { return sent.size() == 6 && passes.size() >= 2; }, 5s)) << testing::PrintToString(lines);
  EXPECT_LT(std::chrono::steady_clock::now() - back, 3s);
  std::lock_guard hold(mutex);
  ASSERT_GE(passes.size(), 2u);
  for (size_t i = 1; i < passes.size(); ++i) {
    EXPECT_EQ(passes[i], std::vector<std::string>{}) << "the folders were read by the first pass";
  }
  int stored = 0;
  for (const auto& media : emulator.media()) stored += media["state"] == "stored" ? 1 : 0;
  EXPECT_EQ(stored, 6);
}

// A watched folder deleted and made again (a card taken out and put back)
// is watched again: a photo that arrives after its return is sent without
// waiting for the rescan.
TEST_F(SyncLoopTest, AWatchedFolderDeletedAndMadeAgainIsWatchedAgain) {
  timing.rescanEvery = 600;
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return passes.size() == 1; }));

  fs::remove_all(a);
  ASSERT_TRUE(waitFor([&] { return reports.back().missingFolders == std::vector<std::string>{a}; }))
      << testing::PrintToString(lines);
  EXPECT_TRUE(waitFor([&] { return logged("! " + a + ": not reachable, skipped"); }));
  fs::create_directory(a);
  photo(a + "/back.jpg", 7);
  const auto stored = [&] {
    const nlohmann::json media = emulator.media();
    return std::count_if(media.begin(), media.end(), [](const auto& one) { return one["state"] == "stored"; });
  };
  EXPECT_TRUE(test::eventually([&] { return stored() == 1; }, 10s)) << testing::PrintToString(lines);
}

// A local state that refuses every write (a full disk; here another
// connection holding the write lock) is tried again on the back-off, with one
// line when it starts failing and one when it works again.
TEST_F(SyncLoopTest, AFailingStateIsTriedAgainOnTheBackOffAndItsRecoveryLogged) {
  timing.rescanEvery = 600;
  timing.retryWaits = {0.2, 0.4};
  StateStoreOptions options;
  options.busyTimeoutMs = 20;
  auto impatient = std::make_shared<StateStore>(dir / "state.sqlite", StateStore::builtInMigrations(), options);
  SyncEngine stuck(impatient, api, {.concurrency = 4, .retryWaits = {0.01}}, nullptr,
                   [this](const std::string& line) { record(line); }, {});
  photo(a + "/1.jpg", 1);
  test::SqliteFile other(dir / "state.sqlite");
  other.exec("BEGIN IMMEDIATE");
  SyncLoop syncLoop(stuck, {a, b}, timing, network, false, {}, [this](const std::string& line) { record(line); },
                    hearRetries());
  std::jthread running([&](std::stop_token stop) { syncLoop.run(stop); });

  const std::string failing =
      "!! pass failed: local state: database is locked; tried again in 0 s, then less often until it works";
  ASSERT_TRUE(waitFor([&] { return !retries.empty(); })) << testing::PrintToString(lines);
  const int before = emulator.requests().value("me", 0);
  // Well before the rescan (600 s): only the back-off brings these.
  EXPECT_TRUE(test::eventually([&] { return emulator.requests().value("me", 0) - before >= 3; }))
      << "tried again on the back-off, not at the rescan";
  EXPECT_TRUE(waitFor([&] { return logged(failing); }));
  other.exec("COMMIT");

  ASSERT_TRUE(waitFor([&] { return logged("the local state works again"); }, 3s)) << testing::PrintToString(lines);
  std::lock_guard hold(mutex);
  EXPECT_EQ(countLines(failing), 1u) << "one line for the whole outage";
  EXPECT_EQ(emulator.media().size(), 1u);
}

// The state's disk full (a small tmpfs, in a child with mounts of its own):
// the passes fail and are tried again on the back-off; once room is made the
// waiting photos are sent within the retry waits, none lost.
TEST_F(SyncLoopTest, AFullStateDiskFreedSendsTheWaitingPhotos) {
  for (unsigned i = 0; i < 3; ++i) photo(a + "/" + std::to_string(i) + ".jpg", i + 1);
  const std::string disk = dir / "disk";
  fs::create_directories(disk);
  constexpr int kNotAllowed = 77;
  const int failedStep = test::runInChild(
      [&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
          ::_exit(kNotAllowed);
        }
        auto small = std::make_shared<StateStore>(disk + "/state.sqlite");
        small->addFolder(a);
        const std::string filler = disk + "/filler";
        {
          std::ofstream fill(filler, std::ios::binary);
          const std::string block(4096, 'x');
          while (fill.write(block.data(), block.size())) fill.flush();
        }
        SyncEngine onSmallDisk(small, api, {.concurrency = 4, .retryWaits = {0.01}}, nullptr,
                               [this](const std::string& line) { record(line); }, {});
        timing.rescanEvery = 600;
        timing.retryWaits = {0.2, 0.4};
        SyncLoop syncLoop(onSmallDisk, {a}, timing, network, false, {}, [this](const std::string& line) { record(line); },
                          hearRetries());
        std::jthread running([&](std::stop_token stop) { syncLoop.run(stop); });
        const auto failing = [&] {
          return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("!! pass failed: local state:") && line.find("full") != std::string::npos;
          });
        };
        const auto fail = [&](int step) {
          for (const auto& line : lines) std::fprintf(stderr, "child: %s\n", line.c_str());
          ::_exit(step);
        };
        // Its line follows the word of the first wait; the second wait's comes after it.
        if (!waitFor([&] { return retries.size() >= 2; }) || !waitFor(failing)) fail(2);
        fs::remove(filler);
        if (!waitFor([&] { return logged("the local state works again"); })) fail(3);
        if (!test::eventually([&] { return emulator.media().size() == 3; }, 10s)) fail(4);
        ::_exit(0);
      },
      60s);
  if (failedStep == kNotAllowed) GTEST_SKIP() << "mounting is not allowed here";
  EXPECT_EQ(failedStep, 0) << "2: no full-disk failure, 3: no recovery, 4: photos missing in the library";
}

// A folder on a FUSE mount (as a network share is): a photo written behind
// the mount gives inotify nothing, and is sent on the poll of the share, long
// before the rescan.
TEST_F(SyncLoopTest, APhotoWrittenBehindAShareIsSentOnThePoll) {
  const std::string source = dir / "source";
  const std::string share = dir / "share";
  const int failedStep = test::withShare(
      source, share, dir / "bindfs.log",
      [&] {
        auto own = std::make_shared<StateStore>(dir / "share.sqlite");
        own->addFolder(share);
        SyncEngine onShare(own, api, {.concurrency = 4, .retryWaits = {0.01}}, nullptr, {}, hear());
        timing.rescanEvery = 100;
        timing.sharePollEvery = 0.3;
        SyncLoop syncLoop(onShare, {share}, timing, network, false, {}, [this](const std::string& line) { record(line); });
        std::jthread running([&](std::stop_token stop) { syncLoop.run(stop); });
        if (!waitFor([&] { return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
                       return line.find("looked at every 0.3 s") != std::string::npos;
                     }); })) {
          ::_exit(2);
        }
        if (!waitFor([&] { return !passes.empty(); })) ::_exit(2);
        // The poller learns the tree in its first look, which says nothing when it ends: a photo written
        // during it would be taken as known. Two poll intervals see it through.
        std::this_thread::sleep_for(2 * std::chrono::duration<double>(timing.sharePollEvery));
        photo(source + "/behind.jpg", 7);
        if (!test::eventually([&] { return emulator.media().size() == 1; }, 15s)) {
          for (const auto& line : lines) std::fprintf(stderr, "child: %s\n", line.c_str());
          ::_exit(3);
        }
        ::_exit(0);
      },
      60s);
  if (failedStep == test::kShareNotAllowed) GTEST_SKIP() << "no FUSE mount here (bindfs, /dev/fuse, or mounting not allowed)";
  EXPECT_EQ(failedStep, 0) << "2: the share was not polled, 3: the photo was not sent within 15 s";
}

TEST_F(SyncLoopTest, SignedOutEndsTheLoop) {
  // A copy, so that the token replaced below leaves the fixture's own client signed in.
  APIClient stranger = api;
  stranger.token = "revoked";
  SyncEngine outsider(store, stranger, {.concurrency = 4, .retryWaits = {0.01}}, nullptr, {}, {});
  SyncLoop syncLoop(outsider, {a}, timing, network, false, {}, {});
  try {
    // Runs on the test's own thread with an empty token, which can never ask for a stop, so the
    // call ends by an exception or not at all.
    syncLoop.run({});
    FAIL() << "the loop went on signed out";
  } catch (const SyncError& error) {
    EXPECT_EQ(error, SyncError::signedOut());
  }
  // The network watch is ended on the way out by an error too, not just after a requested stop.
  EXPECT_TRUE(network->stopped);
}

TEST_F(SyncLoopTest, CancellingDuringAPassStopsEverythingQuietly) {
  photo(a + "/1.jpg", 1);
  emulator.fault({{"route", "storage"}, {"delayMs", 5000}});
  auto syncLoop = loop();
  std::stop_source stop;
  std::atomic<bool> returned{false};
  std::jthread running([&] {
    syncLoop->run(stop.get_token());
    returned = true;
  });
  ASSERT_TRUE(test::eventually([&] { return emulator.requests().value("storage", 0) > 0; }));
  const auto start = std::chrono::steady_clock::now();
  stop.request_stop();
  running.join();
  EXPECT_TRUE(returned);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_TRUE(network->stopped);
}

TEST_F(SyncLoopTest, ANewPhotoDeepInALargeTreeIsSentWithoutReadingTheOtherFolders) {
  for (int i = 0; i < 300; ++i) photo(a + "/y" + std::to_string(i / 30) + "/d" + std::to_string(i) + "/p.jpg", i + 1);
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return passes.size() == 1; }));
  EXPECT_EQ(reports[0].sent, 300);
  EXPECT_GE(reports[0].scanned.foldersListed, 300 + 10 + 2);

  photo(a + "/y4/d123/new.jpg", 5000);
  ASSERT_TRUE(waitFor([&] { return passes.size() == 2; }));
  EXPECT_EQ(passes[1], (std::vector<std::string>{a}));
  EXPECT_EQ(reports[1].sent, 1);
  EXPECT_EQ(reports[1].scanned.foldersListed, 1) << "only the folder of the new photo";
}

TEST_F(SyncLoopTest, AStreamOfChangesGetsAPassWithinTheLongestQuiet) {
  timing.quietFor = 0.5;
  timing.longestQuiet = 1.2;
  auto syncLoop = loop();
  std::jthread running([&](std::stop_token stop) { syncLoop->run(stop); });
  ASSERT_TRUE(waitFor([&] { return passes.size() == 1; }));
  // A photo every 0.2 s never leaves the folders quiet for 0.5 s.
  std::atomic<bool> streaming{true};
  std::jthread stream([&] {
    for (unsigned i = 0; streaming; ++i) {
      photo(b + "/" + std::to_string(i) + ".jpg", 100 + i);
      std::this_thread::sleep_for(200ms);
    }
  });
  const bool passed = waitFor([&] { return passes.size() == 2; });
  streaming = false;
  stream.join();
  ASSERT_TRUE(passed);
  EXPECT_EQ(passes[1], (std::vector<std::string>{b}));
  EXPECT_GE(reports[1].sent, 1);
}

TEST(SyncLoopPending, TakeWaitsForTheQuietPeriodAndGathersTheChangesByRoot) {
  SyncLoop::Pending pending;
  EXPECT_FALSE(pending.take(0.2, 10));
  FolderChanges photos;
  photos.addListed("/a/2024");
  pending.addChanges({{"/z", FolderChanges::everything()}, {"/a", photos}});
  FolderChanges more;
  more.addTree("/a/trip");
  pending.addChanges({{"/a", more}});
  EXPECT_FALSE(pending.take(0.2, 10)) << "not quiet yet";
  std::this_thread::sleep_for(250ms);
  const auto take = pending.take(0.2, 10);
  ASSERT_TRUE(take);
  EXPECT_FALSE(take->full);
  FolderChanges both = photos;
  both.add(more);
  EXPECT_EQ(take->changes, (ChangedFolders{{"/a", both}, {"/z", FolderChanges::everything()}}));
  EXPECT_FALSE(pending.take(0.2, 10));
  pending.addChanges(wholeFolders({"/a"}));
  pending.requestFull();
  const auto full = pending.take(0.2, 10);
  ASSERT_TRUE(full) << "a full pass waits for no quiet period";
  EXPECT_TRUE(full->full);
}

TEST(PathState, NudgesOnlyOnChangesIntoAUsablePath) {
  PathState state;
  // A usable path with two interfaces and no restriction. The updates below are compared with the
  // one before them, so their order matters.
  const PathSnapshot online{true, {"eth0", "wlan0"}, {}};
  EXPECT_FALSE(state.update(online)) << "the first update is never a change";
  EXPECT_FALSE(state.update(PathSnapshot{true, {"wlan0", "eth0"}, {}})) << "same interfaces in another order";
  EXPECT_FALSE(state.update(PathSnapshot{false, {}, {}})) << "going offline";
  EXPECT_TRUE(state.update(online)) << "coming back";
  EXPECT_TRUE(state.update(PathSnapshot{true, {"eth0", "wlan0"}, {true, false}})) << "turning metered while online";
  EXPECT_EQ(state.conditions()->hold(), NetworkHold::expensive);
}

TEST(PathState, ConditionsWaitBrieflyForAFirstUpdate) {
  PathState state;
  const auto start = std::chrono::steady_clock::now();
  // With no update yet it looks 4 times, 0.05 s apart, about 200 ms, then goes on as if the
  // network were open. The bound of 180 ms leaves some slack for timers.
  EXPECT_EQ(state.awaitConditions({}, 4, 0.05), NetworkConditions::open());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 180ms);
  state.update(PathSnapshot{true, {}, {true, false}});
  EXPECT_EQ(state.awaitConditions({}, 4, 0.05), (NetworkConditions{true, false}));
  std::stop_source cancelled;
  cancelled.request_stop();
  PathState empty;
  const auto quick = std::chrono::steady_clock::now();
  EXPECT_EQ(empty.awaitConditions(cancelled.get_token()), NetworkConditions::open());
  EXPECT_LT(std::chrono::steady_clock::now() - quick, 100ms) << "a cancelled wait answers at once";
}

TEST(PathMonitor, StartsAndStopsOnTheRealNetwork) {
  PathMonitor monitor;
  monitor.start([] {});
  const NetworkConditions conditions = monitor.conditions({});
  EXPECT_FALSE(conditions.isConstrained) << "Linux has no low-data mode";
  monitor.stop();
  // Stopping a second time must do no harm.
  monitor.stop();
}

}  // namespace
}  // namespace quorvel
