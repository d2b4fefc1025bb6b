// The announcement of photos sent, received through the notifier seam, with a short wait.
#include <gtest/gtest.h>

#include <QDate>

#include <map>
#include <string>
#include <vector>

#include "Announcer.h"
#include "ControllerHarness.h"

namespace quorvel::test {
namespace {

using SentByDay = std::map<std::string, int64_t>;

const QString library = "https://photos.example/app/library/";

struct Announcements {
  std::vector<Announcement> received;
  Announcer announcer{50, [] { return QUrl(library); },
                      [this](const Announcement& announcement) { received.push_back(announcement); }};

  bool waitFor(size_t count) { return eventuallyWithEvents([&] { return received.size() >= count; }, 5s); }
};

std::string today() { return QDate::currentDate().toString("yyyy-MM-dd").toStdString(); }

// Takes the day's wording from the announcer itself, so the expected texts hold whatever form it
// gives a day, and that form is not tested here.
QString named(const std::string& day) { return Announcer::dayName(day); }

TEST(Announcer, TheBurstOfPassesBeforeTheWaitEndsMakesOneAnnouncement) {
  const struct {
    std::string name;
    std::vector<SentByDay> passes;
    QString title;
    QString body;
    std::string day;  // of the click target
  } cases[] = {
      {"one pass, one day", {{{"2024-06-04", 2}}}, "2 photos sent to Quorvel",
       "From " + named("2024-06-04") + ". File them in an album?", "2024-06-04"},
      {"passes of one day add up", {{{today(), 1}}, {{today(), 2}}}, "3 photos sent to Quorvel",
       "From " + named(today()) + ". File them in an album?", today()},
      {"passes over days name the latest", {{{"2024-06-04", 1}}, {{today(), 1}, {"2024-06-05", 1}}},
       "3 photos sent to Quorvel", "From 3 days, the latest " + named(today()) + ". File them in an album?", today()},
  };
  for (const auto& c : cases) {
    const size_t logStart = logText().size();
    Announcements announcements;
    for (const auto& pass : c.passes) announcements.announcer.add(pass);
    EXPECT_TRUE(announcements.received.empty()) << c.name << ": announced before the wait";
    ASSERT_TRUE(announcements.waitFor(1)) << c.name;
    // The announcement of a later pass comes after any that was left of this burst.
    announcements.announcer.add({{"2024-06-04", 1}});
    ASSERT_TRUE(announcements.waitFor(2)) << c.name;
    ASSERT_EQ(announcements.received.size(), 2u) << c.name;
    EXPECT_EQ(announcements.received[1].title, "1 photo sent to Quorvel") << c.name;
    const Announcement& announcement = announcements.received.front();
    EXPECT_EQ(announcement.title, c.title) << c.name;
    EXPECT_EQ(announcement.body, c.body) << c.name;
    const QString target = library + "?day=" + QString::fromStdString(c.day);
    EXPECT_EQ(announcement.target.toString(QUrl::FullyEncoded), target) << c.name;
    // Logged whoever shows it: the log is where it is when no desktop does.
    const std::string logged = "notify «" + c.title.toStdString() + "» «" + c.body.toStdString() + "» → " +
                               target.toStdString();
    EXPECT_NE(logText().find(logged, logStart), std::string::npos) << c.name;
  }
}

// Waiting between the two passes keeps them from merging into one burst. Had the first 5 photos
// been carried over, the second title would count 6 and its body would speak of 2 days.
TEST(Announcer, AnAnnouncementCountsOnlyThePhotosSinceTheOneBefore) {
  Announcements announcements;
  announcements.announcer.add({{"2024-06-04", 5}});
  ASSERT_TRUE(announcements.waitFor(1));
  announcements.announcer.add({{today(), 1}});
  ASSERT_TRUE(announcements.waitFor(2));
  EXPECT_EQ(announcements.received[1].title, "1 photo sent to Quorvel");
  EXPECT_EQ(announcements.received[1].body, "From " + named(today()) + ". File them in an album?");
}

TEST(Announcer, PassesWithoutPhotosOfADayAnnounceNothing) {
  Announcements announcements;
  announcements.announcer.add({});
  announcements.announcer.add({{today(), 0}});
  // A witness with a longer wait, started after them: once it has announced, their wait is over too.
  bool witnessed = false;
  Announcer witness(100, [] { return QUrl(library); }, [&](const Announcement&) { witnessed = true; });
  witness.add({{today(), 1}});
  ASSERT_TRUE(eventuallyWithEvents([&] { return witnessed; }, 5s));
  EXPECT_TRUE(announcements.received.empty());
}

}  // namespace
}  // namespace quorvel::test
