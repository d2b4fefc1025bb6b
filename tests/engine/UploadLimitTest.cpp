// The uploadLimit preference: rates in their units, timetables through the
// day and round midnight, and what is refused with its reason.
#include "engine/UploadLimit.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(UploadLimit, RatesInTheirUnits) {
  // A decimal prefix multiplies by 1000 and one with an i by 1024, so 800KiB is 800 * 1024 =
  // 819,200 while 10kB is 10,000. A bare number is taken as bytes.
  const struct {
    const char* text;
    // An empty optional means no limit. Both "off" and an empty text parse to it, so neither
    // counts as an error.
    std::optional<int64_t> rate;
  } cases[] = {
      {"500K", 500'000},     {"2M", 2'000'000},        {"2.5MB/s", 2'500'000}, {"800KiB", 819'200},
      {"1MiB/s", 1'048'576}, {"1.5G", 1'500'000'000}, {"4000", 4'000},        {"4000B/s", 4'000},
      {"10kB", 10'000},      {"off", std::nullopt},    {"", std::nullopt},     {"  3M  ", 3'000'000},
  };
  // Minutes 0 and 1439 (23 * 60 + 59) are the two ends of a day, and a plain rate must answer
  // alike at both. The ASSERT comes first because the lines after it dereference limit.
  for (const auto& c : cases) {
    std::string why;
    const auto limit = UploadLimit::parse(c.text, &why);
    ASSERT_TRUE(limit) << c.text << ": " << why;
    EXPECT_EQ(limit->rateAt(0), c.rate) << c.text;
    EXPECT_EQ(limit->rateAt(1439), c.rate) << c.text;
    EXPECT_EQ(limit->unlimited(), !c.rate) << c.text;
    EXPECT_EQ(limit->plainRate(), c.rate) << c.text;
  }
}

TEST(UploadLimit, RatesForPeople) {
  const std::pair<int64_t, const char*> cases[] = {
      {5'000'000, "5 MB/s"}, {1'500'000, "1.5 MB/s"}, {800'000, "800 kB/s"}, {10'000'000, "10 MB/s"}};
  for (const auto& [rate, text] : cases) EXPECT_EQ(UploadLimit::describe(rate), text);
}

TEST(UploadLimit, ATimetableHoldsEachRateUntilTheNextAndRoundMidnight) {
  const auto limit = UploadLimit::parse("08:00,1M 19:00,4M 23:30,off");
  ASSERT_TRUE(limit);
  const struct {
    int minute;
    std::optional<int64_t> rate;
  } cases[] = {
      {0, std::nullopt},  // still the 23:30 period of the day before
      {8 * 60 - 1, std::nullopt},
      {8 * 60, 1'000'000},
      {19 * 60 - 1, 1'000'000},
      {19 * 60, 4'000'000},
      {23 * 60 + 29, 4'000'000},
      {23 * 60 + 30, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(limit->rateAt(c.minute), c.rate) << c.minute;
  // The off period from 23:30 doesn't make the whole preference unlimited. plainRate() is empty
  // for a timetable as well as for "off", so only unlimited() tells the two apart.
  EXPECT_FALSE(limit->unlimited());
  EXPECT_EQ(limit->plainRate(), std::nullopt) << "a timetable";
  EXPECT_EQ(limit->text(), "08:00,1M 19:00,4M 23:30,off");
  // One entry holds all day.
  EXPECT_EQ(UploadLimit::parse("9:15,2M")->rateAt(0), 2'000'000);
}

TEST(UploadLimit, WhatIsRefusedIsNamed) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"fast", "\"fast\" is not a rate"},
      {"0", "is not a rate above 0"},
      {"0.0001", "is not a rate above 0"},
      {"99999999G", "\"99999999G\" is too large a rate: at most 1000000G"},
      {"-2M", "\"-2M\" is not a rate"},
      {"2X", "\"X\" is not a unit"},
      {"2mb", "\"mb\" is not a unit"},
      {"08:00", "\"08:00\" is not a time and a rate"},
      {"8,1M", "\"8\" is not a time of day"},
      {"24:00,1M", "\"24:00\" is not a time of day"},
      {"08:60,1M", "\"08:60\" is not a time of day"},
      {"08:00,1M 07:00,2M", "07:00 comes before 08:00; the times must grow"},
      {"06:00,1M 9:00,2M 8:30,3M", "8:30 comes before 9:00; the times must grow"},
      {"08:00,1M 8:00,2M", "8:00 comes twice (as 08:00); the times must grow"},
      {"08:00,", "\"\" is not a rate"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(UploadLimit::parse(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
  }
}

}  // namespace
}  // namespace quorvel
