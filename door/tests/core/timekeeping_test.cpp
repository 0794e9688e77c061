// Time keeping on the fake clock: the keyboard time-out (not at exactly 300
// idle seconds, and across midnight), time expiry, the :00/:30 status
// refresh, the idle re-opening windows, whole-second waits and the terminal
// detection.
#include <gtest/gtest.h>

#include "core/timekeeping.h"
#include "display/status_line.h"
#include "door_fixture.h"

namespace {

TEST_F(DoorTest, ElapsedSecondsCountsAcrossMidnight) {
  EXPECT_EQ(ElapsedSeconds(86399, 0), 1);
  EXPECT_EQ(ElapsedSeconds(86370, 300), 330);
  EXPECT_EQ(ElapsedSeconds(100, 100), 0);
  EXPECT_EQ(ElapsedSeconds(100, 160), 60);
}

TEST_F(DoorTest, WaitSecondsSleepsWholeSeconds) {
  WaitSeconds(0);
  EXPECT_EQ(fake->TimeText(), "12:00:05");
  WaitSeconds(3);
  EXPECT_EQ(fake->TimeText(), "12:00:08");
}

TEST_F(DoorTest, KeyboardTimeOutFiresAfterMoreThan300IdleSecondsNotAtExactly300) {
  struct Case { double keyAfter; bool timedOut; };
  const Case cases[] = {{299, false}, {300, false}, {301, true}, {400, true}};
  for (const Case& c : cases) {
    SetUp();
    fake->CallerSends("x\r", c.keyAfter);
    int status = ExitStatusOf([&] {
      Input(0, 1);
      throw ProgramEnd{-2};  // the call returned: no time-out
    });
    EXPECT_EQ(status, c.timedOut ? 0 : -2) << "key after " << c.keyAfter;
    EXPECT_EQ(fake->sent.find("Keyboard timeout after 5.0 minutes . . .") != std::string::npos, c.timedOut);
    if (c.timedOut) {
      EXPECT_EQ(fake->TimeText(), c.keyAfter > 301 ? "12:05:09" : fake->TimeText());  // fired at 12:05:06, then 3 s
    }
  }
}

TEST_F(DoorTest, KeyboardTimeOutFiresAcrossMidnight) {
  MakeLocal();
  fake->SetTime(23, 59, 30);
  Caller.DoorStartMinute = 23 * 60 + 59;
  Caller.LogonMinute = Caller.DoorStartMinute;
  EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0);
  EXPECT_EQ(fake->TimeText(), "00:04:34");  // idle 301 s at 00:04:31, then the 3-second pause
  EXPECT_NE(platform::Screen().Text().find("Keyboard timeout after 5.0 minutes"), std::string::npos);
}

// The wall clock steps while the caller thinks (an NTP step, or summer time
// beginning or ending in the door's zone): the idle time and the caller's time
// are measured on the steady clock, so the visit goes on with its minutes.
TEST_F(DoorTest, AWallClockStepNeitherEndsTheVisitNorCostsTime) {
  struct Case { const char* what; int64_t stepSeconds; const char* shownAfter; };
  const Case cases[] = {
      {"back an hour", -3600, "11:03"},
      {"forward an hour", 3600, "13:03"},
      {"back a minute", -60, "12:02"},
      {"forward a day", 86400, "12:03"},
  };
  for (const Case& c : cases) {
    SetUp();
    bool stepped = false;
    fake->beforeAdvance = [&] {
      if (!stepped && fake->nowMs >= (12LL * 3600 + 100) * 1000) {
        fake->StepWallClock(c.stepSeconds);
        stepped = true;
      }
    };
    fake->CallerSends("still here\r", 200);
    int status = ExitStatusOf([&] {
      Input(0, 1);
      throw ProgramEnd{-2};  // the call returned with the line
    });
    EXPECT_TRUE(stepped) << c.what;
    EXPECT_EQ(status, -2) << c.what;
    EXPECT_EQ(Caller.InputResult, "still here") << c.what;
    EXPECT_EQ(fake->sent.find("Keyboard timeout"), std::string::npos) << c.what;
    DrawStatusLine();
    EXPECT_EQ(Caller.MinutesInDoor, 3) << c.what;  // 12:00 to 12:03:25 on the steady clock
    EXPECT_EQ(Caller.MinutesLeft, 57) << c.what;
    EXPECT_EQ(platform::Screen().Text(25, 25).substr(74, 5), c.shownAfter) << c.what << ": the sysop's clock";
  }
}

