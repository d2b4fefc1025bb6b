#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "engine/SyncEngine.h"
#include "engine/UploadRecords.h"
#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "support/Eventually.h"
#include "support/Cancelled.h"
#include "support/Text.h"
#include "support/Clock.h"
#include "support/CallEvents.h"
#include "support/EmulatorProcess.h"
#include "support/Files.h"
#include "support/SqliteFile.h"
#include "support/SyncErrorOf.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// Counts the holds the engine takes and lets go.
class CountingKeeper : public ActivityKeeper {
 public:
  // Called from whichever thread runs a pass or a drop. The token's value plays no part in the
  // counting, since end() ignores it.
  ActivityToken begin(const std::string& reason) override {
    EXPECT_EQ(reason, "Sending photos to Quorvel");
    ++begun;
    ++active;
    return ActivityToken{7};
  }
  void end(const ActivityToken&) override { --active; }
  // Atomic because a pass and a drop can run on two threads at once.
  std::atomic<int> begun{0};
  // Back at 0 after a call means that its hold was released, also when the call ended by an
  // exception.
  std::atomic<int> active{0};
};

class SyncEngineTest : public ::testing::Test {
 protected:
  // Small limits make multipart uploads cheap to test: a file above 2500 bytes is sent in parts of
  // 1000, so 3500 bytes become four parts, the last of 500.
  test::EmulatorProcess emulator{{"--part-bytes", "1000", "--multipart-above", "2500"}};
  test::TempDir dir;
  std::string folder = dir / "photos";
  std::shared_ptr<StateStore> store = std::make_shared<StateStore>(dir / "state/mac-app.sqlite");
  std::shared_ptr<CountingKeeper> keeper = std::make_shared<CountingKeeper>();
  // Guards lines and events, which the engine's callbacks fill from its own threads while a test
  // may be reading them.
  std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<SyncEvent> events;
  APIClient api{emulator.url(), emulator.signIn(), HttpSession::shared(), ClientVersion("1", "1")};
  // Three short waits mean a first try and up to three retries, four requests in all. The fault
  // counts below are chosen around that: 3 failures are survived, 4 are not.
  SyncEngine engine{store, api, {.concurrency = 4, .retryWaits = {0.01, 0.02, 0.03}}, keeper,
                    [this](const std::string& line) {
                      std::lock_guard hold(mutex);
                      lines.push_back(line);
                    },
                    [this](const SyncEvent& event) {
                      std::lock_guard hold(mutex);
                      events.push_back(event);
                    }};

  SyncEngineTest() {
    fs::create_directories(folder);
    store->addFolder(folder);
  }

  // Size and seed determine the bytes, so equal pairs give identical content and a different seed
  // a different digest. The file is dated 60 seconds back; a test that wants to change the time
  // but not the bytes sets another age, such as 30.
  std::string photo(const std::string& name, size_t size = 100, unsigned seed = 1) {
    const std::string path = folder + "/" + name;
    test::writeSized(path, size, seed);
    test::setAge(path, 60);
    return path;
  }

  // No limit to particular folders; every folder the store watches takes part, apart from those
  // waiting for confirmation.
  SyncReport pass() { return engine.sync(std::nullopt); }

  // Records a file as a scan would have read it, without sending it; returns its digest.
  std::string recordAsRead(const std::string& path) {
    // Size and time are read the way the folder walk reads them. Values obtained otherwise could
    // differ slightly, and the next scan would take the file for a changed one.
    const auto values = FolderWalk::valuesOf(path);
    const std::string digest = MediaFiles::sha256(path);
    store->upsertFile(path, folder, *values->size, *values->modified, digest, nowSeconds());
    return digest;
  }

  // Compares whole lines, so the expected text has to be complete.
  bool logged(const std::string& line) {
    std::lock_guard hold(mutex);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Counts one kind of event since the start of the test or since the list was last cleared, over
  // all calls that report to this list.
  template <typename Case>
  int countEvents() {
    std::lock_guard hold(mutex);
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [](const SyncEvent& e) { return std::holds_alternative<Case>(e.value); }));
  }

  // How many events of the kind `Event` (Refused, Failed) name `path` with `reason`.
  template <typename Event>
  int told(const std::string& path, const std::string& reason) {
    std::lock_guard hold(mutex);
    int times = 0;
    for (const auto& event : events) {
      const auto* one = std::get_if<Event>(&event.value);
      times += one && one->path == path && one->reason == reason ? 1 : 0;
    }
    return times;
  }

  // A route that was not asked yet is missing from the emulator's answer and counts as 0, which
  // lets tests check for no request at all.
  int requests(const std::string& route) { return emulator.requests().value(route, 0); }

  // The bytes the Uploading events told: in all, before the first Sent, and the most at any moment.
  struct Told {
    int64_t uploaded = 0;
    int64_t beforeSent = 0;
    int64_t most = 0;
  };
  // The bytes the engine's events told as to send and not as sent or settled otherwise.
  int64_t unsettledBytes() {
    std::lock_guard hold(mutex);
    int64_t unsettled = 0;
    for (const auto& event : events) unsettled += event.bytes().toSend - event.bytes().sent;
    return unsettled;
  }

  Told toldBytes() {
    std::lock_guard hold(mutex);
    Told told;
    bool sent = false;
    for (const auto& event : events) {
      sent |= std::holds_alternative<SyncEvent::Sent>(event.value);
      if (const auto* uploading = std::get_if<SyncEvent::Uploading>(&event.value)) {
        told.uploaded += uploading->bytes;
        told.most = std::max(told.most, told.uploaded);
        if (!sent) told.beforeSent += uploading->bytes;
      }
    }
    return told;
  }

  std::string digestOf(const std::string& path) { return MediaFiles::sha256(path); }

  // Errors are listed by path, while the tests know the digest. The path is looked up again in the
  // store, so the error found belongs to the content the path has now.
  std::string lastError(const std::string& digest) {
    for (const auto& unsent : store->unsent(100)) {
      if (store->file(unsent.path) && store->file(unsent.path)->sha256 == digest) return unsent.error;
    }
    return "(none)";
  }

  void fault(const json& fault) { emulator.fault(fault); }

  // Runs a pass that sends `files`; returns how many uploads were stored when
  // the library got its `offers`th offer (none if the pass ended before).
  std::optional<int> storedWhenOffered(int offers, int files) {
    std::atomic<bool> passing{true};
    std::thread running([&] {
      EXPECT_EQ(pass().sent, files);
      passing = false;
    });
    std::optional<int> storedAtOffer;
    test::eventually([&] {
      if (requests("prepare") >= offers) {
        int stored = 0;
        for (const auto& item : emulator.media()) stored += item["state"] == "stored" ? 1 : 0;
        storedAtOffer = stored;
      }
      return !passing || storedAtOffer;
    });
    running.join();
    return storedAtOffer;
  }
};

