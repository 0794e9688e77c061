// The steady clock: seconds of the day that a step of the wall clock does not
// move, the wall clock for what is shown, and the whole-second waits.
#include <gtest/gtest.h>

#include "base/clock.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fresh_door.h"

namespace {

TEST(SteadyClock, AWallClockStepMovesTheShownTimeOnly) {
  struct Case {
    const char* what;
    int64_t stepSeconds;
    const char* shown;  // hh:mm after the step, 100 s after 12:00:05
  };
  const Case cases[] = {
      {"summer time ends / the clock goes back an hour", -3600, "11:01"},
      {"summer time begins / the clock goes forward an hour", 3600, "13:01"},
      {"a small step back (NTP)", -40, "12:01"},
      {"back past midnight", -13 * 3600, "23:01"},
  };
  for (const Case& c : cases) {
    platform::FakePlatform& fake = FreshDoorSession();
    const int32_t start = SecondsOfDay();
    EXPECT_EQ(start, 12 * 3600 + 5) << c.what;
    fake.SleepMs(50000);
    fake.StepWallClock(c.stepSeconds);
    fake.SleepMs(50000);
    EXPECT_EQ(ElapsedSeconds(start, SecondsOfDay()), 100) << c.what;
    EXPECT_EQ(MinuteOfDay(), 12 * 60 + 1) << c.what;
    EXPECT_EQ(ShownHourMinute(), c.shown) << c.what;
  }
}

TEST(SteadyClock, ANewBackendSetsTheClockAnew) {
  FreshDoorSession({.hour = 8, .minute = 30, .second = 0});
  EXPECT_EQ(SecondsOfDay(), 8 * 3600 + 30 * 60);
  FreshDoorSession({.hour = 23, .minute = 59, .second = 59});
  EXPECT_EQ(SecondsOfDay(), 86399);
}

TEST(SteadyClock, ReadingsCountOnAcrossMidnight) {
  platform::FakePlatform& fake = FreshDoorSession({.hour = 23, .minute = 59, .second = 30});
  const int32_t start = SecondsOfDay();
  fake.SleepMs(90000);
  EXPECT_EQ(SecondsOfDay(), 60);
  EXPECT_EQ(ElapsedSeconds(start, SecondsOfDay()), 90);
}

TEST(WaitSecondsUnlessKey, AKeyOrAStopRequestEndsItEarly) {
  platform::FakePlatform& fake = FreshDoorSession();
  int64_t before = fake.nowMs;
  EXPECT_FALSE(WaitSecondsUnlessKey(3));
  EXPECT_EQ(fake.nowMs - before, 3000);

  before = fake.nowMs;
  fake.SysopPresses("x", 1.5);
  EXPECT_TRUE(WaitSecondsUnlessKey(3));
  EXPECT_EQ(fake.nowMs - before, 1500);

  // Bytes from the caller wake the wait but do not end it, and it does not spin.
  before = fake.nowMs;
  for (int i = 1; i <= 20; ++i) fake.CallerSends("z", 0.1 * i);
  EXPECT_FALSE(WaitSecondsUnlessKey(3));
  EXPECT_EQ(fake.nowMs - before, 3000);

  before = fake.nowMs;
  fake.terminate = true;
  EXPECT_FALSE(WaitSecondsUnlessKey(3));
  EXPECT_EQ(fake.nowMs, before);
}

}  // namespace
