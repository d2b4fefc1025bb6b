// The emulator's web library (/app/library/), the pages the app opens: the
// whole library, and the day a notification of photos sent leads to. Photos
// go up through the real sync engine, so that the day each page gathers is
// checked against the day the app announces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "engine/SyncEngine.h"
#include "engine/UploadRecords.h"
#include "folders/MediaFiles.h"
#include "service/HttpSession.h"
#include "support/Clock.h"
#include "support/EmulatorProcess.h"
#include "support/Files.h"
#include "support/RegularFile.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using nlohmann::json;

// Sets the time zone of this process, and so of the emulator it starts; the
// earlier zone comes back at the end.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* earlier = std::getenv("TZ")) earlier_ = earlier;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (earlier_) setenv("TZ", earlier_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> earlier_;
};

// A local time of the zone in force, in seconds since 1970.
double localTime(int year, int month, int day, int hour, int minute) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_isdst = -1;
  return static_cast<double>(std::mktime(&parts));
}

// Where a page shows an item in its grid (its name's tooltip; the deleted list has none).
std::string tileOf(const std::string& name) { return "title=\"" + name + "\""; }

size_t tileCount(const std::string& html) {
  size_t count = 0;
  for (size_t at = html.find("<div class=\"item\">"); at != std::string::npos; at = html.find("<div class=\"item\">", at + 1)) {
    ++count;
  }
  return count;
}

class EmulatorLibraryPageTest : public ::testing::Test {
 protected:
  // Thirteen hours ahead of UTC: a photo of just after midnight is of the day
  // before in UTC, so a page that dated items in UTC would put it a day off.
  TimeZone zone{"QRV-13"};
  test::EmulatorProcess emulator;
  test::TempDir dir;
  std::string folder = dir / "photos";
  std::shared_ptr<StateStore> store = std::make_shared<StateStore>(dir / "state/state.sqlite");
  APIClient api{emulator.url(), emulator.signIn(), HttpSession::shared(), ClientVersion("1", "1")};
  SyncEngine engine{store, api, {.concurrency = 2, .retryWaits = {0.01}}, nullptr, [](const std::string&) {},
                    [](const SyncEvent&) {}};
  std::string today = dayKey(nowSeconds());

  EmulatorLibraryPageTest() {
    std::filesystem::create_directories(folder);
    store->addFolder(folder);
  }

  std::string photo(const std::string& name, unsigned seed, double modified) {
    const std::string path = folder + "/" + name;
    test::writeSized(path, 100 + seed, seed);
    test::setModified(path, modified);
    return path;
  }

  // Items already in the library without a file time: dated by their arrival, today.
  void seed(const std::vector<std::string>& names) {
    json items = json::array();
    for (const auto& name : names) {
      char digest[65];
      std::snprintf(digest, sizeof digest, "%064zx", std::hash<std::string>{}(name));
      items.push_back({{"sha256", digest}, {"bytes", 10}, {"mime", "image/png"}, {"name", name}});
    }
    ASSERT_EQ(emulator.request("POST", "/admin/media", items.dump()).first, 200);
  }

  HttpResponse post(const std::string& path, const std::string& form) {
    return HttpSession::shared()->perform(HttpRequest{
        "POST", emulator.url() + path, {"Content-Type: application/x-www-form-urlencoded"}, form, {}, nullptr, {}});
  }
};

TEST_F(EmulatorLibraryPageTest, PagesShowTheLibraryAndTheDayTheAppAnnounces) {
  const std::string early = "early.jpg", late = "late.mov", before = "before.jpg", gone = "gone.jpg";
  photo(early, 1, localTime(2023, 5, 4, 0, 30));
  photo(late, 2, localTime(2023, 5, 4, 23, 10));
  photo(before, 3, localTime(2023, 5, 3, 12, 0));
  const std::string deleted = photo(gone, 4, localTime(2023, 5, 4, 12, 0));
  const SyncReport report = engine.sync(std::nullopt);
  ASSERT_EQ(report.sent, 4);
  ASSERT_EQ(report.sentByDay, (std::map<std::string, int64_t>{{"2023-05-03", 1}, {"2023-05-04", 3}}));
  // A click on the notification opens the day it names: what was sent that day is there.
  for (const auto& [day, count] : report.sentByDay) {
    const auto [status, html] = emulator.request("GET", "/app/library/?day=" + day);
    EXPECT_EQ(status, 200) << day;
    EXPECT_EQ(tileCount(html), static_cast<size_t>(count)) << day << "\n" << html;
  }
  emulator.forget(MediaFiles::sha256(deleted));
  seed({"seeded.png"});

  struct Case {
    std::string path;
    long status;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  };
  const std::vector<std::string> sent{tileOf(early), tileOf(late), tileOf(before)};
  const std::string nothing = "Nothing on this day.";
  const std::string notADay = "is not a day";
  const std::vector<Case> cases{
      {"/", 200, {"Computers waiting for approval", tileOf(early), tileOf("seeded.png")}, {tileOf(gone)}},
      {"/app/library/",
       200,
       {tileOf(early), tileOf(late), tileOf(before), tileOf("seeded.png"), "Deleted in the library (1)"},
       {tileOf(gone), "Computers waiting for approval"}},
      {"/app/library", 200, {tileOf(early), tileOf(late), tileOf(before), tileOf("seeded.png")}, {tileOf(gone)}},
      {"/app/library/?day=2023-05-04",
       200,
       {"Thursday 4 May 2023", tileOf(early), tileOf(late), "href=\"/app/library/\""},
       {tileOf(before), tileOf("seeded.png"), tileOf(gone), nothing}},
      {"/app/library/?day=2023-05-03", 200, {"Wednesday 3 May 2023", tileOf(before)}, {tileOf(early), tileOf(late)}},
      {"/app/library/?day=" + today, 200, {tileOf("seeded.png")}, sent},
      {"/app/library/?day=2023-05-05", 200, {"Friday 5 May 2023", nothing, "href=\"/app/library/\""}, sent},
      {"/app/library/?day=2024-02-29", 200, {"Thursday 29 February 2024", nothing}, {}},
      {"/app/library/?day=2023-02-29", 400, {notADay, "2023-02-29"}, sent},
      {"/app/library/?day=2023-13-01", 400, {notADay}, sent},
      {"/app/library/?day=2023-04-31", 400, {notADay}, sent},
      {"/app/library/?day=2023-5-4", 400, {notADay}, sent},
      {"/app/library/?day=20230504", 400, {notADay}, sent},
      {"/app/library/?day=2023-05-04x", 400, {notADay}, sent},
      {"/app/library/?day=", 400, {notADay}, sent},
      {"/app/library/?day=%3Cscript%3Ealert(1)%3C%2Fscript%3E",
       400,
       {notADay, "&lt;script&gt;alert(1)&lt;/script&gt;"},
       {"<script>"}},
  };
  for (const auto& c : cases) {
    const auto [status, html] = emulator.request("GET", c.path);
    EXPECT_EQ(status, c.status) << c.path;
    for (const auto& text : c.shown) EXPECT_NE(html.find(text), std::string::npos) << c.path << " lacks " << text;
    for (const auto& text : c.notShown) EXPECT_EQ(html.find(text), std::string::npos) << c.path << " shows " << text;
  }
}

