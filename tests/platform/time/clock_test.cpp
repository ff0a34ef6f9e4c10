/*
 * Checks the clock in virtual mode, where time stands still until it is advanced or delayed, and
 * in real mode. The mode is shared by the whole process, so a test that turns it on turns it off
 * before ending.
 */
#include "platform/time/clock.h"

#include <gtest/gtest.h>

#include <ctime>


TEST(Clock, VirtualTicksAdvanceSixtyPerSecond) {
  UseVirtualClock(true);
  uint32_t t0 = CurrentTicks();
  uint32_t m0 = CurrentMilliseconds();
  AdvanceClock(1000000);
  EXPECT_EQ(CurrentTicks() - t0, 60u);
  EXPECT_EQ(CurrentMilliseconds() - m0, 1000u);
  AdvanceClock(15 * 1000000);  // 900 ticks: the client escape delay
  EXPECT_EQ(CurrentTicks() - t0, 960u);
  uint32_t frozen = CurrentTicks();
  EXPECT_EQ(CurrentTicks(), frozen);
  UseVirtualClock(false);
  EXPECT_GE(CurrentTicks(), frozen);  // real time resumes without going back
}

TEST(Clock, ClockSecondsCountFrom1904InLocalTime) {
  UseVirtualClock(true);
  const int64_t unix = 1700000000;  // 2023-11-14 22:13:20 UTC
  SetVirtualUnixTime(unix);
  uint32_t secs = 0;
  EXPECT_EQ(ReadClockSeconds(&secs), 0);
  time_t t = unix;
  tm local;
  localtime_r(&t, &local);
  // The count is in local time, hence the zone offset; 2082844800 is the number of seconds from
  // 1904 to 1970.
  EXPECT_EQ(secs, uint32_t(unix + local.tm_gmtoff + 2082844800));
  // Two and a half seconds in microseconds; the half is dropped from the count.
  AdvanceClock(2500000);
  EXPECT_EQ(ReadClockSeconds(&secs), 0);
  EXPECT_EQ(secs, uint32_t(unix + local.tm_gmtoff + 2082844800 + 2));
  UseVirtualClock(false);
}

TEST(Clock, RealClockIsThePresent) {
  uint32_t secs = 0;
  ASSERT_EQ(0, ReadClockSeconds(&secs));
  EXPECT_GT(secs, 3'800'000'000u);  // after 2024 in seconds since 1904
}

TEST(Clock, DelayTicksWaitsRealTimeOrMovesTheVirtualClock) {
  UseVirtualClock(true);
  uint32_t t0 = CurrentTicks();
  DelayTicks(10);
  // Ten ticks are 166666.67 microseconds, not a whole number, so one tick of rounding is allowed.
  EXPECT_GE(CurrentTicks() - t0, 10u);
  EXPECT_LE(CurrentTicks() - t0, 11u);
  UseVirtualClock(false);
  t0 = CurrentTicks();
  DelayTicks(2);
  EXPECT_GE(CurrentTicks() - t0, 2u);
}

TEST(Clock, DoubleClickIntervalIsHalfASecond) { EXPECT_EQ(DoubleClickTicks(), 30u); }
