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
  report.account = {true, "ana@example.org", "lib-1", ""};
  // The byte E9 starts a longer sequence in UTF-8, but an escape character follows, so it is
  // invalid by itself. The rest, ESC [2J, would clear a terminal.
  report.folders = {Folder{FolderInfo{"/photos/caf\xE9\x1B[2J", true, std::nullopt, std::nullopt, std::nullopt},
                           false, false}};
  // The newline in the name would split one entry over two lines, and the reason carries a
  // sequence that sets a terminal's title.
  report.unsent = {UnsentContent{"/photos/a\nb.jpg", 10, ContentState::refused, "bad \x1B]0;title\x07", 0}};
  return report;
}

TEST(StatusReport, JsonStaysValidWhateverTheFileNames) {
  const StatusReport report = reportWithHostileNames();
  std::string written;
  // nlohmann's dump() throws on invalid UTF-8 unless told to replace or ignore it, so one bad file
  // name could cost the whole report.
  ASSERT_NO_THROW(written = report.json());
  // With exceptions turned off, a failed parse gives a discarded value, and the next line can
  // print the text that failed.
  const auto json = nlohmann::json::parse(written, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << written;
  // EF BF BD is U+FFFD, the replacement character. The escape character stays in the data, since
  // JSON can carry it in escaped form.
  EXPECT_EQ(json["folders"][0]["path"], "/photos/caf\xEF\xBF\xBD\x1B[2J") << "the stray byte is replaced, not lost";
  EXPECT_EQ(json["unsent"][0]["path"], "/photos/a\nb.jpg");
  EXPECT_EQ(json["sender"], nullptr);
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
