// The status rows cell for cell in both layouts, and the time figures with
// their midnight rules.
#include "display/status_line.h"

#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

// An 80-column row under construction: text and attribute per cell.
struct ExpectedRow {
  // Column n is index n - 1 in both strings. A cell stays blank in 0x70, black on light grey,
  // unless At changes it.
  std::string text = std::string(80, ' ');
  std::string attrs = std::string(80, '\x70');
  // Writes from a 1-based column and drops what would pass column 80. It returns the row itself so
  // that calls can be chained; the temporary they start from lives until the whole ExpectRow call
  // is done.
  ExpectedRow& At(int col, const std::string& t, uint8_t attr = 0x70) {
    for (size_t i = 0; i < t.size() && col - 1 + i < 80; ++i) {
      text[col - 1 + i] = t[i];
      attrs[col - 1 + i] = static_cast<char>(attr);
    }
    return *this;
  }
};

// Fixes the clock and the caller's fields so that the figures can be worked out by hand.
// DrawStatusLine stores the minutes it derives in Caller and draws rows 24 and 25 from them.
class StatusLine : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // 10:11 is minute 611 of the day. With log-on at 595 and door start at 605, 16 minutes are
    // used and 6 were spent in the door, so 54 of the 60 allowed are left.
    fake->SetTime(10, 11, 12);
    Caller.NodeNumber = 7;
    Caller.BaudText = "2400";
    Caller.ErrorCorrected = 1;
    Caller.UserName = "John Smith";
    Caller.ProgramTitle = " REVA ";
    Caller.ProgramVersion = " 1.00";
    Caller.DropFileType = 3;
    Caller.LogonTime = "09:55";
    Caller.LogonMinute = 9 * 60 + 55;
    Caller.DoorStartMinute = 10 * 60 + 5;
    Caller.LastDateOn = "12-20-92";
    Caller.SecurityLevel = 110;
    Caller.TimesOn = 5;
    Caller.TotalUploads = 3;
    Caller.TotalDownloads = 12;
    Caller.TimeAllowed = 60;
    Caller.LastKeyTime = 10 * 3600 + 10 * 60 + 42;  // 30 seconds ago
    // The cursor has to stand here again once the status rows are drawn.
    Caller.CurRow = 12;
    Caller.CurCol = 34;
  }
  void ExpectRow(int row, const ExpectedRow& e) {
    EXPECT_EQ(Row(row), e.text) << "row " << row << "\n" << screen().Dump();
    EXPECT_EQ(Attrs(row), e.attrs) << "attributes of row " << row;
  }
};

TEST_F(StatusLine, NormalRowsForAOneDigitNode) {
  DrawStatusLine();
  // A one-digit node is padded to two cells, so the speed starts in column 3; three digits move it
  // to column 4. The minutes are right-aligned and end in column 73.
  ExpectRow(24, ExpectedRow{}
                    .At(1, "7 ", 0x4E)
                    .At(3, "(2400E) John Smith")
                    .At(34, " REVA  1.00")
                    .At(71, " 16")
                    .At(75, "09:55"));
  ExpectRow(25, ExpectedRow{}
                    .At(1, "G")
                    .At(3, "(12-20-92)  ")
                    .At(15, "Sec(30)=110")
                    .At(27, "Times On= 5   Up:Dn=3:12")
                    .At(60, "HOME=Help")
                    .At(71, " 54")
                    .At(75, "10:11"));
  EXPECT_EQ(Caller.MinutesUsed, 16);
  EXPECT_EQ(Caller.MinutesLeft, 54);
  EXPECT_EQ(Caller.HelpShown, 0);
  // The caller's window and cursor are back; nothing was sent.
  EXPECT_EQ(screen().WindowTop(), 1);
  EXPECT_EQ(screen().WindowBottom(), 23);
  EXPECT_EQ(screen().CursorRow(), 12);
  EXPECT_EQ(screen().CursorCol(), 34);
  EXPECT_TRUE(screen().CursorShown());
  EXPECT_EQ(TakeSent(), "");
}

TEST_F(StatusLine, NormalRowsForAThreeDigitNodeWithLargeFigures) {
  Caller.NodeNumber = 123;
  Caller.BaudText = "LOCAL";
  Caller.LocalOnly = 1;  // no "E" in a local session
  Caller.UserName = "Bartholomew Fitzgerald-Montgomery III";
  Caller.DropFileType = 1;
  Caller.SysopNextAction = "X";
  Caller.LogonMinute = 851;  // 14:11 yesterday: 1200 minutes ago
  Caller.TimeAllowed = 1500;
  // The adjustment is subtracted, so a negative one adds time: 1500 + 10 - 6 minutes in the door
  // gives the 1504 in row 25.
  Caller.TimeAdjust = -10;
  Caller.TimesOn = 12345;
  Caller.AnsiOn = 0;
  // With no key time the idle figure is 0, not the seconds since midnight.
  Caller.LastKeyTime = 0;
  DrawStatusLine();
  // Speed and name fill columns 4 to 48, beyond column 34 where the title stands in the test
  // above.
  ExpectRow(24, ExpectedRow{}
                    .At(1, "123", 0x4E)
                    .At(4, "(LOCAL) Bartholomew Fitzgerald-Montgomery III")
                    .At(51, " REVA  1.00")  // pushed two columns past the name
                    .At(70, "1200")
                    .At(74, "X", 0xF0)
                    .At(75, "14:11"));
  ExpectRow(25, ExpectedRow{}
                    .At(1, "A")
                    .At(3, "(12-20-92)  ")
                    .At(15, "Sec(0)=110")
                    .At(27, "Times On=12,345  Up:Dn=3:12")
                    .At(60, "HOME=Help")
                    .At(70, "1504")
                    .At(75, "10:11"));
}