TEST_F(DoorTest, KeyboardTimeOutKeepsALongerLimitAndRaisesAShortOne) {
  struct Case { int16_t limit; int16_t effective; const char* text; };
  const Case cases[] = {{0, 300, "after 5.0 minutes"}, {59, 300, "after 5.0 minutes"},
                        {330, 330, "after 5.50 minutes"}};
  for (const Case& c : cases) {
    SetUp();
    Caller.KeyboardTimeout = c.limit;
    int32_t last = SecondsOfDay() - c.effective;
    CheckTimeLimits(last);  // exactly at the limit: nothing
    EXPECT_EQ(Caller.KeyboardTimeout, c.effective);
    --last;
    EXPECT_EQ(ExitStatusOf([&] { CheckTimeLimits(last); }), 0);
    EXPECT_NE(fake->sent.find(c.text), std::string::npos) << c.limit;
  }
}

TEST_F(DoorTest, TimeExpiresBelowTwoMinutesLeft) {
  struct Case { int16_t left; bool expires; };
  for (const Case& c : {Case{2, false}, Case{1, true}, Case{0, true}}) {
    SetUp();
    Caller.MinutesLeft = c.left;
    int32_t last = SecondsOfDay();
    int status = ExitStatusOf([&] {
      CheckTimeLimits(last);
      throw ProgramEnd{-2};
    });
    EXPECT_EQ(status, c.expires ? 0 : -2) << c.left;
    EXPECT_EQ(fake->sent.find("Sorry, but your time has expired!") != std::string::npos, c.expires);
  }
}

TEST_F(DoorTest, StatusLineIsRefreshedOnceAtEachHalfMinute) {
  MakeLocal();
  std::vector<std::string> refreshes;
  // DrawStatusLine recomputes MinutesLeft: a sentinel shows each refresh.
  Caller.MinutesLeft = 999;
  fake->beforeAdvance = [&] {
    if (Caller.MinutesLeft != 999) refreshes.push_back(fake->TimeText());
    Caller.MinutesLeft = 999;
  };
  fake->SysopPresses("a", 20);  // keys in between do not add refreshes
  fake->SysopPresses("b", 30.5);
  fake->SysopPresses("\r", 100);
  Input(0, 1);
  fake->beforeAdvance = nullptr;
  EXPECT_EQ(refreshes, (std::vector<std::string>{"12:00:30", "12:01:00", "12:01:30"}));
}

TEST_F(DoorTest, IdleLineIsReopenedInsideBothWindows) {
  fake->CallerSends("x\r", 130);
  EXPECT_EQ(Input(0, 1), "x");
  std::vector<int> idleAtClose;
  for (int64_t ms : fake->lineCloseTimesMs) idleAtClose.push_back(static_cast<int>(ms / 1000 - 12 * 3600 - 5));
  // Each re-opening pauses 2 seconds, so a window sees three of them.
  EXPECT_EQ(idleAtClose, (std::vector<int>{50, 52, 54, 110, 112, 114}));
  EXPECT_EQ(fake->lineOpenCount, 1 + 6);
  EXPECT_TRUE(fake->lineOpen);
}

TEST_F(DoorTest, IdleReopeningFindsTheCarrierGone) {
  fake->HangUpAfter(51);  // while the line is closed for the re-opening
  EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0);
  EXPECT_NE(platform::Screen().Text().find("Carrier lost ..."), std::string::npos);
  EXPECT_EQ(fake->TimeText(), "12:00:57");
}

TEST_F(DoorTest, IdleReopeningOfAFossilLineThatNoLongerAnswers) {
  SerialClose();
  Caller.FossilMode = 1;
  OpenLine();
  fake->fossilAnswer = 0;
  EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0);
  // Without an answering line the message can only reach the local screen.
  EXPECT_NE(platform::Screen().Text().find("Fossil driver not initialized!"), std::string::npos);
}