// What is offered is content, not files. Three files with two distinct contents are hashed three
// times but sent twice, 100 + 200 = 300 bytes.
TEST_F(SyncEngineTest, IdenticalFilesAreOfferedOnceAndNeverAgain) {
  const std::string a = photo("a.jpg", 100, 1);
  photo("copy/a-again.jpg", 100, 1);
  photo("b.mov", 200, 2);
  const SyncReport first = pass();
  EXPECT_EQ(first.sent, 2);
  EXPECT_EQ(first.sentBytes, 300);
  EXPECT_EQ(first.scanned.hashed, 3);
  EXPECT_EQ(first.scannedFolders, std::vector<std::string>{folder});
  EXPECT_EQ(emulator.media().size(), 2u);
  EXPECT_EQ(store->contentState(digestOf(a)), ContentState::done);
  EXPECT_TRUE(logged("account demo@quorvel.test: starting from what the server says"));
  EXPECT_EQ(countEvents<SyncEvent::Sent>(), 2);
  // Photos are filed under the day of the file, not of the sending; these are dated 60 seconds
  // back.
  EXPECT_EQ(first.sentByDay.at(dayKey(nowSeconds() - 60)), 2);

  lines.clear();
  const SyncReport second = pass();
  EXPECT_EQ(second.sent + second.alreadyThere, 0);
  // The count covers both passes: one request for the first, none for the second, since the state
  // already says the contents are done.
  EXPECT_EQ(requests("prepare"), 1) << "nothing is offered twice";
  // Starting from the server's view happens when the state first meets an account; a second pass
  // under the same account keeps what it knows.
  EXPECT_FALSE(logged("account demo@quorvel.test: starting from what the server says"));
  EXPECT_EQ(keeper->active, 0);
  EXPECT_EQ(first.summary(), "2 sent (300 bytes), 0 already there");
}

TEST_F(SyncEngineTest, FileNamesThatAreNotUtf8AreSentWithAReadableName) {
  // The '-' and the '.' also end the hex escapes; a hex digit in their place would be read as part
  // of the escape.
  const std::string odd = photo("caf\xE9-\xFF.jpg", 100, 7);  // Latin-1 bytes, as old cameras write them
  EXPECT_EQ(pass().sent, 1);
  const auto media = emulator.media();
  ASSERT_EQ(media.size(), 1u);
  // Each of the two invalid bytes is replaced on its own, and the text around them stays. JSON has
  // to be valid Unicode, so the raw bytes cannot be sent.
  EXPECT_EQ(media[0]["name"], "caf\xEF\xBF\xBD-\xEF\xBF\xBD.jpg") << "invalid bytes become U+FFFD on the wire";
  EXPECT_EQ(store->file(odd)->sha256, digestOf(odd)) << "the state keeps the path as the bytes it is";
}

TEST_F(SyncEngineTest, WaitingFoldersAreListedNotRead) {
  const std::string waiting = dir / "card";
  test::writeSized(waiting + "/x.jpg", 10);
  test::setAge(waiting + "/x.jpg", 60);
  // Adding a folder together with a count makes it wait for confirmation; added without one, like
  // the fixture's folder, it is scanned at once.
  store->addFolder(waiting, FolderCount{900, 1, std::nullopt, std::nullopt, 0, false});
  const SyncReport report = pass();
  EXPECT_EQ(report.waitingFolders, std::vector<std::string>{waiting});
  EXPECT_EQ(report.scannedFolders, std::vector<std::string>{folder});
  // Not even a row for the file exists: a waiting folder is left unread, and not merely unsent.
  EXPECT_FALSE(store->file(waiting + "/x.jpg"));
}

// Both contents are offered by a state that knows nothing. The library answers that it has the one
// and that the other was deleted there; neither is uploaded, and the deleted one gets a state of
// its own so that passes leave it alone.
TEST_F(SyncEngineTest, DuplicateAndForgottenAnswersAreRecorded) {
  const std::string a = photo("a.jpg", 100, 1);
  const std::string b = photo("b.jpg", 100, 2);
  pass();
  // Makes the library treat b.jpg as deleted by its owner, which differs from never having seen
  // it.
  emulator.forget(digestOf(b));
  // A fresh state: everything is offered again and sorted out by the library's answers.
  auto fresh = std::make_shared<StateStore>(dir / "fresh.sqlite");
  fresh->addFolder(folder);
  SyncEngine again(fresh, api, {.concurrency = 4, .retryWaits = {0.01}}, keeper,
                   [this](const std::string& line) { lines.push_back(line); },
                   [this](const SyncEvent& event) { events.push_back(event); });
  const SyncReport report = again.sync(std::nullopt);
  EXPECT_EQ(report.alreadyThere, 1);
  EXPECT_EQ(report.deletedThere, 1);
  EXPECT_EQ(fresh->contentState(digestOf(a)), ContentState::done);
  EXPECT_EQ(fresh->contentState(digestOf(b)), ContentState::deletedThere);
  EXPECT_TRUE(logged("1 already in the library, 1 deleted there, 0 to send"));
  EXPECT_EQ(report.summary(), "0 sent (0 bytes), 1 already there, 1 deleted from the library, left alone");
}

// More answers than one commit takes are written beside the offers, and
// every one of them is in the state when the pass ends.
TEST_F(SyncEngineTest, AnswersBeyondOneCommitAreAllWrittenByTheEndOfThePass) {
  const int files = static_cast<int>(BatchSender::answersPerCommit) + 30;
  json held = json::array();
  for (int i = 0; i < files; ++i) {
    const std::string path = photo("p" + std::to_string(i) + ".jpg", 16, static_cast<unsigned>(i));
    held.push_back({{"sha256", digestOf(path)}, {"bytes", 16}, {"name", "p.jpg"}});
  }
  ASSERT_EQ(emulator.request("POST", "/admin/media", held.dump()).first, 200);
  const SyncReport report = pass();
  EXPECT_EQ(report.alreadyThere, files);
  EXPECT_TRUE(store->candidates(nowSeconds()).empty());
  EXPECT_EQ(store->contentState(digestOf(folder + "/p0.jpg")), ContentState::done);
}

// The answers that need no upload are written together, later than they
// come: a pass stopped after the first batch keeps that batch's answers.
TEST_F(SyncEngineTest, AnswersHadBeforeAPassStopsAreKept) {
  // Five more than one batch, so the stop after the first batch leaves a remainder that can be
  // counted.
  const int files = static_cast<int>(BatchSender::batchFiles) + 5;
  for (int i = 0; i < files; ++i) photo("p" + std::to_string(i) + ".jpg", 60, static_cast<unsigned>(i));
  // This pass puts the contents into the library. The fresh state below then gets "already there"
  // for each of them, the kind of answer that is written late.
  pass();
  auto fresh = std::make_shared<StateStore>(dir / "fresh.sqlite");
  fresh->addFolder(folder);
  SyncEngine again(fresh, api, {.concurrency = 4, .retryWaits = {0.01}}, keeper, {}, {});
  std::stop_source stop;
  // Checked arrives once the answers of a batch are in, so stopping at the first one falls between
  // receiving them and the next batch.
  const auto stopAfterTheFirstAnswers = [&](const SyncEvent& event) {
    if (std::holds_alternative<SyncEvent::Checked>(event.value)) stop.request_stop();
  };
  EXPECT_THROW(again.sync(std::nullopt, stop.get_token(), stopAfterTheFirstAnswers), Cancelled);
  int done = 0;
  for (int i = 0; i < files; ++i) {
    done += fresh->contentState(digestOf(folder + "/p" + std::to_string(i) + ".jpg")) == ContentState::done;
  }
  EXPECT_EQ(done, static_cast<int>(BatchSender::batchFiles)) << "the first batch's answers, and no other";
  // The five files of the second batch were not asked about and stay candidates for the next pass.
  EXPECT_EQ(fresh->candidates(nowSeconds()).size(), 5u) << "the rest stays due";
}

