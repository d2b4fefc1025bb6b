// The controller driven as the panel drives it, against the emulator over loopback.
#include <sys/stat.h>

#include <QTimer>
#include <QUrlQuery>

#include <filesystem>

#include "ControllerHarness.h"
#include "SettingsWriter.h"
#include "Texts.h"
#include "service/ProductionAPI.h"
#include "setup/RunLock.h"
#include "support/AccessGuard.h"
#include "support/Files.h"
#include "support/Process.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;
// Spelled out here instead of taken from Texts, so a changed wording in Texts::describe fails a
// test rather than passing unnoticed.
const std::string unreachable = "Quorvel cannot be reached. It will try again.";
const std::string disconnected = "This computer was disconnected from the web. Connect it again to keep sending.";

// Replacing the harness's preferences drops the stateDir and apiURL choices, so the controller has
// to fall back on its own defaults. The one value set, "yes", is text where a boolean is expected
// and must not switch the battery pause off.
TEST_F(ControllerTest, WithoutPreferencesTheDefaultsHold) {
  setup.preferences = Preferences();
  setup.preferences.override("pauseOnBattery", "yes");  // not a boolean: reads as on
  auto& c = make();
  EXPECT_EQ(c.stateDir(), std::string(std::getenv("HOME")) + "/.local/share/Quorvel");
  EXPECT_TRUE(fs::exists(c.stateDir() + "/mac-app.sqlite"));
  EXPECT_EQ(c.api(), ProductionAPI::current);
  EXPECT_TRUE(c.pauseOnBattery());
  EXPECT_TRUE(c.pauseOnMetered());
  EXPECT_FALSE(c.userPaused());
  EXPECT_EQ(c.phase(), Phase{Phase::SignedOut{}});
  EXPECT_EQ(c.webURL().toString().toStdString(), ProductionAPI::web);
  // The default state folder is under HOME and shared by whatever runs with that HOME, so the test
  // removes the database it caused to be created.
  fs::remove_all(c.stateDir());
}

TEST_F(ControllerTest, WebAddressFollowsTheServiceHost) {
  const struct {
    std::string api;
    std::optional<std::string> stored;
    std::string web;
  } cases[] = {
      {"https://api.photos.example", std::nullopt, "https://photos.example"},
      {"http://photos.example:8080", std::nullopt, "http://photos.example:8080"},
      {"https://api.photos.example", "https://web.example", "https://web.example"},
      {"https://api.photos.example", "not a url", "https://photos.example"},
  };
  for (const auto& c : cases) {
    option("apiURL", c.api);
    if (c.stored) option("webURL", *c.stored);
    EXPECT_EQ(make().webURL().toString().toStdString(), c.web) << c.api;
    // The controller goes before its preferences are replaced. Fresh preferences keep the stored
    // webURL of one case out of the next, and stateDir has to be given again because it was lost
    // with the old ones.
    controller.reset();
    setup.preferences = Preferences();
    option("stateDir", dir / "state");
  }
}

TEST_F(ControllerTest, StateFileNoticesAtStart) {
  const struct {
    std::string name;
    std::function<void(const std::string& stateDir)> prepare;
    std::string line;
  } cases[] = {
      {"damaged", [](const std::string& d) { writeFile(d + "/mac-app.sqlite", std::string(8192, 'x')); },
       "The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is "
       "sent twice."},
      {"unopenable", [](const std::string& d) { writeFile(d, "a file where the folder belongs"); },
       "Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch."},
  };
  for (const auto& c : cases) {
    const std::string stateDir = dir / ("state-" + c.name);
    c.prepare(stateDir);
    option("stateDir", stateDir);
    make().start();
    EXPECT_EQ(lines(), std::vector<std::string>{c.line}) << c.name;
    EXPECT_TRUE(controller->activity().front().isError);
    controller->addFolders({photos});  // the run goes on
    EXPECT_TRUE(eventuallyWithEvents([&] { return controller->folders().size() == 1; })) << c.name;
    controller.reset();
  }
}

// A state folder that is not the user's own is not used: said as a state
// failure is, with the folder and the fix; the run goes on in memory.
TEST_F(ControllerTest, AStateFolderOfAnotherUserIsNotUsedAndSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const std::string theirs = dir / "theirs";
  fs::create_directory(theirs);
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  option("stateDir", theirs);
  make().start();
  EXPECT_EQ(lines(), std::vector<std::string>{"Quorvel leaves this alone: " + theirs + " is owned by another user; "
                                              "use a folder of your own (--state-dir, or the stateDir preference)."});
  EXPECT_TRUE(controller->activity().front().isError);
  EXPECT_FALSE(fs::exists(theirs + "/mac-app.sqlite"));
}

