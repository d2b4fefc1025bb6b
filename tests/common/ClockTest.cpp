// Dates as the library writes them: local time, the fraction of a second
// dropped; and moments for scripts, UTC to the millisecond.
#include <gtest/gtest.h>

#include <limits>

#include "support/Clock.h"
#include "support/ScopedEnvironment.h"

namespace quorvel::test {
namespace {

constexpr const char* kFormat = "%Y-%m-%d %H:%M:%S";

TEST(LocalTime, FollowsTheTimeZoneAndDropsTheFraction) {
  const struct {
    const char* zone;
    double seconds;
    std::string written;
  } cases[] = {
      {"UTC0", 0, "1970-01-01 00:00:00"},
      {"UTC0", 59.999, "1970-01-01 00:00:59"},  // dropped, never rounded up into the next minute
      {"UTC0", -0.5, "1969-12-31 23:59:59"},    // half a second before 1970 is still in 1969
      {"ABC-5", 0, "1970-01-01 05:00:00"},      // five hours east of UTC
      // A zone with summer time, written as a rule so that no time zone database is needed.
      {"EST5EDT,M3.2.0,M11.1.0", 1'625'140'800, "2021-07-01 08:00:00"},
      {"EST5EDT,M3.2.0,M11.1.0", 1'609'502'400, "2021-01-01 07:00:00"},
  };
  for (const auto& c : cases) {
    ScopedEnvironment zone("TZ", c.zone);
    EXPECT_EQ(localTime(c.seconds, kFormat), c.written) << c.zone << " " << c.seconds;
  }
}

TEST(UtcMoment, WritesUtcToTheMillisecondAndReadsItBack) {
  const struct {
    double seconds;
    std::string written;
  } cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1'799'084'400.123, "2027-01-04T17:40:00.123Z"},
      {1'799'084'400.1236, "2027-01-04T17:40:00.124Z"},  // to the nearest millisecond
      {1'709'164'800, "2024-02-29T00:00:00.000Z"},       // a leap day
      {253'402'300'799.999, "9999-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) {
    ScopedEnvironment zone("TZ", "ABC-5");  // never local time
    EXPECT_EQ(utcMoment(c.seconds), c.written) << c.seconds;
    const auto read = fromUtcMoment(c.written);
    ASSERT_TRUE(read) << c.written;
    EXPECT_EQ(utcMoment(*read), c.written);
    EXPECT_NEAR(*read, c.seconds, 0.0005);
  }
}

TEST(UtcMoment, WritesMomentsOutsideItsYearsAsTheNearestEnd) {
  EXPECT_EQ(utcMoment(-1), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(utcMoment(1e300), "9999-12-31T23:59:59.999Z");
  EXPECT_EQ(utcMoment(std::numeric_limits<double>::infinity()), "9999-12-31T23:59:59.999Z");
  EXPECT_EQ(utcMoment(std::numeric_limits<double>::quiet_NaN()), "1970-01-01T00:00:00.000Z");
}

TEST(UtcMoment, ReadsNothingButItsOwnForm) {
  for (const char* text : {"", "2027-01-04T17:40:00Z", "2027-01-04T17:40:00.123", "2027-01-04 17:40:00.123Z",
                           "2027-01-04T17:40:00.123+01:00", "2027-02-29T00:00:00.000Z", "2027-13-01T00:00:00.000Z",
                           "2027-00-10T00:00:00.000Z", "2027-01-00T00:00:00.000Z", "2027-01-04T24:00:00.000Z",
                           "2027-01-04T17:60:00.000Z", "2027-01-04T17:40:60.000Z", "1969-12-31T23:59:59.999Z",
                           "2027-01-04T17:40:0a.123Z", "+027-01-04T17:40:00.123Z", "2027-01-04T17:40:00.123Z "}) {
    EXPECT_FALSE(fromUtcMoment(text)) << text;
  }
}

}  // namespace
}  // namespace quorvel::test