// A 400 for a batch does not say which file is at fault, so its files are offered one at a time.
// The fault hits twice, on the batch and on the first single file; the other four pass, giving 1 +
// 5 = 6 requests.
TEST_F(SyncEngineTest, RefusedBatchIsSplitIntoSingleFiles) {
  for (int i = 0; i < 5; ++i) photo("p" + std::to_string(i) + ".jpg", 50, static_cast<unsigned>(i));
  fault({{"route", "prepare"}, {"status", 400}, {"body", "one of them is bad"}, {"count", 2}});
  const SyncReport report = pass();
  EXPECT_EQ(requests("prepare"), 6) << "the batch, then each file alone";
  EXPECT_EQ(report.sent, 4);
  EXPECT_EQ(report.refused, 1) << "something else went through: the refusal stands";
  EXPECT_EQ(report.failed, 0);
}

TEST_F(SyncEngineTest, TwentyRefusalsWithNothingThroughStopTheOffersAndStayFailed) {
  for (int i = 0; i < 25; ++i) photo("p" + std::to_string(100 + i) + ".jpg", 50, static_cast<unsigned>(i));
  fault({{"route", "prepare"}, {"status", 413}, {"body", "no"}, {"count", 100}});
  const SyncReport report = pass();
  EXPECT_EQ(requests("prepare"), 21) << "the batch and 20 single files";
  EXPECT_EQ(report.failed, 20);
  EXPECT_EQ(report.refused, 0);
  EXPECT_TRUE(logged("! 20 files refused and nothing else went through: kept as failed, asked again later"));
  EXPECT_EQ(store->counts().byState.at(ContentState::failed), 20);
}

TEST_F(SyncEngineTest, PassingPrepareFailuresAreRetriedThenEndThePass) {
  photo("a.jpg");
  fault({{"route", "prepare"}, {"status", 503}, {"count", 2}});
  EXPECT_EQ(pass().sent, 1);

  photo("b.jpg", 100, 9);
  fault({{"route", "prepare"}, {"status", 503}, {"count", 4}});
  try {
    pass();
    FAIL() << "the pass went on without the library";
  } catch (const SyncError& error) {
    EXPECT_EQ(error, SyncError::transient("HTTP 503"));
  }
  EXPECT_TRUE(logged("! library unreachable: temporary failure: HTTP 503; pass stopped"));
  EXPECT_EQ(countEvents<SyncEvent::PassFailed>(), 1);
  EXPECT_EQ(unsettledBytes(), 0) << "what the failed pass did not send is told left unsent";
  EXPECT_EQ(keeper->active, 0);
}

TEST_F(SyncEngineTest, StorageFailuresAreRetriedThenRecorded) {
  const std::string a = photo("a.jpg", 100, 1);
  fault({{"route", "storage"}, {"status", 500}, {"count", 3}});
  EXPECT_EQ(pass().sent, 1);

  const std::string b = photo("b.jpg", 100, 2);
  fault({{"route", "storage"}, {"status", 500}, {"count", 4}});
  const SyncReport report = pass();
  EXPECT_EQ(report.failed, 1);
  EXPECT_EQ(lastError(digestOf(b)), "temporary failure: storage HTTP 500");
  EXPECT_TRUE(logged("! " + b + ": temporary failure: storage HTTP 500, retried later"));
}

// A file the library refuses, and one whose upload fails, are each told once
// with the reason, from a pass and from a drop alike.
TEST_F(SyncEngineTest, ARefusedAndAFailedFileAreEachToldOnceWithTheReason) {
  unsigned seed = 200;
  for (const bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "a drop" : "a pass");
    const std::string where = drop ? std::string(dir / "elsewhere") : folder;
    const auto make = [&](const std::string& name) {
      test::writeSized(where + "/" + name, 100, ++seed);
      test::setAge(where + "/" + name, 60);
      return where + "/" + name;
    };
    const auto run = [&](const std::vector<std::string>& files) {
      {
        std::lock_guard hold(mutex);
        events.clear();
      }
      if (drop) engine.sendFiles(files);
      else pass();
    };

    // The first offered alone is refused: a pass offers the oldest first, a drop the least digest.
    std::string refused = make("r" + std::to_string(seed) + ".jpg");
    std::string sent = make("s" + std::to_string(seed) + ".jpg");
    if (digestOf(sent) < digestOf(refused)) std::swap(refused, sent);
    test::setAge(refused, 120);
    fault({{"route", "prepare"}, {"status", 400}, {"body", "no"}, {"count", 2}});
    run({refused, sent});
    EXPECT_EQ(told<SyncEvent::Refused>(refused, "refused (400): no"), 1);
    EXPECT_EQ(countEvents<SyncEvent::Refused>() + countEvents<SyncEvent::Failed>(), 1);

    const std::string failed = make("f" + std::to_string(seed) + ".jpg");
    fault({{"route", "storage"}, {"status", 500}, {"count", 4}});
    run({failed});
    EXPECT_EQ(told<SyncEvent::Failed>(failed, "temporary failure: storage HTTP 500"), 1);
    EXPECT_EQ(countEvents<SyncEvent::Refused>() + countEvents<SyncEvent::Failed>(), 1);
  }
}

// The loop wakes for a failed content when its back-off ends: the pass says
// when that is, and a content due by then is offered again.
TEST_F(SyncEngineTest, APassSaysWhenItsFailedContentIsDueAgain) {
  photo("a.jpg", 100, 1);
  EXPECT_EQ(pass().nextRetryIn, std::nullopt) << "nothing waits on a back-off";

  const std::string b = photo("b.jpg", 100, 2);
  fault({{"route", "storage"}, {"status", 500}, {"count", 4}});
  const SyncReport failed = pass();
  ASSERT_EQ(failed.failed, 1);
  ASSERT_TRUE(failed.nextRetryIn);
  // The time left shrinks between recording the failure and the end of the pass, so a range is
  // checked instead of exactly 60.
  EXPECT_GT(*failed.nextRetryIn, 50) << "a first failure waits a minute";
  EXPECT_LE(*failed.nextRetryIn, 60);

  // The content is not offered, but the pass still reports the wait that remains; the loop would
  // otherwise have nothing to wake up for.
  const SyncReport early = pass();
  EXPECT_EQ(early.sent, 0) << "not offered before its time";
  ASSERT_TRUE(early.nextRetryIn) << "still waiting";
  EXPECT_LE(*early.nextRetryIn, *failed.nextRetryIn);

  // The minute has passed.
  engine.setDueClock([] { return nowSeconds() + 61; });
  const SyncReport due = pass();
  EXPECT_EQ(due.sent, 1);
  EXPECT_EQ(store->contentState(digestOf(b)), ContentState::done);
  EXPECT_EQ(due.nextRetryIn, std::nullopt);
}

