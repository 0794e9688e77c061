// The sysop console: the key table in normal and arrow mode, the toggles,
// the PCBoard requests, the display switch, the shell and the chat.
#include <gtest/gtest.h>

#include "core/file_display.h"
#include "core/sysop_console.h"
#include "door_fixture.h"
#include "tests/support/caller_terminal.h"

namespace {
// Plays sysop keys and caller bytes into a running door and checks what they do to the input, the
// session record, the line and the local screen. A test first queues key presses and caller text
// with delays on the fake clock, then makes one blocking call, usually Input, which meets them in
// time order. Results are read from Caller, from the bytes in fake->sent and from the local
// screen. The queue must be filled before the call, and it needs an ENTER unless a key ends the
// input or the program. Tests that loop over cases call SetUp again so that one case leaves
// nothing to the next.
std::string Ext(uint8_t scan) { return platform::FakePlatform::Extended(scan); }

// Mode 0 gives the arrow keys to the sysop: Up and Down move TimeAdjust by 5, Left and Right move
// the security level by 1. In mode 1 the arrows become input words, so PgUp/PgDn take over the
// time and Ins/Del the level. In mode 2 Up is still a word, but PgUp does nothing.
TEST_F(DoorTest, SysopKeyTableInNormalAndArrowMode) {
  struct Case {
    const char* name;
    std::string key;
    int16_t mode;
    std::string result;  // what the input call gives (after the caller's ENTER unless the key ended it)
    int timeAdjust;
    int level;
  };
  const Case cases[] = {
      {"Up", Ext(0x48), 0, "", -5, 0},     {"Up", Ext(0x48), 1, "UP", 0, 0},     {"Up", Ext(0x48), 2, "UP", 0, 0},
      {"Down", Ext(0x50), 0, "", 5, 0},    {"Down", Ext(0x50), 1, "DOWN", 0, 0},
      {"Left", Ext(0x4B), 0, "", 0, -1},   {"Left", Ext(0x4B), 1, "LEFT", 0, 0},
      {"Right", Ext(0x4D), 0, "", 0, 1},   {"Right", Ext(0x4D), 1, "RIGHT", 0, 0},
      {"PgUp", Ext(0x49), 0, "", 0, 0},    {"PgUp", Ext(0x49), 1, "", -5, 0},    {"PgUp", Ext(0x49), 2, "", 0, 0},
      {"PgDn", Ext(0x51), 0, "", 0, 0},    {"PgDn", Ext(0x51), 1, "", 5, 0},
      {"Ins", Ext(0x52), 0, "", 0, 0},     {"Ins", Ext(0x52), 1, "", 0, 1},
      {"Del", Ext(0x53), 0, "", 0, 0},     {"Del", Ext(0x53), 1, "", 0, -1},
      {"ESC outside a chat", "\x1b", 0, "", 0, 0},
      {"a letter", "q", 1, "q", 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Caller.ArrowMenuMode = c.mode;
    Caller.SecurityLevel = 10;
    fake->SysopPresses(c.key, 1);
    fake->CallerSends("\r", 2);
    EXPECT_EQ(Input(0, 1), c.result) << c.name << " mode " << c.mode;
    // A negative TimeAdjust is time given to the caller, so Up expects -5.
    EXPECT_EQ(Caller.TimeAdjust, c.timeAdjust) << c.name << " mode " << c.mode;
    EXPECT_EQ(Caller.SecurityLevel, 10 + c.level) << c.name << " mode " << c.mode;
  }
}

// The presses add up: 3 x -5 = -15, and 60 allowed minutes less the adjustment leave 75, as no
// full minute has passed yet.
TEST_F(DoorTest, UpThreeTimesGivesFifteenMoreMinutes) {
  Caller.TimeAllowed = 60;
  for (int i = 1; i <= 3; ++i) fake->SysopPresses(Ext(0x48), i);
  fake->CallerSends("\r", 4);
  Input(0, 1);
  EXPECT_EQ(Caller.TimeAdjust, -15);
  EXPECT_EQ(Caller.MinutesLeft, 75);
}

TEST_F(DoorTest, TogglesFlipAndShowTheHelpRows) {
  // The pointer to member lets one loop press a key and check the field that belongs to it.
  struct Case { uint8_t scan; int16_t CallerRecord::*field; };
  const Case cases[] = {{0x3D, &CallerRecord::PrinterToggle}, {0x3E, &CallerRecord::PageToggle},
                        {0x41, &CallerRecord::AlarmToggle}};
  for (const Case& c : cases) {
    for (int16_t before : {-1, 0, 1}) {
      SetUp();
      Caller.*c.field = before;
      Caller.HelpShown = 1;
      fake->SysopPresses(Ext(c.scan), 1);
      fake->CallerSends("\r", 2);
      Input(0, 1);
      // Only -1 counts as on: -1 turns to 0, while both 0 and 1 turn to -1.
      EXPECT_EQ(Caller.*c.field, before == -1 ? 0 : -1) << int(c.scan) << " from " << before;
      EXPECT_EQ(Caller.HelpShown, 1) << "the help rows appear with the new value";
    }
  }
}

TEST_F(DoorTest, HomeSwitchesTheStatusRows) {
  fake->SysopPresses(Ext(0x47), 1);
  fake->CallerSends("\r", 2);
  Input(0, 1);
  EXPECT_EQ(Caller.HelpShown, 1);
}

TEST_F(DoorTest, AltXAndAltNOnlyForThePcboardFamilies) {
  // The same key pressed twice withdraws the request and leaves a space, not an empty string; the
  // other key replaces it, so Alt-X then Alt-N gives "N". Types 3 and 5 ignore both keys.
  struct Case { int16_t type; std::vector<uint8_t> keys; std::string next; };
  const Case cases[] = {
      {1, {0x2D}, "X"}, {1, {0x2D, 0x2D}, " "}, {2, {0x2D, 0x31}, "N"}, {2, {0x31, 0x31}, " "},
      {3, {0x2D}, ""},  {5, {0x31}, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    Caller.DropFileType = c.type;
    double t = 0;
    // Raising t inside the call puts the keys one second apart, so they arrive in the listed order
    // and the ENTER follows the last.
    for (uint8_t k : c.keys) fake->SysopPresses(Ext(k), t += 1);
    fake->CallerSends("\r", t + 1);
    Input(0, 1);
    EXPECT_EQ(Caller.SysopNextAction, c.next) << "type " << c.type;
  }
}

TEST_F(DoorTest, F8ThrowsTheCallerBackWithTheFarewell) {
  fake->SysopPresses(Ext(0x42), 1);
  // Input does not return here; the program end it raises is caught and turned into the status.
  EXPECT_EQ(ExitStatusOf([&] { Input(0, 1); }), 0);
  EXPECT_NE(fake->sent.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(fake->lineCloseCount, 1);
}

TEST_F(DoorTest, F9BlanksTheLocalScreenWhileTheCallerKeepsReceiving) {
  DISPLAY("hello there", 15, 0, 0, 0, 5, 1, 0, 0, 0, 0);
  fake->SysopPresses(Ext(0x43), 1);
  fake->CallerSends("typed", 2);
  fake->CallerSends("\r", 3);
  // Marks the end of the output so far, so that the search for the echoed 'y' cannot match
  // something sent earlier.
  const size_t before = fake->sent.size();
  EXPECT_EQ(Input(0, 1), "typed");
  EXPECT_EQ(Caller.LocalScreenOn, 0);
  const std::string blank = platform::Screen().Text();
  EXPECT_EQ(blank.find_first_not_of(" \n"), std::string::npos);
  EXPECT_NE(fake->sent.find('y', before), std::string::npos);  // the echo still went to the caller

  fake->SysopPresses(Ext(0x43), 1);
  fake->CallerSends("\r", 2);
  Input(0, 1);
  EXPECT_EQ(Caller.LocalScreenOn, -1);
  // The second F9 must also restore the layout: a text window ending at row 23, with the status
  // rows below it.
  EXPECT_EQ(platform::Screen().WindowBottom(), 23);
  EXPECT_EQ(platform::Screen().GetCell(25, 80).attr, 0x70);
}

// Rows 1-23 of the local screen against the caller's terminal rebuilt from what it was sent.
void ExpectMirrorShowsTheCallersScreen(const platform::FakePlatform& fake, const char* when) {
  // Replays every byte sent so far, so the expected rows come from the caller's side and not from
  // the door's own idea of the screen. Rows 24 and 25 stay out because the sysop's status rows are
  // local.
  CallerTerminal terminal(fake.sent);
  for (int r = 1; r <= 23; ++r)
    EXPECT_EQ(platform::Screen().Text(r, r).substr(0, 80), terminal.Row(r)) << when << ", row " << r;
}

TEST_F(DoorTest, F9TwiceBringsBackEverythingTheCallerWasShownMeanwhile) {
  DISPLAY("before the display went off", 15, 0, 0, 0, 5, 1, 0, 0, 0, 0);
  fake->SysopPresses(Ext(0x43), 1);
  // The backspace removes the last "f" and "F" takes its place, giving "ofF"; the restored screen
  // must show the corrected text, not the raw keystrokes.
  fake->CallerSends("typed while off\bF", 2);
  fake->CallerSends("\r", 3);
  EXPECT_EQ(Input(0, 1), "typed while ofF");
  DISPLAY("a reply while off", 11, 0, 0, 0, 8, 3, 0, 0, 0, 0);
  EXPECT_EQ(platform::Screen().Text().find("reply"), std::string::npos);  // the sysop's screen is blank
  fake->SysopPresses(Ext(0x43), 1);
  fake->CallerSends("\r", 2);
  Input(0, 1);
  ExpectMirrorShowsTheCallersScreen(*fake, "after F9 twice");
  EXPECT_NE(platform::Screen().Text(8, 8).find("a reply while off"), std::string::npos);
  EXPECT_EQ(platform::Screen().GetCell(25, 80).attr, 0x70);  // and the status rows
}

// The local screen is already blank when the shell or chat starts, so a copy taken from it would
// give the caller empty rows afterwards.
TEST_F(DoorTest, ShellOrChatAfterF9GivesTheCallerBackTheScreenTheyHad) {
  for (uint8_t key : {0x3F, 0x44}) {  // F5 then F10
    SetUp();
    for (int r = 1; r <= 6; ++r) DISPLAY("line " + std::to_string(r) + " of the chat", 14, 0, 0, 0, r, 1, 0, 0, 0, 0);
    fake->SysopPresses(Ext(0x43), 1);  // F9: display off
    fake->SysopPresses(Ext(key), 2);
    // Only the chat needs ESC to end; the shell returns by itself.
    if (key == 0x44) fake->SysopPresses("\x1b", 3);
    fake->CallerSends("\r", 4);  // the pause prompt after the shell or chat
    fake->CallerSends("\r", 5);
    Input(0, 1);
    CallerTerminal terminal(fake->sent);
    for (int r = 1; r <= 6; ++r)
      EXPECT_EQ(terminal.Row(r).substr(0, 14), "line " + std::to_string(r) + " of the ") << "key " << int{key};
    // The interruption must not switch the sysop's display back on.
    EXPECT_EQ(Caller.LocalScreenOn, 0);
  }
}

// In arrow mode a capital can stand for an arrow: 'K' is 0x4B, the scan code of Left. "Hello Mark"
// holds 'H' (0x48, Up) and 'M' (0x4D, Right), which have to stay letters during the chat.
TEST_F(DoorTest, ChatAtTheMenuTakesCapitalsAsLetters) {
  Caller.ArrowMenuMode = 1;
  fake->SysopPresses(Ext(0x44), 1);
  fake->CallerSends("Hello Mark\r", 2);
  fake->SysopPresses("\x1b", 3);
  fake->CallerSends("\r", 4);  // the chat's pause prompt
  fake->CallerSends("K", 5);    // back at the menu: an arrow word again
  EXPECT_EQ(Input(1, 1), "LEFT");
  EXPECT_NE(fake->sent.find("H"), std::string::npos);
  // Cutting the output at the closing message rebuilds the chat screen as it stood before the
  // caller's own screen came back.
  CallerTerminal terminal(fake->sent.substr(0, fake->sent.find("Sysop CHAT ended")));
  EXPECT_EQ(terminal.Row(3).substr(0, 10), "Hello Mark");
  EXPECT_EQ(Caller.ArrowMenuMode, 1);
}

// A pause prompt takes its ENTER without sending a line end, but a chat opened from it needs line
// ends to keep "one" and "two" on separate rows. The chat therefore has to work without the
// suppression and still leave the prompt's behaviour and row 10 as they were.
TEST_F(DoorTest, ChatAtAPausePromptKeepsItsLinesApartAndThePromptItsLineEnd) {
  Caller.CurRow = 10;
  fake->SysopPresses(Ext(0x44), 1);
  fake->CallerSends("one\r", 2);
  fake->CallerSends("two\r", 3);
  fake->SysopPresses("\x1b", 4);
  fake->CallerSends("\r", 5);  // the chat's pause prompt
  fake->CallerSends("\r", 6);  // the interrupted pause prompt
  size_t lastEnter = 0;
  // Overwritten at each clock advance, so it ends as the output length at the last wait, just
  // before the final ENTER is handled.
  fake->beforeAdvance = [&] { lastEnter = fake->sent.size(); };
  PressEnter();
  // The hook refers to a local variable of this test, so it is removed before that variable goes
  // away.
  fake->beforeAdvance = nullptr;
  CallerTerminal terminal(fake->sent.substr(0, fake->sent.find("Sysop CHAT ended")));
  EXPECT_EQ(terminal.Row(3).substr(0, 4), "one ");
  EXPECT_EQ(terminal.Row(4).substr(0, 4), "two ");
  EXPECT_EQ(fake->sent.find("\r\n", lastEnter), std::string::npos);  // the outer prompt ended without a line end
  EXPECT_EQ(Caller.SuppressInputNewLine, 0);
  EXPECT_EQ(Caller.CurRow, 10);
}

TEST_F(DoorTest, ShellRunsOnTheLocalTerminalAndTheLineContinues) {
  bool messageShown = false;
  fake->onShell = [&] {
    // Sampled inside the shell callback, since a check after Input could not tell whether the
    // caller was told before the shell began.
    messageShown = fake->sent.find("Sysop has exited to DOS ...") != std::string::npos;
    fake->nowMs += 200 * 1000;  // the sysop stays in the shell for 200 seconds
  };
  fake->CallerSends("ab", 0.5);
  fake->SysopPresses(Ext(0x3F), 1);
  fake->CallerSends("\r", 210);  // the pause prompt after the shell
  fake->CallerSends("cd\r", 220);
  // "ab" was typed before the shell and "cd" after it: the half-typed line survives, and the ENTER
  // for the pause prompt does not end it.
  EXPECT_EQ(Input(0, 1), "abcd");
  EXPECT_EQ(fake->shellCount, 1);
  EXPECT_TRUE(messageShown);
  EXPECT_NE(fake->sent.find("I'm back. Thanks for waiting!"), std::string::npos);
  EXPECT_EQ(fake->lineCloseCount, 0);  // the line stayed open
}

// The chat runs from second 1 to second 421, which is 420 seconds or 7 minutes. The credit is
// stored as -7 and cancels the 7 minutes spent: 60 - 7 + 7 = 60.
TEST_F(DoorTest, SevenMinuteChatIsCreditedToTheCaller) {
  fake->CallerSends("ab", 0.5);
  fake->SysopPresses(Ext(0x44), 1);      // F10 at 12:00:06
  fake->CallerSends("hello sysop\r", 60);
  fake->SysopPresses("h", 200);
  fake->SysopPresses("i", 201);
  fake->SysopPresses("\r", 202);
  fake->SysopPresses(Ext(0x44), 300);    // F10 inside the chat: ignored
  fake->SysopPresses("\x1b", 421);       // ESC at 12:07:06
  fake->CallerSends("\r", 425);          // the pause prompt
  fake->CallerSends("cd\r", 430);
  EXPECT_EQ(Input(0, 1), "abcd");
  EXPECT_EQ(Caller.TimeAdjust, -7);
  EXPECT_EQ(Caller.MinutesLeft, 60);  // 60 allowed, 7 minutes in the door, 7 credited
  EXPECT_EQ(Caller.InChat, 0);
  EXPECT_NE(fake->sent.find("Sysop CHAT active at 12:00"), std::string::npos);
  EXPECT_NE(fake->sent.find("Sysop CHAT ended at 12:07"), std::string::npos);
}

TEST_F(DoorTest, ChatAcrossMidnightCountsFiveMinutes) {
  fake->SetTime(23, 58, 10);
  // The start times move with the clock, or the time in the door would be counted from the
  // fixture's noon start.
  Caller.DoorStartMinute = 23 * 60 + 58;
  Caller.LogonMinute = Caller.DoorStartMinute;
  fake->SysopPresses(Ext(0x44), 1);
  fake->CallerSends("still here\r", 150);
  fake->SysopPresses("\x1b", 301);  // 00:03:11
  fake->CallerSends("\r", 305);
  fake->CallerSends("x\r", 310);
  EXPECT_EQ(Input(0, 1), "x");
  // The chat lasts from minute 1438 of one day to minute 3 of the next. Plain subtraction gives
  // -1435; adding the day's 1440 gives the 5 minutes credited.
  EXPECT_EQ(Caller.TimeAdjust, -5);
}

TEST_F(DoorTest, ChatIsShownLocallyEvenWithTheDisplayOff) {
  Caller.LocalScreenOn = 0;
  bool shownDuringChat = false;
  fake->SysopPresses(Ext(0x44), 1);
  fake->SysopPresses("\x1b", 5);
  // The display is on only while the chat runs, so it is sampled at each clock advance; the "or"
  // keeps a single sighting, as later samples see it off again.
  fake->beforeAdvance = [&] { shownDuringChat = shownDuringChat || (Caller.InChat == 1 && Caller.LocalScreenOn == -1); };
  fake->CallerSends("\r", 6);
  fake->CallerSends("\r", 7);
  Input(0, 1);
  fake->beforeAdvance = nullptr;
  EXPECT_TRUE(shownDuringChat);
  EXPECT_EQ(Caller.LocalScreenOn, 0);
}

}  // namespace