// The service's words are shown printable; an approval page that is not a
// web address is neither shown nor opened.
TEST_F(ControllerTest, TheServiceTextsAreShownPrintableAndOnlyAWebPageIsOpened) {
  const std::string hostile = "\x1b]52;c;aGk=\x07" "ana@example.org";
  auto& c = make();
  c.start();
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.phase().is<Phase::SignedOut>(); }));
  emulator.fault({{"route", "device"},
                  {"status", 200},
                  {"body", nlohmann::json{{"deviceCode", "d"}, {"userCode", "C"}, {"verifyUrl", "file:///etc/passwd"},
                                          {"interval", 0}}.dump()}});
  c.connect();
  ASSERT_TRUE(eventuallyWithEvents([&] { return !lines().empty(); }));
  EXPECT_EQ(lines().front(), "Nothing was sent: the service gave an unusable address for the approval page.");
  EXPECT_FALSE(passedThrough("connecting(")) << "no code shown";
  EXPECT_TRUE(opened.empty());

  emulator.fault({{"route", "me"},
                  {"status", 200},
                  {"body", nlohmann::json{{"user", {{"id", "u"}, {"email", hostile}}}, {"libraryId", "l"}}.dump()}});
  c.connect();
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.account().has_value(); }));
  EXPECT_EQ(lines().front(), "Connected as \\x1B]52;c;aGk=\\x07ana@example.org.");
  EXPECT_EQ(Texts::describe(SyncError::refused(400, "\x1b[2Jbad")), "refused (400): \\x1B[2Jbad");
}

TEST_F(ControllerTest, ConnectsSendsAndAnnounces) {
  auto& c = make();
  c.start();
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.phase().is<Phase::SignedOut>() && !c.loopRunning(); }));
  c.connect();
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.account().has_value(); })) << lines().front();
  EXPECT_TRUE(passedThrough("connecting("));
  EXPECT_EQ(c.phase(), Phase{Phase::Idle{}});
  EXPECT_EQ(*c.account(), "demo@quorvel.test");
  EXPECT_EQ(lines().front(), "Connected as demo@quorvel.test.");
  EXPECT_EQ(c.preferences().text("lastAccount"), "demo@quorvel.test");
  // First connection without automation: the approval page opened, start at login turned on once.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].toString().toStdString().starts_with(emulator.url() + "/device?code="));
  const std::string code = QUrlQuery(opened[0]).queryItemValue("code").toStdString();
  EXPECT_TRUE(passedThrough("connecting(" + code + ", ")) << "the page opened is that of the code shown";
  EXPECT_TRUE(c.launchAtLogin());
  EXPECT_TRUE(fs::exists(dir / "autostart/quorvel.desktop"));

  photo("a.jpg", 1000, 1);
  photo("b.jpg", 2000, 2);
  c.addFolders({photos});
  ASSERT_TRUE(eventuallyWithEvents([&] { return hasLine("2 photos sent."); })) << lines().front();
  EXPECT_TRUE(hasLine("Watching " + photos + "."));
  // A fast pass may end before its sending is ever shown: what holds is where it ends and what it sent.
  EXPECT_TRUE(eventuallyWithEvents([&] { return c.phase() == Phase{Phase::Idle{}}; }));
  EXPECT_EQ(c.passSent(), 2);
  EXPECT_TRUE(c.lastPass().has_value());
  EXPECT_EQ(emulator.media().size(), 2u);
  // Both photos are of today: one announcement, after the wait, opening the library on that day.
  ASSERT_TRUE(eventuallyWithEvents([&] { return !announcements.empty(); }));
  ASSERT_EQ(announcements.size(), 1u);
  EXPECT_EQ(announcements[0].title, "2 photos sent to Quorvel");
  const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
  EXPECT_EQ(announcements[0].target.toString().toStdString(), emulator.url() + "/app/library/?day=" + today);

  // The user turns start at login off; connecting again leaves it off.
  c.setLaunchAtLogin(false);
  c.disconnect();
  EXPECT_EQ(c.phase(), Phase{Phase::SignedOut{}});
  EXPECT_FALSE(tokens->token(emulator.url()).has_value());
  EXPECT_EQ(c.folders(), std::vector<std::string>{photos});
  EXPECT_EQ(c.preferences().text("lastAccount"), "demo@quorvel.test");
  c.connect();
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.account().has_value(); }));
  EXPECT_FALSE(c.launchAtLogin());
}

TEST_F(ControllerTest, AutomationOpensNothingAndLeavesStartAtLoginAlone) {
  option("automation", "true");
  auto& c = make();
  c.start();
  c.connect();
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.account().has_value(); }));
  EXPECT_TRUE(passedThrough("connecting("));
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(c.launchAtLogin());
  // No browser opens: the log is where an automated run finds the code.
  EXPECT_NE(testLog().find("connection code "), std::string::npos);
}

TEST_F(ControllerTest, AConnectionClearsTheErrorsOfTheFailedAttemptsOnly) {
  writeFile(dir / "state/mac-app.sqlite", std::string(8192, 'x'));  // an error line of another kind, which stays
  auto& c = make();
  c.start();
  const struct {
    std::string name;
    nlohmann::json claim;
    std::string line;
  } failures[] = {
      {"refused", {{"status", 200}, {"body", R"({"status":"denied"})"}}, "The connection was refused on the web."},
      {"expired", {{"status", 404}, {"body", "gone"}}, "The code expired before it was approved. Try again."},
  };
  for (const auto& f : failures) {
    nlohmann::json fault = f.claim;
    fault["route"] = "device/token";
    fault["count"] = 1;
    emulator.fault(fault);
    c.connect();
    ASSERT_TRUE(eventuallyWithEvents([&] { return hasLine(f.line); })) << f.name;
    EXPECT_EQ(c.phase(), Phase{Phase::SignedOut{}}) << f.name;
  }
  c.connect();
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.account().has_value(); }));
  const std::vector<std::string> kept{"Connected as demo@quorvel.test.", Texts::stateRebuilt().toStdString()};
  EXPECT_EQ(lines(), kept);
  EXPECT_TRUE(std::any_of(phases.begin(), phases.end(), [](const std::string& phase) {
    return phase.starts_with("connecting(") && phase.ends_with(", saving the key)");
  })) << "the phase says when the key is being saved";
}