// A 403 from storage can mean that the upload address is no longer good, so the engine asks
// prepare for a new one and tries once more. A second 403 counts as a real failure; without that
// limit the two requests could alternate forever.
TEST_F(SyncEngineTest, RefusedStorageURLIsReplacedOnce) {
  photo("a.jpg", 100, 1);
  const std::string denied = "<Error><Code>AccessDenied</Code></Error>";
  fault({{"route", "storage"}, {"status", 403}, {"body", denied}, {"count", 1}});
  EXPECT_EQ(pass().sent, 1);
  EXPECT_EQ(requests("prepare"), 2) << "one fresh URL";

  const std::string b = photo("b.jpg", 100, 2);
  // Two refusals, one for the address first given and one for its replacement.
  fault({{"route", "storage"}, {"status", 403}, {"body", denied}, {"count", 2}});
  EXPECT_EQ(pass().failed, 1);
  EXPECT_EQ(lastError(digestOf(b)), "storage refused the upload (403 AccessDenied)");
}

// The bytes reached storage, but the library did not accept the completion, so the content must
// not count as sent. The error keeps the name of the step and the server's own words.
TEST_F(SyncEngineTest, RefusedCompleteMarksTheBatchFailed) {
  const std::string a = photo("a.jpg");
  fault({{"route", "complete"}, {"status", 400}, {"body", "not now"}});
  const SyncReport report = pass();
  EXPECT_EQ(report.failed, 1);
  EXPECT_EQ(lastError(digestOf(a)), "complete: refused (400): not now");
}

TEST_F(SyncEngineTest, FileChangedDuringItsUploadIsNotCompleted) {
  const std::string a = photo("a.jpg", 100, 1);
  fault({{"route", "storage"}, {"delayMs", 600}});
  std::jthread toucher([&] {
    // While the upload's bytes are with the (slow) storage.
    if (test::eventually([&] { return requests("storage") > 0; })) test::setAge(a, 30);  // same bytes, new time
  });
  const SyncReport report = pass();
  EXPECT_EQ(report.failed, 1);
  EXPECT_EQ(requests("complete"), 0);
  EXPECT_TRUE(logged("! " + a + ": changed while it was being sent, not completed"));
}

// Edited between two of its parts (here as soon as the first is in): the
// upload ends there, the content is failed for a later pass and its saved
// parts are dropped, since they hold bytes of the older version.
TEST_F(SyncEngineTest, FileChangedBetweenTwoPartsEndsItsUploadAndDropsItsParts) {
  const std::string big = photo("big.mov", 3500, 5);
  SyncEngine touching{store, api, {.concurrency = 1, .retryWaits = {0.01}}, keeper,
                      [&](const std::string& line) {
                        if (line == "big.mov: part 1/4") test::setAge(big, 30);  // same bytes, a new time
                        std::lock_guard hold(mutex);
                        lines.push_back(line);
                      },
                      [](const SyncEvent&) {}};
  const SyncReport report = touching.sync(std::nullopt);
  EXPECT_EQ(report.failed, 1);
  EXPECT_EQ(requests("part"), 1);
  EXPECT_EQ(requests("complete"), 0);
  EXPECT_EQ(lastError(digestOf(big)), "changed while it was being sent");
  EXPECT_TRUE(logged("! " + big + ": changed while it was being sent, retried later"));
  EXPECT_EQ(test::SqliteFile(dir / "state/mac-app.sqlite").integer("SELECT count(*) FROM part"), 0);
}

// Another file renamed over the path while the parts are sent, or before the
// upload is completed: every part still comes from the file that was opened,
// and the completion looks at that file, so storage assembles the content
// that was offered, never a mix of the two; the replacement, when its time
// tells it apart, is a content of its own for a later pass.
TEST_F(SyncEngineTest, AFileReplacedDuringItsUploadIsSentWholeFromTheFileThatWasOpened) {
  // The three cases differ in when the file is replaced and in whether its time gives that away.
  // In the first one size and time are equal, so a check by path would notice nothing, and just
  // reading from the opened file keeps the content whole.
  const struct {
    std::string name;
    std::string replacedAfter;  // the log line on which the replacement lands
    bool keepsTime;             // the original's size and time: no look at the path can tell them apart
  } cases[] = {
      {"kept-time.mov", "part 1/4", true},
      {"new-time.mov", "part 1/4", false},
      {"before-completion.mov", "part 4/4", false},
  };
  // The counter goes up for each file written, originals and replacements alike, so no two of them
  // share their bytes.
  unsigned seed = 40;
  for (const auto& c : cases) {
    const std::string path = photo(c.name, 3500, ++seed);
    // Taken before the pass: this is the content that was offered, and the one that has to be
    // found in the library afterwards.
    const std::string offered = digestOf(path);
    const std::string replacement = dir / ("other-" + c.name);
    test::writeSized(replacement, 3500, ++seed);
    if (c.keepsTime) {
      fs::last_write_time(replacement, fs::last_write_time(path));
    } else {
      test::setAge(replacement, 30);
    }
    SyncEngine replacing{store, api, {.concurrency = 1, .retryWaits = {0.01}}, keeper,
                         [&](const std::string& line) {
                           // A rename swaps the name in one step. The file opened earlier keeps
                           // existing under its open handle, so the upload continues to read the
                           // old bytes.
                           if (line == c.name + ": " + c.replacedAfter) fs::rename(replacement, path);
                           std::lock_guard hold(mutex);
                           lines.push_back(line);
                         },
                         {}};
    const SyncReport report = replacing.sync(std::nullopt);
    // The rename takes the replacement away from its old place. If it were still there, the
    // awaited log line did not come and the rest of the case would prove nothing.
    ASSERT_FALSE(fs::exists(replacement)) << c.name << ": replaced during the pass";
    // The number sent is left out of the comparison, because the pass of a later case also picks
    // up a replacement left by an earlier one.
    EXPECT_EQ(report.failed, 0) << c.name << ": " << report.summary();
    EXPECT_TRUE(logged("sent " + c.name + " (3.5 kB)")) << c.name;
    EXPECT_EQ(store->contentState(offered), ContentState::done) << c.name;
    bool stored = false;
    // The state "stored" under the offered digest means that what was assembled is exactly that
    // content.
    for (const auto& item : emulator.media()) stored |= item["sha256"] == offered && item["state"] == "stored";
    EXPECT_TRUE(stored) << c.name << ": the bytes that were offered";
  }
}

// Another user of a shared folder gives a decoy the size and time of a
// private file elsewhere, then swaps a link to that file in for the decoy:
// once the walk has listed it, or once it is read and about to be uploaded.
// Neither the private file's digest nor its bytes reach the library.
TEST_F(SyncEngineTest, ALinkSwappedInForAFileNeverSendsWhatItLeadsTo) {
  const std::string secret = dir / "private/secret.jpg";
  test::writeSized(secret, 100, 2);
  const std::string secretDigest = digestOf(secret);
  const struct {
    std::string name;
    std::string swappedOn;  // the log line on which the link lands
    std::string logged;     // what becomes of the decoy
    std::string mark;       // the level the line is logged at
  } cases[] = {
      {"walked.jpg", folder + ": hashing 1 new or changed file", ": changed while being read, left for a later pass", ""},
      {"hashed.jpg", "1 file to check with the library", ": changed since it was read, retried later", "! "},
  };
  unsigned seed = 20;
  for (const auto& c : cases) {
    const std::string decoy = photo("inbox/" + c.name, 100, ++seed);
    fs::last_write_time(secret, fs::last_write_time(decoy));
    fs::create_symlink(secret, decoy + ".link");
    SyncEngine swapping{store, api, {.concurrency = 1, .retryWaits = {0.01}}, keeper,
                        [&](const std::string& line) {
                          if (line == c.swappedOn) fs::rename(decoy + ".link", decoy);
                          std::lock_guard hold(mutex);
                          lines.push_back(line);
                        },
                        {}};
    const SyncReport report = swapping.sync(std::nullopt);
    ASSERT_TRUE(fs::is_symlink(decoy)) << c.name << ": swapped during the pass";
    EXPECT_EQ(report.sent, 0) << c.name << ": " << report.summary();
    EXPECT_TRUE(logged(c.mark + decoy + c.logged)) << c.name << ": " << testing::PrintToString(lines);
    EXPECT_FALSE(store->contentState(secretDigest)) << c.name << ": the private file was read";
    EXPECT_EQ(requests("storage"), 0) << c.name << ": bytes were uploaded";
  }
}

