// Dates as the library writes them: local time, the fraction of a second dropped.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorvel::test
