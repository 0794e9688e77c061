// CallerInput on the fake line and clock: the editor's limits, wrapping and
// backspace across segments, the call time-out, arrow words, every form in
// which today's clients send ENTER, Backspace, arrows and reports (split at
// every byte), and the loop's waiting.
#include <gtest/gtest.h>

#include "door_fixture.h"
#include "platform/local_screen.h"
#include "tests/support/caller_terminal.h"

namespace {

TEST_F(DoorTest, HotKeyEndsOnTheFirstCharacterAndEnterAloneGivesEmpty) {
  fake->CallerSends("xy");
  EXPECT_EQ(Input(1, 1), "x");
  fake->CallerSends("\r");
  EXPECT_EQ(Input(1, 1), "y");  // the second byte waited for the next call
  fake->CallerSends("\r");
  EXPECT_EQ(Input(1, 1), "");
}

TEST_F(DoorTest, FullLineRingsTheBellAndBackspaceMakesRoom) {
  fake->CallerSends("abcdef\bg\r");
  EXPECT_EQ(Input(5, 0), "abcdg");
  EXPECT_EQ(Count(fake->sent, "\a"), 1);
  EXPECT_EQ(Count(fake->sent, "\b \b"), 1);
}

// Types `text` and ENTER, one byte every 100 ms.
void TypeSlowly(platform::FakePlatform& fake, const std::string& text) {
  double t = 0;
  for (char c : text) fake.CallerSends(std::string(1, c), t += 0.1);
  fake.CallerSends("\r", t + 0.1);
}

TEST_F(DoorTest, WrapMovesTheLastWordAndTheResultIsWhatWasTyped) {
  const std::string typed =
      "the quick brown fox jumps over the lazy dog and keeps running far past the edge of the screen ok";
  TypeSlowly(*fake, typed);
  EXPECT_EQ(Input(0, 1), typed);
  const std::string screen = platform::Screen().Text(1, 2);
  EXPECT_EQ(screen.substr(0, 80).find("edge"), std::string::npos);  // "edge" would have crossed column 79
  EXPECT_EQ(screen.substr(81, 4), "edge");
  EXPECT_EQ(Caller.CurRow, 3);
}

TEST_F(DoorTest, BackspaceAtTheStartOfAContinuedLineReturnsToThePreviousSegment) {
  const std::string row1(70, 'a');
  TypeSlowly(*fake, row1 + " bbbbbbbbbbbbb\b\b\b\b\b\b\b\b\b\b\b\b\b\bX");
  EXPECT_EQ(Input(0, 1), row1 + "X");
  EXPECT_EQ(Caller.CurRow, 2);  // back on row 1, then ENTER
}

// The chat's line: a prompt on row 6 under a reply on row 5; 80 characters
// without a space, then ENTER or 80 backspaces and ENTER.
TEST_F(DoorTest, LongLineKeepsWhatIsShownAndBackspaceStopsAtThePrompt) {
  for (bool backspaces : {false, true}) {
    SetUp();
    DISPLAY("a reply on row 5", 11, 0, 0, 0, 5, 1, 0, 0, 0, 0);
    std::string keys(80, 'x');
    if (backspaces) keys += std::string(80, '\b');
    double t = 0;
    for (char c : keys) fake->CallerSends(std::string(1, c), t += 0.01);
    fake->CallerSends("\r", t + 0.01);
    CallerInput(0, 0, 14, 0, 1, "Ada > ", 12, 0, 6, 1, 1);

    const std::string kept = backspaces ? "" : std::string(73, 'x');  // columns 7-79
    EXPECT_EQ(Caller.InputResult, kept);
    EXPECT_EQ(Count(fake->sent, "\a"), 7);  // the seven keys beyond the field
    EXPECT_EQ(Count(fake->sent, "\b \b"), backspaces ? 73 : 0);
    const std::string row6 = "Ada > " + kept + std::string(74 - kept.size(), ' ');
    const std::string row5 = "a reply on row 5" + std::string(64, ' ');
    CallerTerminal terminal(fake->sent);
    EXPECT_EQ(terminal.Row(6), row6) << "the caller's terminal";
    EXPECT_EQ(terminal.Row(5), row5) << "the caller's terminal";
    EXPECT_EQ(platform::Screen().Text(6, 6).substr(0, 80), row6) << "the local screen";
    EXPECT_EQ(platform::Screen().Text(5, 5).substr(0, 80), row5) << "the local screen";
  }
}

TEST_F(DoorTest, AHotKeyMayStillTakeTheLastColumn) {
  fake->CallerSends("y");
  CallerInput(1, 0, 15, 0, 1, "", 15, 0, 10, 80, 1);
  EXPECT_EQ(Caller.InputResult, "y");
}

TEST_F(DoorTest, CallTimeOutCountsFromTheStartOfTheCallNotFromTheLastKey) {
  fake->CallerSends("a", 5);
  fake->CallerSends("b", 9);
  EXPECT_EQ(Input(0, 1, 1, 10), "-1");
  EXPECT_EQ(fake->TimeText(), "12:00:16");  // more than 10 seconds after 12:00:05
  EXPECT_NE(fake->sent.substr(fake->sent.size() - 2), "\r\n");  // no line end
}

TEST_F(DoorTest, NegativeTimeOutUsesItsAbsoluteValue) {
  EXPECT_EQ(Input(0, 1, 1, -3), "-1");
  EXPECT_EQ(fake->TimeText(), "12:00:09");
}

TEST_F(DoorTest, ArrowWordsOnlyInArrowMenuMode) {
  struct Case { int16_t mode; std::string bytes; std::string result; };
  const Case cases[] = {
      {1, "H", "UP"},          {1, "P", "DOWN"},      {1, "K", "LEFT"},       {1, "M", "RIGHT"},
      {1, "\x1b[A", "UP"},     {1, "\x1b[B", "DOWN"}, {1, "\x1bOD", "LEFT"},  {1, "\x1b[1;5C", "RIGHT"},
      {0, "H\r", "H"},         {0, "PKM\r", "PKM"},   {0, "\x1b[Ax\r", "x"},  {0, "\x1bOCy\r", "y"},
  };
  for (const Case& c : cases) {
    SetUp();
    Caller.ArrowMenuMode = c.mode;
    fake->CallerSends(c.bytes);
    EXPECT_EQ(Input(0, 1), c.result) << "mode " << c.mode << " bytes " << testing::PrintToString(c.bytes);
  }
}

TEST_F(DoorTest, ArrowWordIsJoinedBehindCompletedSegments) {
  Caller.ArrowMenuMode = 1;
  Caller.CurCol = 75;  // "cd" crosses column 79 and wraps
  double t = 0;
  for (char c : std::string("ab cd")) fake->CallerSends(std::string(1, c), t += 0.1);
  fake->CallerSends("\x1b[A", t + 0.1);
  EXPECT_EQ(Input(0, 1), "ab UP");
}

TEST_F(DoorTest, Byte127IsABackspaceAndBytesAbove127AreIgnored) {
  fake->CallerSends("ab\x7f\x80\xff" "c\r");
  EXPECT_EQ(Input(0, 1), "ac");
}

TEST_F(DoorTest, FossilModeDropsTheCallersStar) {
  SerialClose();
  Caller.FossilMode = 1;
  OpenLine();
  fake->CallerSends("a*b\r");
  EXPECT_EQ(Input(0, 1), "ab");
  Caller.FossilMode = 0;
  fake->CallerSends("a*b\r");
  EXPECT_EQ(Input(0, 1), "a*b");
}

TEST_F(DoorTest, SuppressInputNewLineEndsTheCallWithoutALineEndOnce) {
  Caller.SuppressInputNewLine = 1;
  fake->CallerSends("ok\r");
  const size_t before = fake->sent.size();
  EXPECT_EQ(Input(0, 1), "ok");
  EXPECT_EQ(fake->sent.find("\r\n", before), std::string::npos);
  EXPECT_EQ(Caller.SuppressInputNewLine, 0);
  fake->CallerSends("ok\r");
  Input(0, 1);
  EXPECT_NE(fake->sent.find("\r\n", before), std::string::npos);
}

// Each form of input, sent whole and split in two at every byte (the second
// part 10 ms later); the successive calls must give these results.
TEST_F(DoorTest, TodaysClientInputFormsDecodeTheSameWholeOrSplit) {
  struct Case { const char* name; std::string bytes; std::vector<std::string> results; };
  const Case cases[] = {
      {"CR", "ab\rcd\r", {"ab", "cd"}},
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"CR NUL", std::string("ab\r\0cd\r\0", 8), {"ab", "cd"}},
      {"lone LF", "ab\ncd\n", {"ab", "cd"}},
      {"CR CR is two lines", "ab\r\rcd\r", {"ab", "", "cd"}},
      {"DEL and BS", "ab\x7f\x7f" "cd\bx\r", {"cx"}},
      {"CSI arrow", "a\x1b[Ab\r", {"ab"}},
      {"SS3 arrow", "a\x1bOBb\r", {"ab"}},
      {"modified arrow", "a\x1b[1;2Db\r", {"ab"}},
      {"late cursor report", "a\x1b[24;80Rb\r", {"ab"}},
      {"function key", "a\x1b[15~b\r", {"ab"}},
      {"SS3 function key", "a\x1bOPb\r", {"ab"}},
      {"title string", "a\x1b]0;title\x07" "b\r", {"ab"}},
      {"device control string", "a\x1bP1$r0m\x1b\\b\r", {"ab"}},
      {"meta key", "a\x1bxb\r", {"ab"}},
      {"sequence cut by ENTER", "ab\x1b[2\r", {"ab"}},
  };
  for (const Case& c : cases) {
    for (size_t split = 0; split < c.bytes.size(); ++split) {
      SetUp();
      if (split == 0) {
        fake->CallerSends(c.bytes);
      } else {
        fake->CallerSends(c.bytes.substr(0, split));
        fake->CallerSends(c.bytes.substr(split), 0.01);
      }
      for (const std::string& expected : c.results)
        EXPECT_EQ(Input(0, 1), expected) << c.name << ", split at " << split;
      fake->CallerSends("z\r", 1);  // nothing of the form is left over for the next line
      EXPECT_EQ(Input(0, 1), "z") << c.name << ", split at " << split;
    }
  }
}