// The bytes told as they go add up to what reached the library: a request
// sent again counts once, a file that failed not at all, and a file's Sent
// comes after all of its bytes. A later request held up a second lets the
// bytes be told while the upload is under way, before the end puts them right.
TEST_F(SyncEngineTest, BytesSentAreToldOnceWhateverWasRetried) {
  const json heldUp = {{"delayMs", 1000}, {"count", 1}};
  const struct {
    const char* name;
    size_t size;
    std::string route;
    std::vector<json> faults;  // on the route, in the order its requests meet them
    int requests;
    int64_t uploaded;
  } cases[] = {
      {"a part sent again", 5000, "part", {{{"status", 500}, {"count", 2}}, {{"count", 1}}, heldUp}, 7, 5000},
      {"a whole file sent again", 2000, "storage", {{{"status", 503}, {"count", 2}}}, 3, 2000},
      {"a file that failed past its retries", 2000, "storage", {{{"status", 500}, {"count", 4}}}, 4, 0},
  };
  unsigned seed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard hold(mutex);
      events.clear();
    }
    const int before = requests(c.route);
    photo(std::string(c.name) + ".jpg", c.size, ++seed);
    for (json one : c.faults) {
      one["route"] = c.route;
      fault(one);
    }
    const SyncReport report = pass();
    EXPECT_EQ(requests(c.route) - before, c.requests);
    const Told told = toldBytes();
    EXPECT_EQ(told.uploaded, c.uploaded);
    EXPECT_LE(told.most, static_cast<int64_t>(c.size)) << "never more told than the file holds";
    if (c.uploaded > 0) {
      EXPECT_EQ(report.sent, 1);
      EXPECT_EQ(told.beforeSent, c.uploaded);
    } else {
      EXPECT_EQ(report.failed, 1);
      std::lock_guard hold(mutex);
      const auto failed = std::find_if(events.begin(), events.end(), [](const SyncEvent& event) {
        return std::holds_alternative<SyncEvent::Failed>(event.value);
      });
      ASSERT_NE(failed, events.end());
      EXPECT_EQ(std::get<SyncEvent::Failed>(failed->value).bytes, static_cast<int64_t>(c.size))
          << "its size is no longer to send";
    }
  }
}

TEST_F(SyncEngineTest, InterruptedMultipartUploadSendsOnlyTheMissingParts) {
  const std::string big = photo("big.mov", 3500, 5);
  // Parts 1 and 2 go through (a fault without a status answers normally);
  // part 3 fails four times, past the three retries.
  fault({{"route", "part"}, {"status", 0}, {"count", 2}});
  fault({{"route", "part"}, {"status", 503}, {"count", 4}});
  SyncReport report = pass();
  EXPECT_EQ(report.failed, 1);
  EXPECT_EQ(requests("part"), 6);

  EXPECT_EQ(toldBytes().uploaded, 0) << "what the failed upload sent is taken back";

  // The back-off is long; make the content due at once, as the next offer would.
  store->setContent(digestOf(big), ContentState::pending);
  report = pass();
  EXPECT_EQ(report.sent, 1);
  EXPECT_TRUE(logged("big.mov: resuming, 2/4 parts already sent"));
  EXPECT_EQ(toldBytes().uploaded, 3500) << "the parts sent before count as sent";
  EXPECT_EQ(requests("part"), 8) << "only parts 3 and 4 are sent again";
  ASSERT_EQ(emulator.media().size(), 1u);
  EXPECT_EQ(emulator.media()[0]["state"], "stored");
  EXPECT_TRUE(store->parts(emulator.media()[0]["uploadId"].get<std::string>()).empty());
}

TEST_F(SyncEngineTest, CancellingDuringABatchRecordsNothingOfIt) {
  const std::string a = photo("a.jpg");
  fault({{"route", "storage"}, {"delayMs", 3000}});
  std::stop_source stop;
  std::jthread canceller([&] {
    test::eventually([&] { return requests("storage") > 0; });  // the batch under way
    stop.request_stop();
  });
  EXPECT_THROW(engine.sync(std::nullopt, stop.get_token()), Cancelled);
  EXPECT_EQ(store->contentState(digestOf(a)), ContentState::pending);
  EXPECT_EQ(store->candidates(nowSeconds()).size(), 1u) << "still due";
  EXPECT_EQ(countEvents<SyncEvent::PassFailed>(), 0);
  EXPECT_EQ(keeper->active, 0);
  EXPECT_EQ(countEvents<SyncEvent::Unsent>(), 1);
  EXPECT_EQ(unsettledBytes(), 0) << "the file's bytes are told left unsent";
}

// Being signed out is handed to the caller as an error and not as a PassFailed event, since the
// controller answers it by disconnecting, not by trying again later.
TEST_F(SyncEngineTest, SignedOutPassSendsNoFailureEvent) {
  // A copy, so the fixture's own client keeps its valid key.
  APIClient stranger = api;
  stranger.token = "not-a-token";
  SyncEngine outsider(store, stranger, {.concurrency = 4, .retryWaits = {0.01}}, keeper, {},
                      [this](const SyncEvent& event) { events.push_back(event); });
  EXPECT_THROW(outsider.sync(std::nullopt), SyncError);
  EXPECT_EQ(countEvents<SyncEvent::PassFailed>(), 0);
  EXPECT_EQ(countEvents<SyncEvent::PassStarted>(), 1);
}

// While the service cannot be reached the pass still reads the folders into
// the state, so that what waits is counted there, and offers nothing; the
// next pass that reaches it sends what was read.
TEST_F(SyncEngineTest, AnUnreachableServiceStillHasTheFoldersRead) {
  const std::string a = photo("a.jpg", 300, 1);
  const std::string b = photo("b.jpg", 400, 2);
  fault({{"route", "me"}, {"status", 503}, {"count", 1}});
  const SyncError error = test::syncErrorOf([&] { pass(); });
  EXPECT_EQ(error.kind(), SyncError::Kind::transient) << error.description();
  const StateCounts counts = store->counts();
  EXPECT_EQ(counts.files, 2);
  EXPECT_EQ(counts.unhashed, 0);
  EXPECT_EQ(counts.byState.at(ContentState::pending), 2);
  EXPECT_EQ(counts.pendingBytes, 700);
  EXPECT_EQ(requests("prepare"), 0);
  EXPECT_EQ(countEvents<SyncEvent::PassFailed>(), 1);
  EXPECT_EQ(pass().sent, 2);
  EXPECT_EQ(store->folderCounts(folder), (FolderCounts{0, 2, 0}));
}

