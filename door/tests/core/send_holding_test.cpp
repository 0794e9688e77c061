// Held sends: what the door shows between two looks at the caller's line
// leaves in one write, with the same bytes in the same order as when every
// piece goes out at once; a loss or the end of the caller's time that the
// one write finds still ends the visit before the door waits.
#include <gtest/gtest.h>

#include <functional>

#include "base/clock.h"
#include "base/session_output.h"
#include "core/file_display.h"
#include "door_fixture.h"

namespace {

class HeldSendTest : public DoorTest {
 protected:
  void TearDown() override { SetSendHolding(false); }
};

// What the caller gets for a piece of a visit, and in how many writes.
struct Seen {
  std::string bytes;
  int writes = 0;
};

TEST_F(HeldSendTest, AVisitSendsTheSameBytesInFewerWrites) {
  struct Case {
    const char* what;
    std::function<void(platform::FakePlatform&)> visit;
    int heldWrites;  // writes with holding on
  };
  const Case cases[] = {
      {"a line typed and ended",
       [](platform::FakePlatform& f) {
         double t = 0;
         for (char c : std::string("hello there\b\bE")) f.CallerSends(std::string(1, c), t += 0.1);
         f.CallerSends("\r", t + 0.1);
         CallerInput(0, 0, 14, 0, 1, "Ada > ", 12, 0, 6, 1, 1);
       },
       // the prompt with the first key's wait, one per key, the line end at the end of the test
       1 + 14 + 1},
      {"a screen of pieces, then a pause prompt",
       [](platform::FakePlatform& f) {
         ClearScreen(0);
         for (int row = 2; row <= 12; ++row) DISPLAY("*row %}of} text", 11, 0, 0, 0, row, 3, 1, 0, 0, 1);
         f.CallerSends("\r", 1);
         PressEnter();
       },
       2},
      {"a wrapped line", [](platform::FakePlatform& f) {
         const std::string typed(70, 'a');
         double t = 0;
         for (char c : typed + " bbbbbbbbbbbbb") f.CallerSends(std::string(1, c), t += 0.05);
         f.CallerSends("\r", t + 0.05);
         CallerInput(0, 0, 14, 0, 1, "", 12, 0, 0, 0, 1);
       },
       1 + 84 + 1},
  };
  for (const Case& c : cases) {
    Seen seen[2];
    for (bool hold : {false, true}) {
      SetUp();
      SetSendHolding(hold);
      c.visit(*fake);
      SerialFlush();
      seen[hold] = {fake->sent, fake->sendCount};
    }
    EXPECT_EQ(seen[1].bytes, seen[0].bytes) << c.what;
    EXPECT_EQ(seen[1].writes, c.heldWrites) << c.what;
    EXPECT_GE(seen[0].writes, seen[1].writes) << c.what;
  }
}

TEST_F(HeldSendTest, NothingLeavesUntilTheDoorLooksAtTheLine) {
  SetSendHolding(true);
  DISPLAY("first", 15, 0, 0, 0, 1, 1, 0, 0, 0, 0);
  DISPLAY("second", 15, 0, 0, 0, 2, 1, 0, 0, 0, 0);
  EXPECT_EQ(fake->sendCount, 0);
  const std::string held = "\x1b[1;1f\x1b[1;37;40mfirst\x1b[0m\x1b[2;1f\x1b[1;37;40msecond\x1b[0m";
  // Each way of looking at the line (or leaving it) sends what is held, once.
  const std::pair<const char*, std::function<void()>> looks[] = {
      {"a read", [] { SerialDataWaiting(); }},
      {"the carrier test", [] { SerialCarrierLost(); }},
      {"a purge", [] { SerialPurgeInput(); }},
      {"a close", [] { SerialClose(); }},
      {"a wait", [] { WaitSeconds(1); }},
  };
  for (const auto& [what, look] : looks) {
    SetUp();
    SetSendHolding(true);
    Caller.ColourOn = -1;
    DISPLAY("first", 15, 0, 0, 0, 1, 1, 0, 0, 0, 0);
    DISPLAY("second", 15, 0, 0, 0, 2, 1, 0, 0, 0, 0);
    look();
    EXPECT_EQ(fake->sent, held) << what;
    EXPECT_EQ(fake->sendCount, 1) << what;
    SerialDataWaiting();
    EXPECT_EQ(fake->sendCount, 1) << what << ": nothing is sent twice";
  }
}

TEST_F(HeldSendTest, ALossTheWriteFindsEndsTheVisitBeforeTheWait) {
  SetSendHolding(true);
  fake->sendBudget = 4;
  fake->CallerSends("x", 600);  // a wait would last until then
  EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0);
  EXPECT_EQ(fake->TimeText(), "12:00:05");
  EXPECT_NE(platform::Screen().Text().find("Carrier lost ..."), std::string::npos);
  EXPECT_EQ(fake->lineCloseCount, 1);
}

TEST_F(HeldSendTest, APieceManyPacketsLongGoesOutAtOnceAfterWhatIsHeld) {
  SetSendHolding(true);
  WriteCaller("before ");
  const std::string big(200000, 'x');
  WriteCaller(big);
  EXPECT_EQ(fake->sendCount, 2);
  EXPECT_EQ(fake->sent, "before " + big);
  WriteCaller(" after");
  SerialFlush();
  EXPECT_EQ(fake->sent, "before " + big + " after");
}

TEST_F(HeldSendTest, AMutedLineDropsWhatIsHeld) {
  SetSendHolding(true);
  DISPLAY("never seen", 15, 0, 0, 0, 1, 1, 0, 0, 0, 0);
  ASSERT_TRUE(BeginCarrierLoss());
  SerialClose();
  EXPECT_EQ(fake->sent, "");
  EXPECT_EQ(fake->sendCount, 0);
}

}  // namespace