TEST_F(DoorTest, NoReopeningInALocalRun) {
  MakeLocal();
  fake->SysopPresses("\r", 130);
  Input(0, 1);
  EXPECT_TRUE(fake->lineCloseTimesMs.size() == 1u);  // only the fixture's close
}

TEST_F(DoorTest, DetectTerminalFindsAnsiOnTheSecondQuery) {
  fake->CallerSends("RIPSCRIP015400", 0.5);
  fake->CallerSends("\x1b[24;80R", 3.5);  // too late for the first query
  DetectTerminal();
  EXPECT_EQ(Caller.AnsiOn, -1);
  EXPECT_EQ(Caller.TerminalReply, "RIPSCRIP015400");
  EXPECT_EQ(Count(fake->sent, "\x1b[6n"), 2);
  EXPECT_EQ(fake->sent.substr(0, 3), "\x1b[!");
  // The RIP answer ended the first wait at 0.5 s, the first ANSI query waited
  // its full 2 s, the second ended with the report at 3.5 s.
  EXPECT_EQ(fake->nowMs, (12 * 3600 + 5) * 1000LL + 3500);
  fake->CallerSends("ab\r");
  EXPECT_EQ(Input(0, 1), "ab");  // nothing of the report is typed
}

// A caller who floods the line while the terminal is asked: the detection
// keeps no more than a terminal's answer needs and still finds the report.
TEST_F(DoorTest, DetectTerminalKeepsAFewHundredBytesOfAFlood) {
  const std::string flood(4 << 20, 'x');
  fake->CallerSends(flood, 0.5);  // in place of the RIP answer
  fake->CallerSends(flood, 1.5);  // over the first ANSI query
  fake->CallerSends("\x1b[24;80R", 3.5);
  DetectTerminal();
  EXPECT_LE(Caller.TerminalReply.size(), 256u);
  EXPECT_EQ(Caller.TerminalReply, std::string(Caller.TerminalReply.size(), 'x'));
  EXPECT_EQ(Caller.AnsiOn, -1);
}

TEST_F(DoorTest, DetectTerminalWithoutAnAnswerKeepsTheDropFilesValue) {
  for (int16_t fromDropFile : {0, -1}) {
    SetUp();
    Caller.AnsiOn = fromDropFile;
    DetectTerminal();
    EXPECT_EQ(Caller.AnsiOn, fromDropFile);
    EXPECT_EQ(fake->TimeText(), "12:00:10");  // 1 + 2 + 2 seconds at most
  }
}

TEST_F(DoorTest, DetectTerminalEndsEachWaitWhenTheAnswerComes) {
  // A VT-style terminal: no RIP answer, the cursor report 80 ms after the
  // ANSI query that follows the RIP query's full second.
  const int64_t start = fake->nowMs;
  fake->CallerSends("\x1b[24;80R", 1.08);
  DetectTerminal();
  EXPECT_EQ(Caller.AnsiOn, -1);
  EXPECT_EQ(Count(fake->sent, "\x1b[6n"), 1);
  EXPECT_EQ(fake->nowMs - start, 1080);  // the unanswered RIP query's full second, then 80 ms
}

TEST_F(DoorTest, DetectTerminalStopsWaitingWhenTheCallerHangsUp) {
  const int64_t start = fake->nowMs;
  fake->HangUpAfter(0.3);
  EXPECT_EQ(ExitStatusOf([] { DetectTerminal(); }), 0);
  EXPECT_EQ(fake->nowMs - start, 300);
}

TEST_F(DoorTest, ReportTailArrivingAfterDetectionIsNotTyped) {
  fake->CallerSends("\x1b[2", 1.5);
  fake->CallerSends("4;80R", 4);
  DetectTerminal();
  EXPECT_EQ(Caller.AnsiOn, -1);
  fake->CallerSends("ab\r", 1);
  EXPECT_EQ(Input(0, 1), "ab");
}

TEST_F(DoorTest, DetectTerminalInALocalRunAssumesAnsi) {
  MakeLocal();
  DetectTerminal();
  EXPECT_EQ(Caller.AnsiOn, -1);
  EXPECT_EQ(fake->TimeText(), "12:00:05");
}

}  // namespace