// The text in LogonTime has no influence on the row: minute 1307 is 21 * 60 + 47 and shows as
// 21:47.
TEST_F(StatusLine, LogonTimeIsTheLogonMinuteAsHoursAndMinutes) {
  struct Case {
    const char* asWritten;
    int16_t minute;
    const char* shown;
  } cases[] = {{"9:47 pm", 1307, "21:47"}, {"9:47", 587, "09:47"}, {"12:05 AM", 5, "00:05"}};
  for (const Case& c : cases) {
    Caller.LogonTime = c.asWritten;
    Caller.LogonMinute = c.minute;
    DrawStatusLine();
    EXPECT_EQ(Row(24).substr(74, 5), c.shown) << c.asWritten;
  }
}

TEST_F(StatusLine, TimesOnFormats) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{5, " 5 "}, {0, " 0 "}, {-3, "-3 "}, {9, " 9 "},      {10, "10"},
               {99, "99"}, {100, "100"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"}};
  // A single digit has a sign place in front and a blank behind, and a minus takes the sign place.
  // From 10 on there is no padding, from 1000 on a comma groups the thousands.
  for (const Case& c : cases) EXPECT_EQ(TimesOnText(c.value), c.text) << c.value;
}

TEST_F(StatusLine, TimeFiguresFollowTheClockAcrossMidnight) {
  // First case: minute 10 lies before the door start at 1430, so a day is added. 1450 - 1430 is 20
  // in the door, 1450 - 1420 is 30 used, 60 - 20 is 40 left. Second: the door started after
  // midnight, so now stays 10 and just the minutes used wrap, 10 - 1420 + 1440 = 30. Third: 30 + 5
  // - 40 is -5, held at 0.
  struct Case {
    int doorStart, logon, nowH, nowM, allowed, adjust;
    int nowMinute, inDoor, used, left;
  } cases[] = {
      {23 * 60 + 50, 23 * 60 + 40, 0, 10, 60, 0, 1450, 20, 30, 40},  // door started before midnight
      {5, 1420, 0, 10, 60, 0, 10, 5, 30, 55},                        // logged on before midnight
      {600, 590, 10, 40, 30, -5, 640, 40, 50, 0},                    // never below 0
      {600, 590, 10, 40, 41, 0, 640, 40, 50, 1},
      {600, 590, 10, 40, 40, 0, 640, 40, 50, 0},
  };
  for (const Case& c : cases) {
    Caller.DoorStartMinute = static_cast<int16_t>(c.doorStart);
    Caller.LogonMinute = static_cast<int16_t>(c.logon);
    Caller.TimeAllowed = static_cast<int16_t>(c.allowed);
    Caller.TimeAdjust = static_cast<int16_t>(c.adjust);
    fake->SetTime(c.nowH, c.nowM, 0);
    DrawStatusLine();
    EXPECT_EQ(Caller.NowMinute, c.nowMinute) << c.doorStart;
    EXPECT_EQ(Caller.MinutesInDoor, c.inDoor) << c.doorStart;
    EXPECT_EQ(Caller.MinutesUsed, c.used) << c.doorStart;
    EXPECT_EQ(Caller.MinutesLeft, c.left) << c.doorStart;
  }
}

// The caller's time runs on with the display off, so the minutes are still worked out. HelpShown,
// which a drawn status line sets to 0, keeps its value.
TEST_F(StatusLine, WithTheLocalScreenOffOnlyTheFiguresChange) {
  Caller.LocalScreenOn = 0;
  Caller.HelpShown = 1;
  std::string before = screen().Dump();
  DrawStatusLine();
  EXPECT_EQ(Caller.MinutesLeft, 54);
  EXPECT_EQ(Caller.HelpShown, 1);
  EXPECT_EQ(screen().Dump(), before);
}

TEST_F(StatusLine, HomeShowsTheKeyLegendAndHomeAgainFreshFigures) {
  // In the legend -1 shows as [Y] and 0 as [N].
  Caller.PrinterToggle = -1;
  Caller.PageToggle = 0;
  Caller.AlarmToggle = -1;
  ToggleStatusHelp();
  EXPECT_EQ(Caller.HelpShown, 1);
  // Codes 0x18 to 0x1B are the up, down, right and left arrows of the PC character set.
  ExpectRow(24, ExpectedRow{}.At(1, "7 ", 0x4E).At(
                    3, " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level "));
  ExpectRow(25, ExpectedRow{}.At(1, "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  F10=Chat"));

  // Minute 620 is 15 after the door start, so 60 - 15 = 45 are left: leaving the legend works the
  // figures out again.
  fake->SetTime(10, 20, 0);
  ToggleStatusHelp();
  EXPECT_EQ(Caller.HelpShown, 0);
  EXPECT_EQ(Row(25).substr(74, 5), "10:20");
  EXPECT_EQ(Caller.MinutesLeft, 45);

  // Type 2 has a legend of its own with two ALT keys. HelpShown is 0 at this point, so the toggle
  // brings the legend up.
  Caller.DropFileType = 2;
  ToggleStatusHelp();
  EXPECT_EQ(Row(24).substr(2, 77), "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = Level-");
  // Any other redraw puts the normal rows back.
  DrawStatusLine();
  EXPECT_EQ(Caller.HelpShown, 0);
  EXPECT_EQ(Row(25).substr(59, 9), "HOME=Help");
}

}  // namespace