// One 401 (a proxy's, a load balancer's) is not a sign-out: the service is
// asked who this is, and only a 401 there too means signed out.
TEST_F(SyncEngineTest, ASingle401IsConfirmedBeforeTheKeyCountsAsRefused) {
  // In the first case prepare answers 401 once and the question who this is succeeds, so the error
  // is a passing one. In the second case that question and its confirmation are both refused, and
  // only then is the key given up.
  const struct {
    std::string name;
    nlohmann::json fault;
    SyncError::Kind kind;
  } cases[] = {
      {"one 401 on prepare", {{"route", "prepare"}, {"status", 401}, {"count", 1}}, SyncError::Kind::transient},
      {"401 on every question", {{"route", "me"}, {"status", 401}, {"count", 2}}, SyncError::Kind::signedOut},
  };
  for (const auto& c : cases) {
    // The lengths of the two names, 18 and 21, serve as seeds and make the photos different
    // contents.
    photo("p-" + c.name + ".jpg", 300, static_cast<unsigned>(c.name.size()));
    fault(c.fault);
    const SyncError error = test::syncErrorOf([&] { pass(); });
    EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << error.description();
    // A passing error is reported as a failed pass, a sign-out is not; the list is cleared after
    // each case so that the counts do not mix.
    EXPECT_EQ(countEvents<SyncEvent::PassFailed>(), c.kind == SyncError::Kind::transient ? 1 : 0) << c.name;
    std::lock_guard hold(mutex);
    events.clear();
  }
  // Both photos are still due and go out with the same key, which shows that neither case cost any
  // work.
  EXPECT_EQ(pass().sent, 2) << "the key was kept";
}

TEST_F(SyncEngineTest, UploadsRunAtMostConcurrencyAtOnce) {
  for (int i = 0; i < 10; ++i) photo("w" + std::to_string(i) + ".jpg", 100, static_cast<unsigned>(i + 50));
  // Each upload takes at least 300 ms: ten in a row need 3 seconds, four at a time about 0.9. The
  // limit of 2.5 seconds lies between the two.
  fault({{"route", "storage"}, {"delayMs", 300}, {"count", 10}});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pass().sent, 10);
  // The emulator reports the highest number of simultaneous uploads beside its routes. Exactly 4
  // shows that the limit is kept and also reached.
  EXPECT_EQ(requests("uploads at once"), 4);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "a sliding window, not one upload after another";
}

TEST_F(SyncEngineTest, TheNextBatchIsOfferedWhileThoseBeforeItStillUpload) {
  for (int i = 0; i < 26; ++i) photo("n" + std::to_string(i) + ".jpg", 100, static_cast<unsigned>(i + 200));
  fault({{"route", "storage"}, {"delayMs", 500}, {"count", 26}});
  const std::optional<int> storedAtSecondOffer = storedWhenOffered(2, 26);
  ASSERT_TRUE(storedAtSecondOffer.has_value());
  EXPECT_LT(*storedAtSecondOffer, 25) << "the second batch was offered before the first one's last uploads began";
  EXPECT_EQ(requests("uploads at once"), 4) << "two batches together still upload four at a time";
}

// The scan's first hundred files go as soon as they are read; those it reads
// later join the same window of uploads instead of waiting for its end.
TEST_F(SyncEngineTest, FilesReadLaterJoinTheUploadsStillRunning) {
  for (int i = 0; i < 105; ++i) photo("j" + std::to_string(i) + ".jpg", 100, static_cast<unsigned>(i + 400));
  fault({{"route", "storage"}, {"delayMs", 100}, {"count", 105}});
  const std::optional<int> storedAtFifthOffer = storedWhenOffered(5, 105);
  ASSERT_TRUE(storedAtFifthOffer.has_value());
  EXPECT_LT(*storedAtFifthOffer, 100) << "the last five were offered only once the first hundred were stored";
  EXPECT_EQ(requests("prepare"), 5);
  EXPECT_EQ(requests("uploads at once"), 4);
}

TEST_F(SyncEngineTest, BatchesHoldTwentyFiveFiles) {
  // One more than a batch holds, which forces a second prepare for a single file.
  for (int i = 0; i < 26; ++i) photo("p" + std::to_string(100 + i) + ".jpg", 10, static_cast<unsigned>(i));
  EXPECT_EQ(pass().sent, 26);
  EXPECT_EQ(requests("prepare"), 2);
  // Completed as uploads finish, several at a time: at least once per batch, never once per file twice.
  EXPECT_GE(requests("complete"), 2);
  EXPECT_LE(requests("complete"), 26);
}

// Follows a drop through its outcomes: sent, not a photo or video, not a file, already there, and
// sent again after a deletion. A pass respects deletions in the library; a drop is an explicit
// wish and overrides them.
TEST_F(SyncEngineTest, DroppedFilesAreSentOnceAndTakeBackDeletedContent) {
  const std::string outside = dir / "elsewhere/drop.jpg";
  test::writeSized(outside, 80, 3);
  test::writeFile(dir / "elsewhere/notes.txt", "x");
  test::writeFile(dir / "elsewhere/.hidden.jpg", "x");
  // The name fits, but without content there is nothing to send, so the file is sorted out
  // together with the text and the hidden one.
  test::writeFile(dir / "elsewhere/empty.jpg", "");
  const std::string inside = photo("inside.jpg", 90, 4);

  SyncReport report = engine.sendFiles({outside, dir / "elsewhere/notes.txt", dir / "elsewhere/.hidden.jpg",
                                        dir / "elsewhere/empty.jpg", dir / "elsewhere", inside});
  EXPECT_EQ(report.sent, 2);
  EXPECT_EQ(requests("prepare"), 1) << "one batch for the whole drop";
  EXPECT_EQ(store->file(outside)->sha256, digestOf(outside));
  test::SqliteFile raw(dir / "state/mac-app.sqlite");
  // A file from outside the watched folders is recorded under a marker in place of a folder, while
  // one that lies in a watched folder keeps that folder.
  EXPECT_EQ(raw.text("SELECT folder FROM file WHERE path = '" + outside + "'"), "(dropped)");
  EXPECT_EQ(raw.text("SELECT folder FROM file WHERE path = '" + inside + "'"), folder);
  EXPECT_EQ(countEvents<SyncEvent::DropFinished>(), 1);
  using Kind = DroppedFile::Kind;
  // Reduces the report to pairs of file name and outcome. The expected lists also fix the order:
  // that of the drop, with one entry per path given.
  const auto kinds = [](const SyncReport& report) {
    std::vector<std::pair<std::string, Kind>> result;
    for (const auto& file : report.dropped) result.emplace_back(lastComponent(file.path), file.kind);
    return result;
  };
  EXPECT_EQ(kinds(report), (std::vector<std::pair<std::string, Kind>>{{"drop.jpg", Kind::sent},
                                                                      {"notes.txt", Kind::notMedia},
                                                                      {".hidden.jpg", Kind::notMedia},
                                                                      {"empty.jpg", Kind::notMedia},
                                                                      {"elsewhere", Kind::notAFile},
                                                                      {"inside.jpg", Kind::sent}}));

  report = engine.sendFiles({outside});
  EXPECT_EQ(report.sent, 0) << "the library has it";
  EXPECT_EQ(kinds(report), (std::vector<std::pair<std::string, Kind>>{{"drop.jpg", Kind::alreadyThere}}));
  // Deleted in the library: known here as deleted, or not known here at all (the state still says sent).
  emulator.forget(digestOf(outside));
  // The two files take different routes to the same result. For drop.jpg the state already says
  // deleted; for inside.jpg it still says done, and the deletion is learned only from the
  // library's answer.
  store->setContent(digestOf(outside), ContentState::deletedThere);
  emulator.forget(digestOf(inside));
  report = engine.sendFiles({outside, inside});
  EXPECT_EQ(report.sent, 2) << "a drop sends again what was deleted in the library";
  EXPECT_EQ(kinds(report), (std::vector<std::pair<std::string, Kind>>{{"drop.jpg", Kind::sentAgain},
                                                                      {"inside.jpg", Kind::sentAgain}}));

  const SyncReport nothing = engine.sendFiles({dir / "elsewhere/notes.txt"});
  EXPECT_EQ(nothing.wentThrough() + nothing.failed, 0);
  EXPECT_EQ(kinds(nothing), (std::vector<std::pair<std::string, Kind>>{{"notes.txt", Kind::notMedia}}));
}