TEST_F(ControllerTest, AnnouncementsGroupPassesAndDays) {
  option("automation", "true");
  setup.announceAfterAutomationMs = 2'500;
  auto& c = connected();
  const std::string older = photo("old.jpg", 500, 3);
  setModified(older, 1'717'500'000);  // 2024-06-04
  c.addFolders({photos});
  ASSERT_TRUE(eventuallyWithEvents([&] { return hasLine("1 photo sent."); }));
  photo("new.jpg", 600, 4);  // a second pass, before the first announcement is due
  ASSERT_TRUE(eventuallyWithEvents([&] { return !announcements.empty(); }));
  ASSERT_EQ(announcements.size(), 1u) << "one announcement only";
  EXPECT_EQ(announcements[0].title, "2 photos sent to Quorvel");
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  EXPECT_EQ(announcements[0].body,
            "From 2 days, the latest " + Announcer::dayName(today.toStdString()) + ". File them in an album?");
  EXPECT_EQ(QUrlQuery(announcements[0].target).queryItemValue("day"), today);
}

// A photo dropped while the loop's pass uploads it is sent once, and both
// say so; the announcement counts it once.
TEST_F(ControllerTest, APhotoDroppedWhileThePassSendsItIsAnnouncedOnce) {
  option("automation", "true");
  setup.announceAfterAutomationMs = 1'000;
  auto& c = connected();
  const std::string a = photo("a.jpg", 1000, 1);
  emulator.fault({{"route", "storage"}, {"delayMs", 500}});
  c.addFolders({photos});
  ASSERT_TRUE(eventuallyWithEvents([&] { return emulator.requests().value("storage", 0) >= 1; }));
  c.drop({a});
  const auto sentLines = [&] {
    const auto all = lines();
    return std::count(all.begin(), all.end(), "1 photo sent.");
  };
  ASSERT_TRUE(eventuallyWithEvents([&] { return sentLines() == 2; })) << "the pass's and the drop's";
  ASSERT_TRUE(eventuallyWithEvents([&] { return !announcements.empty(); }));
  EXPECT_EQ(announcements[0].title, "1 photo sent to Quorvel");
  EXPECT_EQ(emulator.requests().value("storage", 0), 1);
}

// The leading count of "12 photos sent." or "12 photos sent to Quorvel"; 0 for any other text.
int64_t sentCount(const std::string& text) {
  const bool sent = text.find(" sent.") != std::string::npos || text.find(" sent to ") != std::string::npos;
  return sent ? std::atoll(text.c_str()) : 0;
}

// A pass that the user pauses after some photos went out, then resumes:
// every photo is said once, in the activity list and in the announcements,
// and the paused panel says how many wait.
TEST_F(ControllerTest, PhotosOfAPassStoppedByAPauseAreCountedOnce) {
  option("automation", "true");
  setup.announceAfterAutomationMs = 1'500;
  auto& c = connected();
  constexpr int64_t total = 12;
  for (unsigned i = 0; i < total; ++i) photo("p" + std::to_string(i) + ".jpg", 700 + i, 10 + i);
  // Each upload takes a while: the pause falls in the middle of the sending.
  emulator.fault({{"route", "storage"}, {"delayMs", 150}, {"count", 100}});
  c.addFolders({photos});
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.passSent() >= 3; }));
  c.setUserPaused(true);
  const auto sentInLines = [&] {
    int64_t sum = 0;
    for (const auto& line : lines()) sum += sentCount(line);
    return sum;
  };
  ASSERT_TRUE(eventuallyWithEvents([&] { return sentInLines() > 0; })) << "the stopped pass says what it sent\n" << testLog();
  const int64_t sentBeforeResuming = c.passSent();
  ASSERT_LT(sentBeforeResuming, total) << "the pause stopped the pass";
  EXPECT_EQ(sentInLines(), sentBeforeResuming);
  EXPECT_EQ(c.phase(), Phase{Phase::Paused{}});
  EXPECT_EQ(c.waiting(), total - sentBeforeResuming);

  c.setUserPaused(false);
  ASSERT_TRUE(eventuallyWithEvents([&] { return sentInLines() == total; })) << testing::PrintToString(lines());
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.phase() == Phase{Phase::Idle{}}; }));
  EXPECT_EQ(static_cast<int64_t>(emulator.media().size()), total);
  ASSERT_TRUE(eventuallyWithEvents([&] { return !announcements.empty(); }));
  // An announcement of the stopped pass alone may come before the resume: the sum is what counts.
  int64_t announced = 0;
  ASSERT_TRUE(eventuallyWithEvents([&] {
    announced = 0;
    for (const auto& announcement : announcements) announced += sentCount(announcement.title.toStdString());
    return announced >= total;
  }, 5s));
  // One photo more: its announcement counts whatever else was still to be announced.
  const size_t before = announcements.size();
  photo("one-more.jpg", 1000, 99);
  ASSERT_TRUE(eventuallyWithEvents([&] { return announcements.size() > before; }));
  EXPECT_EQ(announcements.back().title, "1 photo sent to Quorvel") << "no announcement comes late";
  announced = 0;
  for (const auto& announcement : announcements) announced += sentCount(announcement.title.toStdString());
  EXPECT_EQ(announced, total + 1);
  EXPECT_EQ(c.waiting(), 0);
}