// A day of more than a page keeps its day from page to page, and Delete on a
// page of the web library comes back to it, never to another site.
TEST_F(EmulatorLibraryPageTest, PagesOfADayKeepTheDayAndDeleteComesBack) {
  std::vector<std::string> names;
  for (int i = 0; i < 125; ++i) names.push_back("seeded" + std::to_string(i) + ".png");
  seed(names);
  const std::string dayAddress = "/app/library/?day=" + today;

  const auto first = emulator.request("GET", dayAddress).second;
  EXPECT_EQ(tileCount(first), 120u);
  EXPECT_NE(first.find("Page 1 of 2"), std::string::npos);
  EXPECT_NE(first.find("href=\"" + dayAddress + "&amp;page=2\""), std::string::npos) << first;
  const auto second = emulator.request("GET", dayAddress + "&page=2").second;
  EXPECT_EQ(tileCount(second), 5u);
  EXPECT_NE(second.find("Page 2 of 2"), std::string::npos);
  EXPECT_NE(emulator.request("GET", "/app/library/").second.find("href=\"/app/library/?page=2\""), std::string::npos);

  const std::string digest = emulator.media().at(0).at("sha256");
  const HttpResponse deleted = post("/media/forget", "sha256=" + digest + "&back=%2Fapp%2Flibrary%2F%3Fday%3D" +
                                                         today + "%26page%3D2");
  EXPECT_EQ(deleted.status, 302);
  EXPECT_EQ(deleted.header("Location"), dayAddress + "&page=2");
  EXPECT_EQ(tileCount(emulator.request("GET", dayAddress + "&page=2").second), 4u);
  for (const std::string back : {"https%3A%2F%2Felsewhere.test%2Fapp%2Flibrary%2F", "%2F%2Felsewhere.test%2F", ""}) {
    const HttpResponse answer = post("/media/forget", "sha256=" + digest + "&back=" + back);
    EXPECT_EQ(answer.header("Location"), "/") << back;
  }
}

// An upload taken up again after its file was touched is dated by the time
// offered last: the one the app counts the file under once it is sent.
TEST_F(EmulatorLibraryPageTest, AResumedUploadTakesTheTimeOfferedLast) {
  const std::string path = dir / "resumed.jpg";
  test::writeFile(path, "resumed bytes");
  const PrepareFile offered{MediaFiles::sha256(path), 13, "image/jpeg", "resumed.jpg",
                            static_cast<int64_t>(localTime(2022, 1, 10, 9, 0)) * 1000};
  ASSERT_EQ(api.prepare("lib-1", {offered}, false).at(0).status, PrepareResult::Status::upload);
  PrepareFile touched = offered;
  touched.lastModified = static_cast<int64_t>(localTime(2022, 1, 11, 9, 0)) * 1000;
  const PrepareResult again = api.prepare("lib-1", {touched}, false).at(0);
  ASSERT_EQ(again.status, PrepareResult::Status::upload);
  const struct Opened {
    int descriptor;
    ~Opened() { ::close(descriptor); }
  } file{openRegularFile(path)};
  api.putFile(*again.url, FileSlice{file.descriptor, 0, 13},
              again.headers.value_or(std::map<std::string, std::string>{}));
  ASSERT_EQ(api.complete("lib-1", CompleteBody{{*again.mediaId}, std::nullopt}).at(0).status,
            CompleteResult::Status::queued);

  EXPECT_EQ(tileCount(emulator.request("GET", "/app/library/?day=2022-01-11").second), 1u);
  EXPECT_EQ(tileCount(emulator.request("GET", "/app/library/?day=2022-01-10").second), 0u);
}

}  // namespace
}  // namespace quorvel