TEST_F(DoorTest, LoneEscFollowedLaterByALetterKeepsTheLetter) {
  fake->CallerSends("a\x1b");
  fake->CallerSends("h\r", 1);
  EXPECT_EQ(Input(0, 1), "ah");
}

TEST_F(DoorTest, SequencesAndDroppedKeysDoNotResetTheKeyboardTimeOut) {
  fake->CallerSends("\x1b[24;80R", 200);
  fake->CallerSends("\x1b[A", 290);
  fake->CallerSends(std::string("\x01\0", 2), 295);
  EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0);
  EXPECT_NE(fake->sent.find("Keyboard timeout after 5.0 minutes . . ."), std::string::npos);
}

TEST_F(DoorTest, TheCallerCannotReachTheSysopConsole) {
  // The PC forms of F5, F10 and Up, and the terminal forms of F5 and F10.
  fake->CallerSends(std::string("\0?\0D\0H", 6) + "\x1b[15~\x1b[21~\x1b" "OP\r");
  EXPECT_EQ(Input(0, 1), "?DH");
  EXPECT_EQ(fake->shellCount, 0);
  EXPECT_EQ(Caller.InChat, 0);
  EXPECT_EQ(Caller.TimeAdjust, 0);
}

TEST_F(DoorTest, SysopAndCallerTypingAtTheSameMomentLoseNothing) {
  struct Case {
    const char* what;
    std::string sysop, caller, second;  // the two keys of one moment; the result of this call and of the next
    std::string result, next;
  } cases[] = {
      {"two characters", "a", "b", "", "xab", ""},
      {"the sysop's backspace", "\b", "b", "", "b", ""},
      {"the sysop's DEL", "\x7f", "b", "", "b", ""},
      {"the sysop's ENTER", "\r", "b", "c", "x", "bc"},
      {"both backspace", "\b", "\b", "y", "y", ""},
      {"the caller's ENTER", "a", "\r", "z", "xa", "z"},
  };
  for (const Case& c : cases) {
    SetUp();
    fake->CallerSends("x", 0.5);
    fake->SysopPresses(c.sysop, 1);
    fake->CallerSends(c.caller, 1);
    if (!c.second.empty()) fake->CallerSends(c.second, 2);
    fake->CallerSends("\r", 3);
    fake->CallerSends("\r", 4);
    EXPECT_EQ(Input(0, 1), c.result) << c.what;
    EXPECT_EQ(Input(0, 1), c.next) << c.what << ", the next line";
  }
}