// Pure text functions, tested without a controller: day names first, then the sentence shown for
// each kind of error, then singular and plural.
TEST_F(ControllerTest, DayNamesAndErrorTexts) {
  const QString old = Announcer::dayName("2024-06-04");
  // The parts are looked for one by one, which leaves their order and punctuation open.
  for (const char* part : {"Tuesday", "4", "June", "2024"}) EXPECT_TRUE(old.contains(part)) << old.toStdString();
  // A day of the current year is named without the year; the 2024 date above needs it to be
  // unambiguous.
  EXPECT_FALSE(Announcer::dayName(QDate::currentDate().toString("yyyy-MM-dd").toStdString())
                   .contains(QString::number(QDate::currentDate().year())));
  // Text that is no date comes back unchanged instead of as an empty name. "2024-13-40" has the
  // right shape but a month 13, so checking the shape alone would not be enough.
  EXPECT_EQ(Announcer::dayName("June 4"), "June 4");
  EXPECT_EQ(Announcer::dayName("2024-13-40"), "2024-13-40");

  // The technical detail "x" does not reach the user: transient errors share one sentence, which
  // is what lets repeated failures show as one line.
  EXPECT_EQ(Texts::describe(SyncError::transient("x")).toStdString(), unreachable);
  EXPECT_EQ(Texts::describe(SyncError::signedOut()), "This computer is not connected.");
  EXPECT_EQ(Texts::describe(SyncError::denied()), "The connection was refused on the web.");
  EXPECT_EQ(Texts::describe(SyncError::expired()), "The code expired before it was approved. Try again.");
  // The reason is wrapped between "Nothing was sent: " and a closing full stop, so the message
  // passed to refusedHere must not end in one itself.
  EXPECT_EQ(Texts::describe(SyncError::refusedHere("http://nas:8080 is refused: plain http goes only to "
                                                   "this computer; use https")),
            "Nothing was sent: http://nas:8080 is refused: plain http goes only to this computer; use https.");
  // Errors of the state file are shown with their own description, unlike the key store errors
  // below.
  EXPECT_EQ(Texts::describe(SyncError::state("disk full")).toStdString(),
            SyncError::state("disk full").description());
  // The key store's words and error numbers stay in the log.
  EXPECT_EQ(Texts::describe(SyncError::keyStore("keyring write failed: Cancelled (g-io-error-quark 19)")),
            "The key of this computer could not be saved, so it is not connected. Try again.");
  EXPECT_EQ(Texts::photosSent(1), "1 photo sent.");
  EXPECT_EQ(Texts::photosSent(2), "2 photos sent.");
  EXPECT_EQ(Texts::alreadyInLibrary(1), "1 already in your library.");
  EXPECT_EQ(Texts::announcementTitle(1), "1 photo sent to Quorvel");
}

TEST_F(ControllerTest, AnUnreachableServiceGivesOneLine) {
  setup.loopTiming.rescanEvery = 0.2;
  auto& c = connected();
  photo("a.jpg", 1000, 1);
  emulator.fault({{"route", "me"}, {"status", 503}, {"count", 3}});
  c.addFolders({photos});
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.phase().is<Phase::Offline>(); }));
  EXPECT_EQ(c.phase().as<Phase::Offline>()->message.toStdString(), unreachable);
  ASSERT_TRUE(eventuallyWithEvents([&] { return hasLine("1 photo sent."); }));
  const auto all = lines();
  EXPECT_EQ(std::count(all.begin(), all.end(), unreachable), 1);
  EXPECT_GE(emulator.requests()["me"].get<int>(), 4);
}

TEST_F(ControllerTest, ARefusedTokenDisconnectsOnce) {
  tokens->save("not-a-token", emulator.url());
  auto& c = make();
  c.start();
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.connectionChecksAnswered() == 1; }));
  EXPECT_EQ(lines(), std::vector<std::string>{disconnected});
  EXPECT_EQ(c.phase(), Phase{Phase::SignedOut{}});
  EXPECT_FALSE(tokens->token(emulator.url()).has_value());
  EXPECT_FALSE(c.loopRunning());
}

TEST_F(ControllerTest, TheLoopEndsWhenTheServiceForgetsTheDevice) {
  auto& c = connected();
  emulator.fault({{"route", "me"}, {"status", 401}, {"count", 2}});  // the pass's question and its confirmation
  c.addFolders({photos});
  ASSERT_TRUE(eventuallyWithEvents([&] { return hasLine(disconnected); }));
  EXPECT_EQ(c.phase(), Phase{Phase::SignedOut{}});
  EXPECT_FALSE(c.account().has_value());
  EXPECT_FALSE(tokens->token(emulator.url()).has_value());
}

TEST_F(ControllerTest, OfflineAtStartKeepsTheLastAccount) {
  const std::string nowhere = "http://127.0.0.1:9";  // nothing listens on the discard port
  tokens->save("a-token", nowhere);
  for (const bool known : {true, false}) {
    setup.preferences = Preferences();
    option("apiURL", nowhere);
    option("stateDir", dir / "state");
    if (known) option("lastAccount", "me@example.org");
    auto& c = make();
    c.addFolders({photos});
    ASSERT_TRUE(eventuallyWithEvents([&] { return c.folders().size() == 1; }));
    c.start();
    if (known) {
      ASSERT_TRUE(eventuallyWithEvents([&] { return c.account().has_value(); }));
      EXPECT_EQ(*c.account(), "me@example.org");
      EXPECT_TRUE(c.loopRunning());
    } else {
      ASSERT_TRUE(eventuallyWithEvents([&] { return c.connectionChecksAnswered() == 1; }));
      EXPECT_FALSE(c.account().has_value());
      EXPECT_EQ(c.phase(), Phase{Phase::SignedOut{}});
      EXPECT_FALSE(c.loopRunning());
    }
    controller.reset();
  }
}

