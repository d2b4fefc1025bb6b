// What `quorvel-sync status` writes, from a report made by hand: the lines
// and the JSON, with file names and texts that come from outside.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "setup/StatusReport.h"
#include "support/ScopedEnvironment.h"

namespace quorvel {
namespace {

using Folder = StatusReport::Folder;

// The path is fixed, so a case differs just in its flags and counts. Leaving out the counts stands
// for a folder that has not been counted yet.
Folder folder(bool approved, bool denied, bool missing, std::optional<double> since = std::nullopt,
              std::optional<int64_t> foundFiles = std::nullopt, std::optional<int64_t> foundBytes = std::nullopt) {
  // Both structs are filled by position: a field added or moved in either one changes what these
  // values mean.
  return Folder{FolderInfo{"/home/ana/Pictures", approved, since, foundFiles, foundBytes}, denied, missing};
}

TEST(StatusReport, AFolderLineSaysFirstWhatKeepsItFromSending) {
  // The lines shorten the home folder to "~", so HOME has to be the parent of the path that
  // folder() uses.
  test::ScopedEnvironment home("HOME", "/home/ana");
  // Several flags can be set at once and one reason is shown: missing comes before denied, denied
  // before waiting. The start time shows as a fixed phrase without its date. One file gives the
  // singular, 1500 bytes become "1.5 kB", and absent counts read as 0.
  const struct {
    std::string name;
    Folder folder;
    std::string line;
  } cases[] = {
      {"watched", folder(true, false, false), "~/Pictures"},
      {"from now on", folder(true, false, false, 1'700'000'000), "~/Pictures (only what arrives from now on)"},
      {"waiting", folder(false, false, false, std::nullopt, 1, 1500),
       "~/Pictures (waiting for confirmation: 1 photo or video, 1.5 kB)"},
      {"waiting, not counted", folder(false, false, false),
       "~/Pictures (waiting for confirmation: 0 photos and videos, 0 bytes)"},
      // Not there and not readable weigh more than waiting: confirming would not help.
      {"denied and waiting", folder(false, true, false, std::nullopt, 5, 10),
       "~/Pictures (cannot be read: the system has not given Quorvel access)"},
      {"missing, denied and waiting", folder(false, true, true),
       "~/Pictures (not there: deleted, or its disk not mounted; watched for its return)"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusReport::folderLine(c.folder), c.line) << c.name;
}

// File names on Linux are bytes: a name that is not UTF-8 or that carries
// terminal escapes must neither break the JSON nor reach the terminal.
StatusReport reportWithHostileNames() {
  StatusReport report;
  report.stateDir = "/state";
  report.api = "https://api.example";
  report.account = {StatusReport::Account::State::connected, "ana@example.org", "lib-1", ""};
  report.folders = {Folder{FolderInfo{"/photos/caf\xE9\x1B[2J", true, std::nullopt, std::nullopt, std::nullopt},
                           false, false}};
  report.unsent = {UnsentContent{"/photos/a\nb.jpg", 10, ContentState::refused, "bad \x1B]0;title\x07", 0}};
  return report;
}

TEST(StatusReport, JsonStaysValidWhateverTheFileNames) {
  const StatusReport report = reportWithHostileNames();
  std::string written;
  ASSERT_NO_THROW(written = report.json());
  const auto json = nlohmann::json::parse(written, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << written;
  EXPECT_EQ(json["folders"][0]["path"], "/photos/caf\xEF\xBF\xBD\x1B[2J") << "the stray byte is replaced, not lost";
  EXPECT_EQ(json["unsent"][0]["path"], "/photos/a\nb.jpg");
  EXPECT_EQ(json["sender"]["process"], "none");
  EXPECT_EQ(json["version"], StatusReport::jsonVersion);
}

// What the sender does: a hold says more than the pass it holds back, and a
// pass sends once it has something to send.
TEST(StatusReport, TheSendersActivityPutsItsHoldsFirst) {
  const struct {
    std::string name;
    bool paused;
    std::optional<std::string> held;
    std::optional<std::string> offline;
    bool passRunning;
    int64_t toSend;
    std::string activity;
  } cases[] = {
      {"idle", false, {}, {}, false, 0, "idle"},
      {"reading", false, {}, {}, true, 0, "reading"},
      {"sending", false, {}, {}, true, 3, "sending"},
      {"offline while reading", false, {}, "no network", true, 0, "offline"},
      {"held and offline", false, "metered", "no network", false, 0, "held"},
      {"paused over everything", true, "metered", "no network", true, 3, "paused"},
  };
  for (const auto& c : cases) {
    StatusReport report;
    report.sender = RunLock::Holder{42, RunLock::daemonHolder};
    report.paused = c.paused;
    report.pausedSince = 1'700'000'000;
    report.activity = SenderActivity::Now{{"daemon", 42, "/state", std::nullopt, c.offline, c.held}, {}, 1'700'000'060};
    report.activity->pass.toSend = c.toSend;
    report.passRunning = c.passRunning;
    const auto json = nlohmann::json::parse(report.json());
    EXPECT_EQ(json["sender"]["process"], "daemon") << c.name;
    EXPECT_EQ(json["sender"]["activity"], c.activity) << c.name;
    EXPECT_EQ(json["sender"]["pausedSince"].is_number(), c.paused) << c.name;
    EXPECT_EQ(json["sender"]["offline"].is_object(), c.offline.has_value()) << c.name;
    EXPECT_EQ(json["currentPass"].is_object(), c.passRunning) << c.name;
  }
}

// The account in one field, and its line for people: offline is not "not connected".
TEST(StatusReport, TheAccountSaysWhetherTheServiceWasReached) {
  using State = StatusReport::Account::State;
  const struct {
    StatusReport::Account account;
    std::string state;
    std::string line;
  } cases[] = {
      {{State::connected, "ana@example.org", "lib-1", ""}, "connected",
       "Connected as ana@example.org (library lib-1) at https://api.example"},
      {{State::notConnected, "", "", ""}, "not connected",
       "Not connected to https://api.example: run `quorvel-sync login` first."},
      {{State::offline, "", "", "the service did not answer within 1 s"}, "offline",
       "Offline: the service did not answer within 1 s (what follows is this computer's own record)"},
      {{State::unknown, "", "", "the keyring is locked"}, "unknown",
       "Account at https://api.example: the keyring is locked"},
  };
  for (const auto& c : cases) {
    StatusReport report;
    report.api = "https://api.example";
    report.account = c.account;
    const auto json = nlohmann::json::parse(report.json());
    EXPECT_EQ(json["account"]["state"], c.state);
    EXPECT_EQ(json["account"]["email"].is_string(), c.state == "connected") << c.state;
    EXPECT_EQ(report.text().substr(0, report.text().find('\n')), c.line);
  }
}

TEST(StatusReport, TextNeverPassesControlCharactersToTheTerminal) {
  const std::string text = reportWithHostileNames().text();
  EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
  EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  // The bad bytes appear as visible text, a backslash with x and two hex digits. The newline at
  // the end shows that an approved folder gets no remark after its path.
  EXPECT_NE(text.find("/photos/caf\\xE9\\x1B[2J\n"), std::string::npos) << text;
  EXPECT_NE(text.find("/photos/a\\x0Ab.jpg: refused"), std::string::npos) << "one content, one line: " << text;
}

TEST(StatusReport, TheUploadLimitInForceAndItsTimetable) {
  using Uploads = StatusReport::Uploads;
  // The third value of Uploads marks a timetable, which adds "now" and the timetable's text to the
  // line. The JSON keeps the limit as written apart from the rate at this moment, so a timetable
  // in an unlimited stretch has a limit and a null rate.
  const struct {
    Uploads uploads;
    std::string line;
    nlohmann::json json;
  } cases[] = {
      {{}, "Uploads: not limited", {{"limit", nullptr}, {"rateNow", nullptr}}},
      {{"2.5M", 2'500'000, false}, "Uploads: limited to 2.5 MB/s", {{"limit", "2.5M"}, {"rateNow", 2'500'000}}},
      {{"08:00,1M 23:30,off", 1'000'000, true}, "Uploads: limited to 1 MB/s now (timetable 08:00,1M 23:30,off)",
       {{"limit", "08:00,1M 23:30,off"}, {"rateNow", 1'000'000}}},
      {{"08:00,1M 23:30,off", std::nullopt, true}, "Uploads: not limited now (timetable 08:00,1M 23:30,off)",
       {{"limit", "08:00,1M 23:30,off"}, {"rateNow", nullptr}}},
  };
  for (const auto& c : cases) {
    StatusReport report;
    report.uploads = c.uploads;
    // The newlines on both sides demand the whole line. Without them "Uploads: not limited" would
    // also be found in "Uploads: not limited now".
    EXPECT_NE(report.text().find("\n" + c.line + "\n"), std::string::npos) << report.text();
    EXPECT_EQ(nlohmann::json::parse(report.json())["uploads"], c.json) << c.line;
  }
}

}  // namespace
}  // namespace quorvel
