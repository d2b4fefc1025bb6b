// The sender's events as lines of JSON, read back as the app reads them, and
// as the lines `quorvel-sync events` shows people.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "setup/SenderEvent.h"
#include "support/ScopedEnvironment.h"

namespace quorvel::test {
namespace {

using Reason = SenderEventError::Reason;
using Event = SenderEvent;

// A Latin-1 name, as an old camera card or a copied archive may hold: not UTF-8.
const std::string kLatin1Name = "/photos/caf\xE9 \xE0 la plage.jpg";
// 2027-01-04T17:40:00.123Z
constexpr double kTime = 1'799'084'400.123;

Event at(uint64_t sequence, Event::Value value) { return Event{sequence, kTime, std::move(value)}; }

// A report with every field a line carries set to something of its own.
SyncReport fullReport() {
  SyncReport report;
  report.sent = 8;
  report.sentBytes = 8'400'000;
  report.alreadyThere = 3;
  report.deletedThere = 1;
  report.failed = 2;
  report.refused = 4;
  report.sentByDay = {{"2026-12-24", 3}, {"2026-12-25", 5}};
  report.sentByDayElsewhere = {{"2026-12-25", 2}};
  report.scanned.files = 120;
  report.scanned.unreadable = 6;
  report.scanned.settling = 7;
  report.scanned.leftOut = 9;
  report.scanned.passedOver = {13, 14, 15};
  report.scanned.downloading = 11;
  report.scanned.downloadsDeferred = 10;
  report.scanned.skipped[".CR2"].count = 12;
  report.scanned.skipped[".MOV over 5 GiB"].count = 1;
  report.scannedFolders = {"/home/u/Pictures", kLatin1Name};
  report.missingFolders = {"/media/card"};
  report.deniedFolders = {"/srv/other"};
  report.waitingFolders = {"/home/u/Archive"};
  report.nextRetryIn = 29.5;
  return report;
}

SyncReport dropReport() {
  SyncReport report = fullReport();
  report.nextRetryIn.reset();
  report.dropped = {{"/home/u/a.jpg", DroppedFile::Kind::sent, ""},
                    {kLatin1Name, DroppedFile::Kind::refused, "the library refused it (415)"},
                    {"/home/u/b.jpg", DroppedFile::Kind::unreadable, "Permission denied"},
                    {"/home/u/c", DroppedFile::Kind::notAFile, ""}};
  return report;
}

std::vector<Event> everyKindOfEvent() {
  return {
      at(0, Event::Hello{"daemon", 4242, "/home/u/.local/share/Quorvel", std::nullopt, std::nullopt, std::nullopt}),
      at(7, Event::Hello{"app", 1, "/home/\xFFu/state", 1'799'080'000.5, "the service cannot be reached",
                         "metered network"}),
      at(1, SyncEvent{SyncEvent::PassStarted{}}),
      at(2, SyncEvent{SyncEvent::Reading{kLatin1Name, 12, 300}}),
      at(3, SyncEvent{SyncEvent::ToSend{8, 8'400'000}}),
      at(4, SyncEvent{SyncEvent::Sent{"/home/u/p/a.jpg", 1'048'576, "2026-12-25"}}),
      at(5, SyncEvent{SyncEvent::Sent{kLatin1Name, 0, ""}}),
      at(6, SyncEvent{SyncEvent::Checked{3, 1, 4'000'000}}),
      at(8, SyncEvent{SyncEvent::Refused{kLatin1Name, "unsupported media type", 12}}),
      at(9, SyncEvent{SyncEvent::Failed{"/home/u/p/b.jpg", "temporary failure: \xC3\xA9\xFF", 0}}),
      at(31, SyncEvent{SyncEvent::Uploading{-262'144}}),
      at(34, SyncEvent{SyncEvent::Unsent{4'000'000}}),
      at(32, Event::Progress{1'048'576, 20'000'000, 1'000'000, 19}),
      at(33, Event::Progress{0, 0, std::nullopt, std::nullopt}),
      at(10, SyncEvent{SyncEvent::PassFinished{fullReport()}}),
      at(11, SyncEvent{SyncEvent::PassFinished{SyncReport{}}}),
      at(12, SyncEvent{SyncEvent::PassFailed{SyncError::transient("connection refused", 30)}}),
      at(13, SyncEvent{SyncEvent::PassFailed{SyncError::refused(403, "not yours")}}),
      at(14, SyncEvent{SyncEvent::PassFailed{SyncError::state("database is locked", 5)}}),
      at(15, SyncEvent{SyncEvent::PassFailed{SyncError::refusedHere("bad upload URL")}}),
      at(16, SyncEvent{SyncEvent::PassFailed{SyncError::keyStore("no keyring")}}),
      at(17, SyncEvent{SyncEvent::PassFailed{SyncError::signedOut()}}),
      at(18, SyncEvent{SyncEvent::PassFailed{SyncError::denied()}}),
      at(19, SyncEvent{SyncEvent::PassFailed{SyncError::expired()}}),
      at(20, SyncEvent{SyncEvent::DropFinished{dropReport()}}),
      at(31, SyncEvent{SyncEvent::PassStopped{fullReport()}}),
      at(21, Event::Paused{1'799'084'460}),
      at(22, Event::Resumed{}),
      at(23, Event::Offline{"the service cannot be reached"}),
      at(24, Event::Online{}),
      at(25, Event::Held{"metered network"}),
      at(26, Event::Released{}),
      at(27, Event::FolderAdded{"/home/u/Pictures"}),
      at(28, Event::FolderRemoved{kLatin1Name}),
      at(29, Event::FolderMissing{"/media/card"}),
      at(30, Event::FolderWaiting{"/home/u/Archive"}),
      at(18'446'744'073'709'551'615u, Event::Stopping{}),
  };
}

std::optional<Reason> refusal(std::string_view line) {
  try {
    Event::parse(line);
  } catch (const SenderEventError& error) {
    return error.reason();
  }
  return std::nullopt;
}

TEST(SenderEvent, EveryKindCrossesAsOneLineAndComesBackTheSame) {
  std::set<size_t> senderKinds;
  std::set<size_t> engineKinds;
  for (const Event& event : everyKindOfEvent()) {
    const std::string line = event.json();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(Event::parse(line), event) << line;
    EXPECT_EQ(Event::parse(line).json(), line);
    senderKinds.insert(event.value.index());
    if (const auto* engine = std::get_if<SyncEvent>(&event.value)) engineKinds.insert(engine->value.index());
  }
  // The table leaves out no kind of event.
  EXPECT_EQ(senderKinds.size(), std::variant_size_v<Event::Value>);
  EXPECT_EQ(engineKinds.size(), std::variant_size_v<decltype(SyncEvent::value)>);
}

TEST(SenderEvent, LineStartsWithItsNumberTimeAndType) {
  const Event sent = at(41, SyncEvent{SyncEvent::Sent{"/home/u/p/a.jpg", 1'048'576, "2026-12-25"}});
  EXPECT_EQ(sent.json(),
            R"({"seq":41,"time":"2027-01-04T17:40:00.123Z","type":"sent","path":"/home/u/p/a.jpg",)"
            R"("bytes":1048576,"day":"2026-12-25"})");

  // Names that are not UTF-8 cross as base64.
  const auto refused = nlohmann::json::parse(at(1, SyncEvent{SyncEvent::Refused{kLatin1Name, "no"}}).json());
  EXPECT_EQ(refused["path"], nlohmann::json({{"base64", "L3Bob3Rvcy9jYWbpIOAgbGEgcGxhZ2UuanBn"}}));

  const auto hello = nlohmann::json::parse(
      at(3, Event::Hello{"daemon", 42, "/s", std::nullopt, std::nullopt, std::nullopt}).json());
  EXPECT_EQ(hello["type"], "hello");
  EXPECT_TRUE(hello["pausedSince"].is_null());
  EXPECT_TRUE(hello["offline"].is_null());

  const auto ended = nlohmann::json::parse(at(2, SyncEvent{SyncEvent::PassFinished{fullReport()}}).json());
  EXPECT_EQ(ended["type"], "pass-ended");
  EXPECT_EQ(ended["summary"], fullReport().summary());
  EXPECT_EQ(ended["sentByDay"]["2026-12-25"], 5);
  EXPECT_EQ(ended["skipped"][".CR2"], 12);

  EXPECT_EQ(at(5, Event::Progress{1'048'576, 20'000'000, 1'000'000, 19}).json(),
            R"({"seq":5,"time":"2027-01-04T17:40:00.123Z","type":"progress","sentBytes":1048576,)"
            R"("totalBytes":20000000,"bytesPerSecond":1000000,"secondsLeft":19})");
}

// A sender from before the bytes were counted writes none: they read as 0.
TEST(SenderEvent, BytesMissingFromAnOlderSenderReadAsNone) {
  const std::string head = R"({"seq":1,"time":"2027-01-04T17:40:00.123Z",)";
  EXPECT_EQ(Event::parse(head + R"("type":"checked","alreadyThere":2,"deletedThere":0})"),
            at(1, SyncEvent{SyncEvent::Checked{2, 0, 0}}));
  EXPECT_EQ(Event::parse(head + R"("type":"failed","path":"/a.jpg","reason":"reset"})"),
            at(1, SyncEvent{SyncEvent::Failed{"/a.jpg", "reset", 0}}));
}

TEST(SenderEvent, FailedPassIsDecidedByTheSameKindAndCodes) {
  for (const SyncError& error : {SyncError::transient("connection refused", 30), SyncError::transient("reset"),
                                 SyncError::refused(413, "too large"), SyncError::state("disk full", 13),
                                 SyncError::state("", 0), SyncError::signedOut()}) {
    const Event event = at(1, SyncEvent{SyncEvent::PassFailed{error}});
    const auto read = std::get<SyncEvent::PassFailed>(std::get<SyncEvent>(Event::parse(event.json()).value).value);
    EXPECT_EQ(read.error.kind(), error.kind()) << error.description();
    EXPECT_EQ(read.error.status(), error.status());
    EXPECT_EQ(read.error.sqliteCode(), error.sqliteCode());
    EXPECT_EQ(read.error.stateFailure(), error.stateFailure());
    EXPECT_EQ(read.error.retryAfter(), error.retryAfter());
    EXPECT_EQ(read.error.description(), error.description());
  }
}

TEST(SenderEvent, DropTooLargeForOneLineListsWhatFitsAndCountsTheRest) {
  SyncReport report;
  const std::string longName = "/home/u/" + std::string(4000, 'a') + ".jpg";
  for (int i = 0; i < 5000; ++i) report.dropped.push_back({longName, DroppedFile::Kind::sent, ""});
  const std::string line = at(1, SyncEvent{SyncEvent::DropFinished{report}}).json();
  EXPECT_LE(line.size(), Event::maxBytes);
  const auto json = nlohmann::json::parse(line);
  const size_t listed = json["dropped"].size();
  EXPECT_GT(listed, 0u);
  EXPECT_LT(listed, report.dropped.size());
  EXPECT_EQ(json["droppedNotListed"], report.dropped.size() - listed);
  const auto read = std::get<SyncEvent::DropFinished>(std::get<SyncEvent>(Event::parse(line).value).value);
  EXPECT_EQ(read.report.dropped.size(), listed);
}

TEST(SenderEvent, UnknownKeysAreIgnored) {
  const auto event = Event::parse(
      R"({"seq":3,"time":"2027-01-04T17:40:00.123Z","type":"offline","reason":"down","new":{"x":[1,2]},"more":null})");
  EXPECT_EQ(event, at(3, Event::Offline{"down"}));
}

TEST(SenderEvent, RefusesLinesThatAreNotEvents) {
  const std::string head = R"({"seq":1,"time":"2027-01-04T17:40:00.123Z",)";
  const struct {
    std::string line;
    Reason reason;
  } cases[] = {
      {"", Reason::malformed},
      {"not json", Reason::malformed},
      {"[1,2]", Reason::malformed},
      {R"({"seq":1,"time":"2027-01-04T17:40:00.123Z","type":"online"} x)", Reason::malformed},
      {R"({"time":"2027-01-04T17:40:00.123Z","type":"online"})", Reason::malformed},
      {R"({"seq":1,"type":"online"})", Reason::malformed},
      {R"({"seq":1,"time":null,"type":"online"})", Reason::malformed},
      {R"({"seq":1,"time":1799084400,"type":"online"})", Reason::malformed},
      {R"({"seq":1,"time":"2027-02-30T17:40:00.000Z","type":"online"})", Reason::malformed},
      {R"({"seq":"1","time":"2027-01-04T17:40:00.123Z","type":"online"})", Reason::malformed},
      {R"({"seq":-1,"time":"2027-01-04T17:40:00.123Z","type":"online"})", Reason::outOfRange},
      {R"({"seq":1e30,"time":"2027-01-04T17:40:00.123Z","type":"online"})", Reason::outOfRange},
      {R"({"seq":1.5,"time":"2027-01-04T17:40:00.123Z","type":"online"})", Reason::outOfRange},
      {head + "}", Reason::malformed},
      {head + R"("type":7})", Reason::malformed},
      {head + R"("type":"teleported"})", Reason::unknownType},
      {head + R"("type":")" + std::string(100'000, 'x') + R"("})", Reason::unknownType},
      {head + R"("type":"sent","path":"/a.jpg","day":"2026-12-25"})", Reason::malformed},
      {head + R"("type":"sent","path":"/a.jpg","bytes":"12","day":"2026-12-25"})", Reason::malformed},
      {head + R"("type":"sent","path":"/a.jpg","bytes":-1,"day":"2026-12-25"})", Reason::outOfRange},
      {head + R"("type":"sent","path":"/a.jpg","bytes":1e300,"day":"2026-12-25"})", Reason::outOfRange},
      {head + R"("type":"sent","path":"/a.jpg","bytes":9223372036854775808,"day":"2026-12-25"})",
       Reason::outOfRange},
      {head + R"("type":"sent","path":"/a.jpg","bytes":2.5,"day":"2026-12-25"})", Reason::outOfRange},
      {head + R"("type":"sent","path":12,"bytes":1,"day":"2026-12-25"})", Reason::malformed},
      {head + R"("type":"sent","path":{"base64":"@@@@"},"bytes":1,"day":"x"})", Reason::malformed},
      {head + R"("type":"sent","path":{"base64":"QQ=="},"bytes":1,"day":{"base64":"QR=="}})",
       Reason::malformed},
      {head + R"("type":"paused","since":"yesterday"})", Reason::malformed},
      {head + R"("type":"pass-failed","kind":"exploded","text":"x"})", Reason::malformed},
      {head + R"("type":"pass-failed","kind":"refused","text":"x"})", Reason::malformed},
      {head + R"("type":"pass-failed","kind":"refused","text":"x","status":1e10})", Reason::outOfRange},
      {head + R"("type":"pass-failed","kind":"transient","text":"x","retryAfter":"soon"})", Reason::malformed},
      {head + R"("type":"pass-failed","kind":"transient","text":"x","retryAfter":1e999})", Reason::malformed},
      {head + R"("type":"pass-ended","sent":1})", Reason::malformed},
      {head + R"("type":"reading","folder":"/p","done":1,"total":[2]})", Reason::malformed},
      {head + R"("type":"checked","alreadyThere":1,"deletedThere":0,"bytes":-5})", Reason::outOfRange},
      {head + R"("type":"progress","sentBytes":1,"totalBytes":2,"bytesPerSecond":"fast","secondsLeft":null})",
       Reason::malformed},
      {head + R"("type":"progress","sentBytes":-1,"totalBytes":2,"bytesPerSecond":null,"secondsLeft":null})",
       Reason::outOfRange},
      {head + R"("type":"progress","totalBytes":2})", Reason::malformed},
      {head + R"("type":"hello","who":"app","pid":1,"stateDir":"/s","pausedSince":12})", Reason::malformed},
      {head + R"("type":"drop-ended")" + R"(,"dropped":[{"path":"/a","kind":"vanished"}]})", Reason::malformed},
      {head + R"("type":"online","x":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
       Reason::malformed},
      {head + R"("type":"offline","reason":")" + std::string(Event::maxBytes, 'x') + R"("})", Reason::tooLong},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(c.line), c.reason) << c.line.substr(0, 200);
  }
}

TEST(SenderEvent, ReportFieldsOfTheWrongKindAreRefused) {
  // A whole report but for one field, which is changed: each change is refused.
  nlohmann::json good = nlohmann::json::parse(at(1, SyncEvent{SyncEvent::DropFinished{dropReport()}}).json());
  ASSERT_FALSE(refusal(good.dump()));
  const std::pair<const char*, nlohmann::json> changes[] = {
      {"sentByDay", {{"2026-12-25", "five"}}},  {"sentByDay", nlohmann::json::array({1})},
      {"skipped", {{".CR2", -1}}},              {"scannedFolders", "/home/u"},
      {"missingFolders", nlohmann::json::array({1})}, {"nextRetryIn", "soon"},
      {"dropped", {{"path", "/a"}}},            {"dropped", nlohmann::json::array({"/a"})},
  };
  for (const auto& [key, value] : changes) {
    nlohmann::json changed = good;
    changed[key] = value;
    EXPECT_TRUE(refusal(changed.dump())) << key << " " << value.dump();
  }
}

class SenderEventText : public ::testing::Test {
 protected:
  ScopedEnvironment zone_{"TZ", "UTC0"};
  ScopedEnvironment home_{"HOME", "/home/u"};
};

TEST_F(SenderEventText, OneLineForPeopleInLocalTime) {
  // 17:40:03 UTC
  const double time = 1'799'084'403.5;
  SyncReport eight;
  eight.sent = 8;
  eight.sentBytes = 8'400'000;
  const struct {
    Event::Value value;
    std::string text;
  } cases[] = {
      {SyncEvent{SyncEvent::Sent{"/home/u/p/a.jpg", 1'048'576, "2026-12-25"}},
       "17:40:03 sent ~/p/a.jpg (1.0 MB, taken 2026-12-25)"},
      {SyncEvent{SyncEvent::PassFinished{eight}}, "17:40:03 pass ended: 8 sent (8.4 MB), 0 already there"},
      {SyncEvent{SyncEvent::Reading{"/home/u/Pictures", 12, 300}}, "17:40:03 reading ~/Pictures: 12 of 300 files"},
      {SyncEvent{SyncEvent::Failed{"/srv/a.jpg", "temporary failure: reset"}},
       "17:40:03 not sent /srv/a.jpg: temporary failure: reset"},
      {SyncEvent{SyncEvent::PassFailed{SyncError::signedOut()}},
       "17:40:03 pass failed: not connected (run `quorvel-sync login`)"},
      {Event::Paused{1'799'084'403}, "17:40:03 paused"},
      {Event::Offline{"the service cannot be reached"}, "17:40:03 offline: the service cannot be reached"},
      {Event::Hello{"daemon", 4242, "/home/u/.local/share/Quorvel", 1'799'080'000, std::nullopt, "metered network"},
       "17:40:03 the daemon (pid 4242) sends from ~/.local/share/Quorvel, paused since 2027-01-04 16:26:40, held: "
       "metered network"},
      {Event::FolderWaiting{"/home/u/Archive"}, "17:40:03 folder waits for your OK: ~/Archive"},
      // A name cannot forge a line nor drive the terminal.
      {SyncEvent{SyncEvent::Refused{"/home/u/a\nb\x1B[2J\xFF.jpg", "no\r\n"}},
       "17:40:03 refused ~/a\\x0Ab\\x1B[2J\\xFF.jpg: no\\x0D\\x0A"},
      {Event::Stopping{}, "17:40:03 stopping"},
      {Event::Progress{12'400'000, 40'000'000, 1'000'000, 28},
       "17:40:03 sending: 12.4 MB of 40.0 MB sent, 1.0 MB/s, about 28 s left"},
      {Event::Progress{0, 40'000'000, std::nullopt, std::nullopt}, "17:40:03 sending: 0 bytes of 40.0 MB sent"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((Event{1, time, c.value}.text()), c.text);
  }
}

}  // namespace
}  // namespace quorvel::test