// The names a user gives to send are followed as they lead, but not a link
// as the last name, nor one below a watched folder: such a file is read as
// it will be sent, and a pass sends the folder's files only through no link.
TEST_F(SyncEngineTest, ADroppedFileIsReadThroughNoLinkBelowAWatchedFolderNorAsItsLastName) {
  test::writeSized(dir / "elsewhere/drop.jpg", 80, 3);
  test::writeSized(dir / "elsewhere/other.jpg", 80, 4);
  fs::create_directory_symlink(dir / "elsewhere", dir / "linked-elsewhere");
  fs::create_symlink(dir / "elsewhere/other.jpg", dir / "elsewhere/link.jpg");
  fs::create_directory_symlink(dir / "elsewhere", folder + "/linked");
  using Kind = DroppedFile::Kind;
  const struct {
    std::string path;
    Kind kind;
  } cases[] = {
      {dir / "linked-elsewhere/drop.jpg", Kind::sent},
      {dir / "elsewhere/link.jpg", Kind::notAFile},
      {folder + "/linked/other.jpg", Kind::unreadable},
  };
  std::vector<std::string> files;
  for (const auto& c : cases) files.push_back(c.path);
  const SyncReport report = engine.sendFiles(files);
  ASSERT_EQ(report.dropped.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(report.dropped[i].kind, cases[i].kind) << cases[i].path << ": " << report.dropped[i].detail;
  }
  EXPECT_EQ(report.dropped[2].detail, "open: Too many levels of symbolic links");
  EXPECT_FALSE(store->contentState(digestOf(dir / "elsewhere/other.jpg")));
}

