/*
 * Checks date differences and date texts against a clock pinned through SOURCE_DATE_EPOCH and a
 * time zone pinned through TZ. The fixture sets both variables before each test, and a test that
 * needs another moment or zone overrides them with a local ScopedEnv.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <string>

#include "cpp/dates.h"
#include "testkit/test_files.h"

namespace {

// 2023-11-14 22:13:20 UTC is SOURCE_DATE_EPOCH=1700000000.
constexpr std::time_t kNow = 1700000000;

class Dates : public ::testing::Test {
 protected:
  // The members are constructed before SetUp and destroyed after TearDown, so both tzset calls run
  // while tz_ exists.
  void SetUp() override { tzset(); }
  void TearDown() override { tzset(); }
  testkit::ScopedEnv tz_{"TZ", "UTC"};
  testkit::ScopedEnv epoch_{"SOURCE_DATE_EPOCH", "1700000000"};
};

TEST_F(Dates, SecondsMinutesAndDays) {
  const std::time_t start = kNow - 125;
  EXPECT_EQ(cpp::SecondsBetween(&start, &kNow), 125);
  EXPECT_EQ(cpp::MinutesBetween(&start, &kNow), 2);
  EXPECT_EQ(cpp::MinutesBetween(&kNow, &start), -2);
  // Swapped arguments are not symmetric: 125 seconds back within one day gives -1, forward gives
  // 0.
  EXPECT_EQ(cpp::DaysBetween(&kNow, &start), -1);
  EXPECT_EQ(cpp::DaysBetween(&start, &kNow), 0);
  const std::time_t twoDays = kNow - 2 * 86400;
  EXPECT_EQ(cpp::DaysBetween(&twoDays, &kNow), 2);
  // 23:30 on one day to 22:13 on the next: the start hour is later, one midnight.
  const std::time_t lateEvening = kNow - (22 * 3600 + 43 * 60);
  EXPECT_EQ(cpp::DaysBetween(&lateEvening, &kNow), 1);
}

TEST_F(Dates, TodayYesterdayAndTheFullForm) {
  const std::time_t tenMinutesEarlier = kNow - 600;
  EXPECT_EQ(cpp::FormatDate(&tenMinutesEarlier), "Today 22:03");
  const std::time_t yesterday = kNow - 86400;
  EXPECT_EQ(cpp::FormatDate(&yesterday), "Yesterday 22:13");
  const std::time_t future = kNow + 3600;
  // A later time on the same day gets the full form, not "Today".
  EXPECT_EQ(cpp::FormatDate(&future), "2023-11-14 23:13");
  const std::time_t lastWeek = kNow - 7 * 86400;
  EXPECT_EQ(cpp::FormatDate(&lastWeek), "2023-11-07 22:13");
  EXPECT_EQ(cpp::FormatToday(), "Nov 14 2023");
}

TEST_F(Dates, OneMinuteBeforeMidnightReadOneMinuteAfterIsYesterday) {
  // 2023-11-15 00:01 UTC.
  testkit::ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700006460");
  // Two minutes apart is enough for "Yesterday": midnight decides, not 24 hours.
  const std::time_t beforeMidnight = 1700006460 - 120;  // 23:59 the day before
  EXPECT_EQ(cpp::FormatDate(&beforeMidnight), "Yesterday 23:59");
}

TEST_F(Dates, LocalTimeDecidesTheDay) {
  // In UTC-5 the epoch is 17:13, and 10:00 UTC is 05:00 the same local day.
  testkit::ScopedEnv tz("TZ", "EST5");
  // SetUp has already loaded UTC, so the changed TZ must be read again.
  tzset();
  const std::time_t morning = kNow - (12 * 3600 + 13 * 60 + 20);
  EXPECT_EQ(cpp::FormatDate(&morning), "Today 05:00");
}

}  // namespace
