// The fake backend's clock and queues behave as the door's tests rely on.
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

TEST(FakePlatform, WaitsAdvanceTheClockAndReleaseQueuedInputAtItsMoment) {
  auto& fake = platform::InstallFake();
  fake.SetTime(23, 59, 58);
  fake.CallerSends("hi", 3);
  EXPECT_FALSE(fake.LineDataWaiting());
  EXPECT_TRUE(fake.WaitForInput(-1));
  EXPECT_EQ(fake.TimeText(), "00:00:01");
  EXPECT_EQ(fake.DateText(), "12-22-1992");
  EXPECT_EQ(fake.LineReadByte(), 'h');
  EXPECT_EQ(fake.LineReadByte(), 'i');
  EXPECT_EQ(fake.LineReadByte(), -1);
  EXPECT_FALSE(fake.WaitForInput(500));
  EXPECT_EQ(fake.TimeText(), "00:00:01");  // 500 ms later, same second
}