// Sorted, because uploads running side by side finish in no fixed order.
std::vector<std::string> sentPaths(const std::vector<SyncEvent>& events) {
  std::vector<std::string> paths;
  for (const auto& event : events) {
    if (const auto* sent = std::get_if<SyncEvent::Sent>(&event.value)) paths.push_back(sent->path);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A pass and a drop at once: each call hears its own events only (those of
// the pass's sending beside its scan included), the engine's own function
// hears them all.
TEST_F(SyncEngineTest, EachCallHearsItsOwnEvents) {
  // More files than a group of the scan: the first groups are sent beside the scan, on a thread of their own.
  std::vector<std::string> passFiles;
  for (int i = 0; i < 130; ++i) passFiles.push_back(photo("p" + std::to_string(i) + ".jpg", 50, static_cast<unsigned>(i + 1)));
  std::sort(passFiles.begin(), passFiles.end());
  const std::string dropped = dir / "elsewhere/drop.jpg";
  test::writeSized(dropped, 80, 1000);
  fault({{"route", "storage"}, {"delayMs", 20}, {"count", 1000}});

  test::CallEvents passEvents;
  test::CallEvents dropEvents;
  SyncReport passReport;
  std::jthread passing([&] { passReport = engine.sync(std::nullopt, {}, passEvents.function()); });
  test::eventually([&] { return requests("storage") > 0; });
  const SyncReport dropReport = engine.sendFiles({dropped}, {}, dropEvents.function());
  passing.join();

  ASSERT_EQ(passReport.sent, 130);
  ASSERT_EQ(dropReport.sent, 1);
  EXPECT_EQ(sentPaths(passEvents.events()), passFiles);
  EXPECT_EQ(sentPaths(dropEvents.events()), std::vector<std::string>{dropped});
  int64_t passToSend = 0;
  for (const auto& event : passEvents.events()) {
    if (const auto* toSend = std::get_if<SyncEvent::ToSend>(&event.value)) passToSend += toSend->count;
    EXPECT_FALSE(std::holds_alternative<SyncEvent::DropFinished>(event.value));
  }
  EXPECT_EQ(passToSend, 130);
  for (const auto& event : dropEvents.events()) {
    EXPECT_FALSE(std::holds_alternative<SyncEvent::Reading>(event.value));
    EXPECT_FALSE(std::holds_alternative<SyncEvent::PassFinished>(event.value));
  }
  EXPECT_EQ(countEvents<SyncEvent::Sent>(), 131) << "the engine's own function hears every call";
}

// A drop does not throw when the library is unreachable, as a pass does, but reports its files as
// failed. They are recorded all the same, so the next pass sends them although they lie outside
// the watched folder.
TEST_F(SyncEngineTest, UnreachableLibraryDuringADropLeavesThemForThePass) {
  for (int i = 0; i < 3; ++i) test::writeSized(dir / ("drop/" + std::to_string(i) + ".jpg"), 10, static_cast<unsigned>(i));
  fault({{"route", "prepare"}, {"status", 503}, {"count", 4}});
  const SyncReport report =
      engine.sendFiles({dir / "drop/0.jpg", dir / "drop/1.jpg", dir / "drop/2.jpg"});
  EXPECT_EQ(report.failed, 3);
  EXPECT_EQ(pass().sent, 3);
}

// Checks the translation of a recorded file into what prepare is told: type from the extension in
// either case, the name without its folder, and the time in whole milliseconds, here
// 1683200000.999 seconds as 1683200000999.
TEST(SyncEngineStatics, PrepareFileAndDayKeys) {
  const Candidate candidate{std::string(64, 'a'), "/x/IMG_1.HEIC", 5, 1683200000.999, 0};
  const PrepareFile file = prepareFile(candidate);
  EXPECT_EQ(file.mime, "image/heic");
  EXPECT_EQ(file.name, "IMG_1.HEIC");
  EXPECT_EQ(file.lastModified, 1683200000999);
  // 300 letters and ".jpg" make 304 characters, which are cut to 255.
  EXPECT_EQ(prepareFile({std::string(64, 'a'), "/x/" + std::string(300, 'n') + ".jpg", 1, 0, 0}).name->size(),
            255u);
  // Days are named in local time, so the zone is fixed first: 1683200000 is 11:33 on 4 May 2023 in
  // UTC, but could be another day elsewhere. tzset() makes the C library take up the change.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(dayKey(1683200000), "2023-05-04");
  SyncReport report;
  report.failed = 2;
  report.refused = 1;
  report.sentBytes = 1'234'567;
  // "sent" and "already there" are given even when 0, the other counts only when there is
  // something to say. Sizes are decimal: 1,234,567 bytes read as 1.2 MB.
  EXPECT_EQ(report.summary(), "0 sent (1.2 MB), 0 already there, 2 failed, retried later, 1 refused");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A file row whose digest lost its content row (two commits apart in older
// versions; a crash or a full disk between them) is offered again.
TEST_F(SyncEngineTest, AFileWhoseContentRowIsMissingIsSentAtTheNextStart) {
  ASSERT_EQ(pass().sent, 0);  // the state now belongs to the account
  const std::string path = photo("lost.jpg", 500, 4);
  recordAsRead(path);
  {
    // As an older version leaves the state: the content rows apart, and never looked for.
    test::SqliteFile state(dir / "state/mac-app.sqlite");
    state.exec("DELETE FROM content");
    state.exec("DELETE FROM meta WHERE key = 'contents-checked'");
  }
  // This version starts on that state: it looks for such rows once.
  SyncEngine restarted{store, api, {.concurrency = 4, .retryWaits = {0.01}}, keeper,
                       [this](const std::string& line) {
                         std::lock_guard hold(mutex);
                         lines.push_back(line);
                       },
                       {}};
  const SyncReport report = restarted.sync(std::nullopt);
  EXPECT_EQ(report.sent, 1) << report.summary();
  EXPECT_TRUE(logged("state: 1 recorded file had no content to send; it is offered again"))
      << testing::PrintToString(lines);
  EXPECT_EQ(store->contentState(MediaFiles::sha256(path)).has_value(), true);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Edited in place with its time kept: the library finds other bytes than the
// digest promised; the file is read again and its new content sent.
TEST_F(SyncEngineTest, AFileEditedInPlaceIsReadAgainInsteadOfRetriedForever) {
  ASSERT_EQ(pass().sent, 0);  // the state now belongs to the account
  const std::string path = photo("edited.jpg", 800, 5);
  recordAsRead(path);
  // Writing gives the file a new time, so the old one is kept and put back. With size and time
  // equal the scan sees no change and offers the recorded, outdated digest.
  const auto stamp = fs::last_write_time(path);
  test::writeSized(path, 800, 6);  // same size, other bytes
  fs::last_write_time(path, stamp);
  const std::string after = MediaFiles::sha256(path);

  const SyncReport report = pass();
  EXPECT_EQ(report.sent, 1) << report.summary() << testing::PrintToString(lines);
  std::set<std::string> stored;
  for (const auto& item : emulator.media()) {
    if (item["state"] == "stored") stored.insert(item["sha256"].get<std::string>());
  }
  // The library holds just the new content; nothing was stored under the outdated digest.
  EXPECT_EQ(stored, std::set<std::string>{after});
  EXPECT_EQ(store->file(path)->sha256, after);
  EXPECT_TRUE(logged(path + ": changed in place since it was read (its time kept); read again"));
}

// Each upload is completed as soon as it has finished, while the others go
// on: a crash mid-batch loses only the uploads in flight.
TEST_F(SyncEngineTest, FinishedUploadsAreCompletedWhileOthersAreStillRunning) {
  for (int i = 0; i < 3; ++i) photo("c" + std::to_string(i) + ".jpg", 200, static_cast<unsigned>(i + 70));
  fault({{"route", "storage"}, {"delayMs", 3000}, {"count", 1}});
  std::atomic<bool> passing{true};
  std::thread running([&] {
    pass();
    passing = false;
  });
  const auto storedCount = [&] {
    int count = 0;
    for (const auto& item : emulator.media()) count += item["state"] == "stored" ? 1 : 0;
    return count;
  };
  bool earlier = false;
  test::eventually([&] {
    if (storedCount() >= 2) earlier = passing;
    return earlier || !passing;
  });
  running.join();
  EXPECT_TRUE(earlier) << "two uploads were completed before the slow third had finished";
  EXPECT_EQ(storedCount(), 3);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The plan comes from the server and decides which bytes are read, so it is checked against the
// size first. For 2500 bytes in parts of 1000 it must name 1, 2 and 3 exactly once, in whatever
// order: two full parts and one of 500.
TEST(SyncEnginePlans, AMultipartPlanThatDoesNotFitTheFileIsRefusedBeforeAnythingIsSent) {
  using Part = PrepareResult::Part;
  // Builds a plan with one address for each given number; the check concerns the numbers and the
  // part size.
  const auto plan = [](int64_t partBytes, std::vector<int64_t> numbers) {
    PrepareResult::Multipart multipart{"u", partBytes, {}};
    for (const int64_t number : numbers) multipart.parts.push_back(Part{number, "https://storage/p"});
    return multipart;
  };
  // Besides wrong numbers the cases cover arithmetic: INT64_MAX times the part size does not fit
  // in 64 bits, a part size of 0 cannot be divided by, and a negative one gives no sensible number
  // of parts.
  const struct {
    std::string name;
    PrepareResult::Multipart multipart;
    bool fits;
  } cases[] = {
      {"three parts for 2,500 bytes", plan(1000, {1, 2, 3}), true},
      {"in any order", plan(1000, {3, 1, 2}), true},
      {"a part too many", plan(1000, {1, 2, 3, 4}), false},
      {"a part missing", plan(1000, {1, 2}), false},
      {"a number past the end", plan(1000, {1, 2, 4}), false},
      {"a number that overflows", plan(1000, {1, 2, INT64_MAX}), false},
      {"part zero", plan(1000, {0, 1, 2}), false},
      {"twice the same part", plan(1000, {1, 1, 2}), false},
      {"no part size", plan(0, {1}), false},
      {"a negative part size", plan(-5, {1}), false},
  };
  for (const auto& c : cases) {
    if (c.fits) {
      EXPECT_NO_THROW(checkPlan(c.multipart, 2500)) << c.name;
    } else {
      const SyncError error = test::syncErrorOf([&] { checkPlan(c.multipart, 2500); });
      // The same error for each misfit, a refusal made on this computer and not by the server.
      EXPECT_EQ(error, SyncError::refusedHere("bad upload plan")) << c.name;
    }
  }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A batch split to find the file that spoils it, then a library gone away:
// each dropped file is counted once.
TEST_F(SyncEngineTest, ASplitDropFollowedByAnOutageCountsEachFileOnce) {
  // Two files of different content, so the drop offers a batch of two that can be split.
  const std::string first = photo("d1.jpg", 300, 81);
  const std::string second = photo("d2.jpg", 300, 82);
  fault({{"route", "prepare"}, {"status", 400}, {"count", 2}});   // the pair, then the first alone
  fault({{"route", "prepare"}, {"status", 503}, {"count", 10}});  // then the library is unreachable
  const SyncReport report = engine.sendFiles({first, second});
  // The first file fails by its own refusal, the second by the outage. Counting the remaining
  // batch as a whole at the outage would add the first one again and give 3.
  EXPECT_EQ(report.failed, 2) << report.summary();
}

}  // namespace
}  // namespace quorvel