TEST_F(ControllerTest, PauseByHandAndOnLowBattery) {
  auto& c = connected();
  c.addFolders({photos});
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.loopRunning(); }));

  c.setUserPaused(true);
  EXPECT_EQ(c.phase(), Phase{Phase::Paused{}});
  EXPECT_FALSE(c.loopRunning());
  EXPECT_EQ(c.preferences().boolean("paused"), true);
  c.setUserPaused(false);
  EXPECT_TRUE(c.loopRunning());

  battery("Discharging", 19, 100);
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.batteryPaused(); }));
  EXPECT_EQ(c.phase(), Phase{Phase::Paused{}});
  // A pass may note its own line after the pause's: the line is there, not necessarily the newest.
  EXPECT_TRUE(hasLine("Paused: the computer is on battery and low.")) << testing::PrintToString(lines());
  battery("Discharging", 20, 100);
  ASSERT_TRUE(eventuallyWithEvents([&] { return !c.batteryPaused(); }));
  EXPECT_TRUE(hasLine("Power is back: sending again.")) << testing::PrintToString(lines());
  EXPECT_TRUE(c.loopRunning());

  // With the choice off the battery is not consulted: the power is looked at
  // on this thread's timer, every powerEveryMs; a timer of three of those,
  // started once the battery is low, fires after at least two looks.
  c.setPauseOnBattery(false);
  battery("Discharging", 5, 100);
  bool looked = false;
  QTimer::singleShot(3 * setup.powerEveryMs, [&] { looked = true; });
  ASSERT_TRUE(eventuallyWithEvents([&] { return looked; }));
  EXPECT_FALSE(c.batteryPaused());
  c.setPauseOnBattery(true);
  EXPECT_TRUE(eventuallyWithEvents([&] { return c.batteryPaused(); })) << "consulted again once the choice is on";
}

TEST_F(ControllerTest, AMeteredNetworkHoldsSendingUntilAllowed) {
  network->set({.isExpensive = true, .isConstrained = false}, false);
  auto& c = connected();
  c.addFolders({photos});
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.networkHold() == NetworkHold::expensive; }));
  EXPECT_TRUE(c.isHeldByNetwork());
  c.setUserPaused(true);
  EXPECT_FALSE(c.isHeldByNetwork());
  c.setUserPaused(false);
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.networkHold().has_value(); }));
  c.setPauseOnMetered(false);  // "Send anyway"
  photo("a.jpg", 100, 1);
  ASSERT_TRUE(eventuallyWithEvents([&] { return hasLine("1 photo sent."); }));
  EXPECT_FALSE(c.networkHold().has_value());
}

TEST_F(ControllerTest, FoldersAreCountedConfirmedAndRemoved) {
  option("firstRunMaxFiles", "1");
  auto& c = connected();
  photo("1.jpg", 10, 1);
  photo("2.jpg", 10, 2);
  c.addFolders({photos});
  EXPECT_EQ(c.counting(), std::vector<std::string>{photos});
  c.addFolders({photos});  // still being counted: nothing happens
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.counting().empty(); }));
  // The size keeps its number and unit together (a no-break space).
  EXPECT_EQ(lines().front(), photos + ": 2 photos and videos, 20\u00A0bytes. Nothing is sent until you confirm.");
  ASSERT_EQ(c.awaiting().size(), 1u);
  EXPECT_EQ(c.awaiting()[0].path, photos);
  EXPECT_FALSE(c.loopRunning());

  const size_t before = c.activity().size();
  c.addFolders({photos});  // already watched: nothing happens
  fs::create_directories(photos + "/inner");
  c.addFolders({photos + "/inner"});
  EXPECT_EQ(lines().front(), photos + "/inner is inside or around " + photos + ", already watched.");
  EXPECT_EQ(c.activity().size(), before + 1);

  c.confirmFolder(photos, true);
  EXPECT_EQ(lines().front(), "Watching " + photos + ": only what arrives from now on.");
  EXPECT_TRUE(c.awaiting().empty());
  EXPECT_TRUE(c.loopRunning());

  c.removeFolder(photos);
  EXPECT_EQ(lines().front(), "No longer watching " + photos + ". Nothing was deleted.");
  EXPECT_TRUE(c.folders().empty());
  EXPECT_FALSE(c.loopRunning());
}

TEST_F(ControllerTest, AFolderInTheHomeFolderIsShownShortAndADeniedOneOnce) {
  auto& c = connected();
  const std::string home = std::getenv("HOME");
  const std::string pictures = home + "/Pictures";
  fs::create_directories(pictures);
  {
    AccessGuard guard;
    ::chmod(pictures.c_str(), 0);
    c.addFolders({pictures});
    ASSERT_TRUE(eventuallyWithEvents([&] { return c.counting().empty(); }));
  }
  EXPECT_EQ(lines().front(), "The system has not given Quorvel access to ~/Pictures.");
  EXPECT_EQ(c.deniedFolders(), std::vector<std::string>{pictures});
  c.removeFolder(pictures);
  EXPECT_TRUE(c.deniedFolders().empty());
  EXPECT_EQ(lines().front(), "No longer watching ~/Pictures. Nothing was deleted.");
  ::chmod(pictures.c_str(), 0755);
  fs::remove_all(pictures);
}

