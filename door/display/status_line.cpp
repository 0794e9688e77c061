// The status line: the time accounting behind MinutesLeft and the two layouts
// of rows 24-25 (the normal figures and the sysop-key legend). The number in
// "Sec(...)" is the caller's keyboard idle time in seconds at the moment of
// drawing, so the sysop can see how close the keyboard time-out is.
#include "display/status_line.h"

#include <algorithm>
#include <cstdio>

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/session_output.h"
#include "display/display.h"
#include "platform/local_screen.h"

namespace {

constexpr uint8_t kBlackOnWhite = 0x70;
constexpr uint8_t kYellowOnRed = 0x4E;
constexpr uint8_t kBlinkBlackOnWhite = 0xF0;

// Writes text on a status row from col on, black on white unless told otherwise.
void Put(int row, int col, const std::string& text, uint8_t attr = kBlackOnWhite) {
  platform::Screen().PutText(row, col, text, attr);
}

// A minute figure right-aligned in columns 71-73, or 70-73 above 999.
void PutMinutes(int row, int minutes) {
  char buf[16];
  if (minutes > 999) {
    std::snprintf(buf, sizeof buf, "%4d", minutes);
    Put(row, 70, buf);
  } else {
    std::snprintf(buf, sizeof buf, "%3d", minutes);
    Put(row, 71, buf);
  }
}

// A minute of the day as hh:mm.
std::string HourMinuteText(int minute) {
  minute = (minute % 1440 + 1440) % 1440;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minute / 60, minute % 60);
  return buf;
}

// Steps common to both layouts: whole-screen window, blank rows, the node number.
// Returns the column just after the node number.
int BeginRows() {
  platform::LocalScreen& s = platform::Screen();
  s.SetWindow(1, 25);
  s.SetCursor(24, 1);
  s.ShowCursor(false);
  Put(24, 1, std::string(80, ' '));
  Put(25, 1, std::string(80, ' '));
  std::string node = std::to_string(Caller.NodeNumber);
  if (Caller.NodeNumber < 10) node += ' ';
  Put(24, 1, node, kYellowOnRed);
  return 1 + static_cast<int>(node.size());
}

// Back to the caller's window and cursor.
void EndRows() {
  platform::LocalScreen& s = platform::Screen();
  s.SetWindow(1, 23);
  s.SetCursor(Caller.CurRow, Caller.CurCol);
  s.ShowCursor(true);
}

// The seconds of day, read once per drawing so that every figure agrees.
struct Clock {
  int32_t seconds;
  int minute() const { return seconds / 60; }
};

// NowMinute, MinutesInDoor, MinutesUsed and MinutesLeft for this moment.
void ComputeTimeFigures(const Clock& now) {
  int nowMinute = now.minute();
  if (Caller.DoorStartMinute > nowMinute) nowMinute += 1440;
  Caller.NowMinute = static_cast<int16_t>(nowMinute);
  Caller.MinutesInDoor = static_cast<int16_t>(nowMinute - Caller.DoorStartMinute);
  int used = nowMinute - Caller.LogonMinute;
  if (used < 0) used += 1440;
  Caller.MinutesUsed = static_cast<int16_t>(used);
  int left = Caller.TimeAllowed - Caller.TimeAdjust - Caller.MinutesInDoor;
  Caller.MinutesLeft = static_cast<int16_t>(left < 1 ? 0 : std::min(left, 32767));
}

// Seconds since the caller's last key (0 before any key), at most 999.
int IdleSeconds(const Clock& now) {
  if (Caller.LastKeyTime < 1) return 0;
  return std::min<int32_t>(ElapsedSeconds(Caller.LastKeyTime, now.seconds), 999);
}

// The normal status rows.
void DrawNormalRows(const Clock& now) {
  int col = BeginRows();
  std::string who = "(" + Caller.BaudText;
  if (Caller.LocalOnly == 0 && Caller.ErrorCorrected != 0) who += 'E';
  who += ") " + Caller.UserName;
  Put(24, col, who);
  int afterName = col + static_cast<int>(who.size());
  std::string title = Caller.ProgramTitle + Caller.ProgramVersion;
  int diff = 79 - static_cast<int>(title.size());
  int titleCol = diff >= 0 ? diff / 2 : (diff - 1) / 2;  // rounded down
  if (afterName > titleCol) titleCol = afterName + 2;
  Put(24, std::max(1, titleCol), title);
  PutMinutes(24, Caller.MinutesUsed);
  if (Caller.DropFileType == 1 || Caller.DropFileType == 2)
    Put(24, 74, Caller.SysopNextAction.empty() ? std::string(" ") : Caller.SysopNextAction.substr(0, 1),
        kBlinkBlackOnWhite);
  Put(24, 75, HourMinuteText(Caller.LogonMinute));  // BBSes write "9:47 pm" and the like: the minute is what was understood

  Put(25, 1, Caller.AnsiOn == -1 ? "G" : "A");
  Put(25, 3, "(" + Caller.LastDateOn + ")  ");
  Put(25, 15, "Sec(" + std::to_string(IdleSeconds(now)) + ")=" + std::to_string(Caller.SecurityLevel));
  Put(25, 27, "Times On=" + TimesOnText(Caller.TimesOn) + "  Up:Dn=" + std::to_string(Caller.TotalUploads) + ":" +
                  std::to_string(Caller.TotalDownloads));
  Put(25, 60, "HOME=Help");
  PutMinutes(25, Caller.MinutesLeft);
  Put(25, 75, ShownHourMinute());  // the wall clock: what the sysop's watch says
  EndRows();
}

// The sysop-key legend.
void DrawHelpRows() {
  int col = BeginRows();
  std::string keys;
  if (Caller.DropFileType == 1 || Caller.DropFileType == 2) {
    keys = "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = Level-";
  } else {
    keys = " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level ";
  }
  Put(24, col, keys);
  Put(25, 1, "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat");
  auto yn = [](int16_t toggle) { return std::string(toggle == -1 ? "Y" : "N"); };
  Put(25, 12, yn(Caller.PrinterToggle));
  Put(25, 24, yn(Caller.PageToggle));
  Put(25, 47, yn(Caller.AlarmToggle));
  EndRows();
}

}  // namespace

// TimesOn in the status line's format.
std::string TimesOnText(int TimesOn) {
  if (TimesOn <= 9) return NumberText(TimesOn);
  std::string digits = std::to_string(TimesOn);
  if (TimesOn > 999) digits.insert(digits.size() - 3, ",");
  return digits;
}

// Recomputes the time figures and draws the normal rows while the local screen is on.
void DrawStatusLine() {
  Clock now{SecondsOfDay()};
  ComputeTimeFigures(now);
  if (!MirrorShown()) return;
  DrawNormalRows(now);
  Caller.HelpShown = 0;
}

// Switches rows 24-25 between the figures and the key legend.
void ToggleStatusHelp() {
  if (Caller.HelpShown == 0) {
    Caller.HelpShown = 1;
    if (MirrorShown()) DrawHelpRows();
  } else {
    Caller.HelpShown = 0;
    if (MirrorShown()) DrawStatusLine();
  }
}