TEST_F(DoorTest, TwentyFirstSegmentIsRefusedWithTheBell) {
  std::string typed;
  while (typed.size() < 21 * 80) typed += "word ";
  fake->CallerSends(typed + "\r");
  Caller.CurRow = 1;
  std::string result = Input(0, 1);
  EXPECT_GT(Count(fake->sent, "\a"), 0);
  EXPECT_EQ(typed.compare(0, result.size(), result), 0) << "the accepted text is what was typed, up to the refusal";
  EXPECT_GE(result.size(), 20u * 75);
  EXPECT_LT(result.size(), 21u * 80);
}

TEST_F(DoorTest, IdleLoopWaitsInsteadOfSpinning) {
  MakeLocal();
  fake->SysopPresses("\r", 299);
  EXPECT_EQ(Input(0, 1), "");
  // One wake-up per :00/:30 refresh and one for the key: about ten, never thousands.
  EXPECT_LE(fake->waitCount, 12);
}

TEST_F(DoorTest, RemoteIdleLoopWakesOnlyForItsDeadlines) {
  fake->CallerSends("\r", 299);
  EXPECT_EQ(Input(0, 1), "");
  EXPECT_LE(fake->waitCount, 20);  // refreshes, two re-opening windows, the key
}

TEST_F(DoorTest, KeyCodeOfReadsTwoBytesLittleEndian) {
  struct Case { std::string key; int16_t code; };
  const Case cases[] = {{"", 0}, {"A", 65}, {"\xff", 255}, {std::string("\0H", 2), 0x4800},
                        {std::string("\0D", 2), 0x4400}, {"ab", 0x6261}};
  for (const Case& c : cases) {
    KeyCodeOf(c.key);
    EXPECT_EQ(Caller.LastKeyCode, c.code) << testing::PrintToString(c.key);
  }
}

// One pass of the input loop reads the clock once and hands the reading down
// (the time checks, the refresh, the lone-ESC spacing of the caller's bytes,
// the wait's deadline), so that a pass never sees two moments.
TEST_F(DoorTest, EachPassReadsTheClockOnce) {
  // Terminal reports that are no keys wake a pass each second without ending the line.
  for (int i = 1; i <= 10; ++i) fake->CallerSends("\x1b[12;40R", i);
  fake->clockReads = 0;
  Input(0, 1, 1, 20);
  EXPECT_EQ(Caller.InputResult, "-1");  // the call's time-out
  const int passes = fake->waitCount + 1;
  EXPECT_GE(passes, 11);
  // One reading per pass, the call's start, and the one wall-clock reading that sets the steady clock.
  EXPECT_LE(fake->clockReads, passes + 2);
}

}  // namespace