TEST_F(ControllerTest, WhatIsNotAFolderIsNotWatchedAndSaysWhy) {
  auto& c = connected();
  writeFile(dir / "notes.txt", "hello");
  const struct {
    std::string path;
    std::string line;
  } cases[] = {
      {dir / "nowhere", "There is no folder " + dir / "nowhere" + "."},
      {dir / "notes.txt", dir / "notes.txt" + " is not a folder."},
  };
  for (const auto& k : cases) {
    c.addFolders({k.path});
    ASSERT_TRUE(eventuallyWithEvents([&] { return c.counting().empty(); })) << k.path;
    EXPECT_EQ(lines().front(), k.line);
    EXPECT_TRUE(c.activity().front().isError);
    EXPECT_TRUE(c.folders().empty()) << k.path;
  }
}

// A watched card taken out: its row says it is not there until it is back.
TEST_F(ControllerTest, AFolderThatIsNotThereIsShownSoUntilItReturns) {
  auto& c = connected();
  photo("a.jpg", 1000, 1);
  c.addFolders({photos});
  ASSERT_TRUE(eventuallyWithEvents([&] { return hasLine("1 photo sent."); })) << lines().front();
  fs::remove_all(photos);
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.missingFolders() == std::vector<std::string>{photos}; }));
  EXPECT_EQ(c.folders(), std::vector<std::string>{photos}) << "a folder that is not there stays watched";
  fs::create_directories(photos);
  photo("b.jpg", 2000, 2);
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.missingFolders().empty(); }));
  EXPECT_TRUE(eventuallyWithEvents([&] { return emulator.media().size() == 2u; }));
}

TEST_F(ControllerTest, DropsAddFoldersAndSendFiles) {
  auto& c = make();
  c.start();
  const std::string loose = dir / "loose.jpg";
  writeSized(loose, 300, 9);
  c.drop({loose});
  EXPECT_EQ(lines().front(), "Connect this computer first.");
  controller.reset();

  auto& connectedController = connected();
  const std::string first = dir / "first";
  const std::string second = dir / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  connectedController.drop({first, second, loose});
  ASSERT_TRUE(eventuallyWithEvents([&] { return hasLine("1 photo sent."); }));
  ASSERT_TRUE(eventuallyWithEvents([&] { return connectedController.folders().size() == 2; }));

  const std::string text = dir / "notes.txt";
  writeFile(text, "hello");
  connectedController.drop({text});
  ASSERT_TRUE(eventuallyWithEvents(
      [&] { return hasLine("Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…)."); }));
}

// The list is a window of 30 lines, newest first: after notes 1 to 31 the front is "31" and note
// "1" has fallen off the end, leaving "2" last.
TEST_F(ControllerTest, ActivityKeepsTheNewestThirty) {
  auto& c = make();
  for (int i = 1; i <= 31; ++i) c.note(QString::number(i), false);
  ASSERT_EQ(c.activity().size(), 30u);
  EXPECT_EQ(c.activity().front().text, "31");
  EXPECT_EQ(c.activity().back().text, "2");
}

TEST_F(ControllerTest, RetryingRefusedFilesRestartsTheLoop) {
  auto& c = connected();
  c.addFolders({photos});
  ASSERT_TRUE(eventuallyWithEvents([&] { return c.loopRunning(); }));
  const size_t before = c.activity().size();
  c.retryRefused();
  EXPECT_EQ(c.activity().size(), before);  // nothing refused: no line
  EXPECT_TRUE(c.loopRunning());
}

// The app, the daemon and the tool on one state folder and one settings
// file, as on a desktop where the daemon was started as a service.
class OneStateFolder {
 public:
  OneStateFolder(const TempDir& dir, ControllerSetup& setup, const std::string& url)
      : settings_(Preferences::defaultPath()), stateDir_(dir / "state") {
    fs::remove(settings_);
    environment_ = {"HOME=" + dir.path(), "QUORVEL_TOKEN_STORE=file",
                    "XDG_CONFIG_HOME=" + fs::path(settings_).parent_path().parent_path().string()};
    command_ = {QUORVEL_CLI_PATH, "--state-dir", stateDir_, "--api", url};
    setup.preferences.setWriter(settingsWriter(settings_));
    tokens_ = std::make_shared<FileTokenStore>(stateDir_);
    setup.tokens = tokens_;
    out_ = dir / "daemon.out";
    err_ = dir / "daemon.err";
  }
  ~OneStateFolder() { stopDaemon(); }

  void signIn(const std::string& token, const std::string& url) { tokens_->save(token, url); }
  ProcessResult tool(const std::vector<std::string>& words) const {
    std::vector<std::string> argv = command_;
    argv.insert(argv.end(), words.begin(), words.end());
    return runProcess(argv, environment_, stateDir_ + "/..");
  }
  // A daemon with a short quiet period: what arrives is sent at once.
  pid_t startDaemon() {
    std::vector<std::string> argv = command_;
    argv.insert(argv.end(), {"run", "--quiet", "0.2", "--rescan", "600", "--tick", "0.05"});
    daemon_ = startProcess(argv, environment_, out_, err_);
    return daemon_;
  }
  std::string daemonLog() const { return readFile(err_); }
  int stopDaemon() {
    if (daemon_ < 0) return -1;
    const pid_t daemon = std::exchange(daemon_, -1);
    ::kill(daemon, SIGTERM);
    return waitProcess(daemon, out_, err_).status;
  }

 private:
  std::string settings_;
  std::string stateDir_;
  std::vector<std::string> environment_;
  std::vector<std::string> command_;
  std::shared_ptr<FileTokenStore> tokens_;
  std::string out_;
  std::string err_;
  pid_t daemon_ = -1;
};

// While the daemon sends, the app is a view of it: it shows what the daemon
// sends, a folder added in the app is sent from by the daemon, and the app's
// pause holds the daemon until it is resumed there.
TEST_F(ControllerTest, WhileTheDaemonSendsTheAppShowsItAndActsOnIt) {
  OneStateFolder shared(dir, setup, emulator.url());
  shared.signIn(emulator.signIn(), emulator.url());
  ASSERT_EQ(shared.tool({"add", photos}).status, 0);
  shared.startDaemon();
  ASSERT_TRUE(eventuallyWithEvents([&] { return RunLock::holder(dir / "state").has_value(); }));
  make().start();
  ASSERT_TRUE(eventuallyWithEvents([&] { return controller->sendingElsewhere(); }));
  ASSERT_TRUE(eventuallyWithEvents([&] { return shared.daemonLog().find("events asked by pid") != std::string::npos; }))
      << shared.daemonLog();

  const std::string first = photo("first.jpg", 3000, 1);
  EXPECT_TRUE(eventuallyWithEvents([&] { return controller->passSent() >= 1; })) << "the daemon's sending shows here";
  EXPECT_TRUE(eventuallyWithEvents([&] { return hasLine("1 photo sent."); }));
  EXPECT_EQ(emulator.media().size(), 1u);
  EXPECT_FALSE(controller->loopRunning()) << "the app itself sends nothing";

  const std::string more = dir / "more";
  writeSized(more + "/card.jpg", 2000, 2);
  setAge(more + "/card.jpg", 60);
  controller->addFolders({more});
  EXPECT_TRUE(eventuallyWithEvents([&] { return emulator.media().size() == 2u; })) << shared.daemonLog();
  // A file dropped on the panel is sent by the daemon.
  const std::string dropped = dir / "elsewhere/dropped.jpg";
  writeSized(dropped, 2200, 5);
  controller->drop({dropped});
  EXPECT_TRUE(eventuallyWithEvents([&] { return emulator.media().size() == 3u; })) << shared.daemonLog();
  EXPECT_NE(shared.daemonLog().find("send asked by pid"), std::string::npos) << shared.daemonLog();

  controller->setUserPaused(true);
  EXPECT_TRUE(eventuallyWithEvents([&] { return shared.daemonLog().find("paused: nothing is sent until resumed") != std::string::npos; }))
      << shared.daemonLog();
  const std::string later = photo("later.jpg", 2500, 3);
  // Asked of the daemon after the photo came: it sends nothing while paused.
  EXPECT_NE(shared.tool({"sync"}).err.find("Sending is paused since "), std::string::npos);
  EXPECT_EQ(emulator.media().size(), 3u);
  controller->setUserPaused(false);
  EXPECT_TRUE(eventuallyWithEvents([&] { return emulator.media().size() == 4u; })) << shared.daemonLog();
  EXPECT_EQ(shared.stopDaemon(), 0);
  // The daemon gone, the app sends itself.
  EXPECT_TRUE(eventuallyWithEvents([&] { return controller->loopRunning(); }));
}

// An app with no folder yet hears of one the tool adds: it shows it and sends from it.
TEST_F(ControllerTest, AFolderTheToolAddsIsShownAndSentFromByTheApp) {
  OneStateFolder shared(dir, setup, emulator.url());
  shared.signIn(emulator.signIn(), emulator.url());
  make().start();
  ASSERT_TRUE(eventuallyWithEvents([&] { return controller->phase().is<Phase::Idle>(); }));
  EXPECT_FALSE(controller->loopRunning());
  photo("waiting.jpg", 3000, 4);
  ASSERT_EQ(shared.tool({"add", photos}).status, 0);
  EXPECT_TRUE(eventuallyWithEvents([&] { return controller->folders() == std::vector<std::string>{photos}; }, 2s))
      << "within 2 s";
  EXPECT_TRUE(eventuallyWithEvents([&] { return controller->loopRunning(); }));
  EXPECT_TRUE(eventuallyWithEvents([&] { return emulator.media().size() == 1u; }));
}

TEST_F(ControllerTest, TheAppAndTheDaemonNeverSendFromOneStateFolderAtOnce) {
  tokens = std::make_shared<FileTokenStore>(dir / "state");
  setup.tokens = tokens;
  tokens->save(emulator.signIn(), emulator.url());
  // One settings file for the app, the tool and the daemon: the app's own.
  const std::string settings = Preferences::defaultPath();
  fs::remove(settings);
  setup.preferences.setWriter(settingsWriter(settings));
  const std::vector<std::string> env{"HOME=" + dir.path(), "QUORVEL_TOKEN_STORE=file",
                                     "XDG_CONFIG_HOME=" + fs::path(settings).parent_path().parent_path().string()};
  const std::vector<std::string> cli{QUORVEL_CLI_PATH, "--state-dir", dir / "state", "--api", emulator.url()};
  auto with = [&](std::vector<std::string> words) {
    std::vector<std::string> argv = cli;
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
  };
  ASSERT_EQ(runProcess(with({"add", photos}), env, dir.path()).status, 0);

  // The daemon first: the app shows the state, says why it does not send, and sends nothing.
  const pid_t daemon = startProcess(with({"run"}), env, dir / "daemon.out", dir / "daemon.err");
  ASSERT_TRUE(eventuallyWithEvents([&] { return RunLock::holder(dir / "state").has_value(); }));
  make().start();
  ASSERT_TRUE(eventuallyWithEvents([&] { return controller->sendingElsewhere(); }));
  EXPECT_EQ(lines().front(), "Quorvel is already sending for this computer (the quorvel-sync daemon, pid " +
                                 std::to_string(daemon) + "): this app shows what is sent and sends nothing itself "
                                 "until that stops.");
  EXPECT_FALSE(controller->loopRunning());
  EXPECT_EQ(controller->phase(), Phase{Phase::Idle{}});
  const std::string elsewhere = lines().front();
  // An upload limit chosen here holds in the daemon that sends instead.
  controller->setUploadLimit(*UploadLimit::parse("5M"));
  EXPECT_TRUE(eventuallyWithEvents([&] { return readFile(dir / "daemon.err").find("uploads limited to 5M") != std::string::npos; }))
      << readFile(dir / "daemon.err");
  // The app looked at the run lock again while the daemon took up the limit: it said once who sends.
  const auto all = lines();
  EXPECT_EQ(std::count(all.begin(), all.end(), elsewhere), 1);

  // The daemon stops: the app takes over at its next look.
  ::kill(daemon, SIGTERM);
  EXPECT_EQ(waitProcess(daemon, dir / "daemon.out", dir / "daemon.err").status, 0);
  ASSERT_TRUE(eventuallyWithEvents([&] { return controller->loopRunning(); }));
  EXPECT_FALSE(controller->sendingElsewhere());

  // Now the app sends: the tool's `sync` is carried out by the app, and a second daemon does not start.
  const auto sync = runProcess(with({"sync"}), env, dir.path());
  EXPECT_EQ(sync.status, 0) << sync.err;
  EXPECT_NE(sync.out.find("already there"), std::string::npos) << sync.out;
  const auto run = runProcess(with({"run"}), env, dir.path());
  EXPECT_EQ(run.status, 1);
  // The tool's settings hold in the app that sends: paused with `config`, it stops sending.
  ASSERT_EQ(runProcess(with({"config", "paused", "true"}), env, dir.path()).status, 0);
  ASSERT_TRUE(eventuallyWithEvents([&] { return controller->userPaused(); }));
  EXPECT_EQ(controller->phase(), Phase{Phase::Paused{}});
  EXPECT_FALSE(controller->loopRunning());
  controller->setUserPaused(false);
  ASSERT_TRUE(eventuallyWithEvents([&] { return controller->loopRunning(); }));

  // Disconnected, the app sends nothing and lets the tool send.
  controller->disconnect();
  ASSERT_TRUE(eventuallyWithEvents([&] { return RunLock(dir / "state", "test").held(); }));
  tokens->save(emulator.signIn(), emulator.url());
  const auto afterDisconnect = runProcess(with({"sync"}), env, dir.path());
  EXPECT_EQ(afterDisconnect.status, 0) << afterDisconnect.err;
  fs::remove(settings);
}

}  // namespace
}  // namespace quorvel::test

namespace quorvel::test {
namespace {

// Photos going out while the folders are still read: the status shows what
// is left to send from then on, not how far the reading has come.
TEST_F(ControllerTest, OnceAPassSendsWhileReadingTheStatusShowsWhatIsLeft) {
  SyncController& c = make();
  for (const char digit : {'1', '2', '3'}) {
    const std::string sha(64, digit);
    c.store().upsertFile(photos + "/IMG_" + digit + ".jpg", photos, 100, 1.0, sha, 1.0);
    c.store().setContent(sha, ContentState::pending);
  }
  const auto event = [&](auto value) { c.handle(SyncEvent{value}); };
  event(SyncEvent::PassStarted{});
  event(SyncEvent::Reading{photos, 10, 400});
  EXPECT_EQ(c.phase(), (Phase{Phase::Reading{10, 400}}));
  event(SyncEvent::ToSend{3});
  EXPECT_EQ(c.phase(), Phase{Phase::Sending{3}});
  event(SyncEvent::Reading{photos, 20, 400});
  EXPECT_EQ(c.phase(), Phase{Phase::Sending{3}}) << "the reading no longer takes the status back";
  c.store().setContent(std::string(64, '1'), ContentState::done);
  event(SyncEvent::Sent{photos + "/IMG_1.jpg", 100, "2026-12-25"});
  EXPECT_EQ(c.phase(), Phase{Phase::Sending{2}});
  for (const char digit : {'2', '3'}) c.store().setContent(std::string(64, digit), ContentState::done);
  event(SyncEvent::Sent{photos + "/IMG_2.jpg", 100, "2026-12-25"});
  EXPECT_EQ(c.phase(), (Phase{Phase::Reading{20, 400}})) << "nothing left to send while the reading goes on";
  event(SyncEvent::Reading{photos, 400, 400});
  EXPECT_EQ(c.phase(), Phase{Phase::Idle{}});
}

}  // namespace
}  // namespace quorvel::test
