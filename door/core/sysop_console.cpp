// The sysop console: one table from PC key codes to actions (with the arrow
// mode's column), the local display switch, the shell and the chat. It runs
// inside the input call that read the key; the shell and the chat return to it.
#include "core/sysop_console.h"

#include <cstdint>
#include <string>

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/serial_line.h"
#include "base/session_output.h"
#include "core/caller_input.h"
#include "core/exit.h"
#include "core/file_display.h"
#include "core/timekeeping.h"
#include "display/display.h"
#include "display/screen_save.h"
#include "display/status_line.h"
#include "platform/local_screen.h"
#include "platform/platform.h"

namespace {
enum class Act : uint8_t {
  None, TimeLess, TimeMore, LevelDown, LevelUp, WordUp, WordDown, WordLeft, WordRight, StatusHelp, FlipPrinter,
  FlipPage, FlipAlarm, Shell, Dump, Display, Chat, NextDos, NextCaller, ChatEsc,
};

// A key, what it does normally, and what it does in arrow mode. Arrow mode is
// ArrowMenuMode != 0 for the four arrows and ArrowMenuMode == 1 for the rest.
struct KeyRow {
  uint16_t code;
  Act normal, arrow;
  bool isArrow;
};
constexpr KeyRow kKeys[] = {
    {0x4800, Act::TimeLess, Act::WordUp, true},       // Up
    {0x5000, Act::TimeMore, Act::WordDown, true},     // Down
    {0x4B00, Act::LevelDown, Act::WordLeft, true},    // Left
    {0x4D00, Act::LevelUp, Act::WordRight, true},     // Right
    {0x4900, Act::None, Act::TimeLess, false},        // PgUp
    {0x5100, Act::None, Act::TimeMore, false},        // PgDn
    {0x5200, Act::None, Act::LevelUp, false},         // Ins
    {0x5300, Act::None, Act::LevelDown, false},       // Del
    {0x4700, Act::StatusHelp, Act::StatusHelp, false},  // Home
    {0x3D00, Act::FlipPrinter, Act::FlipPrinter, false},  // F3
    {0x3E00, Act::FlipPage, Act::FlipPage, false},        // F4
    {0x4100, Act::FlipAlarm, Act::FlipAlarm, false},      // F7
    {0x3F00, Act::Shell, Act::Shell, false},              // F5
    {0x4200, Act::Dump, Act::Dump, false},                // F8
    {0x4300, Act::Display, Act::Display, false},          // F9
    {0x4400, Act::Chat, Act::Chat, false},                // F10
    {0x2D00, Act::NextDos, Act::NextDos, false},          // Alt-X
    {0x3100, Act::NextCaller, Act::NextCaller, false},    // Alt-N
    {27, Act::ChatEsc, Act::ChatEsc, false},              // ESC
};

void Flip(int16_t& toggle) { toggle = toggle == -1 ? 0 : -1; }

// A toggle key: flip it and show the help rows with the new Y/N.
void FlipAndShow(int16_t& toggle) {
  Flip(toggle);
  Caller.HelpShown = 0;
  ToggleStatusHelp();
}

// Alt-X / Alt-N: the PCBoard sysop's request for after this caller.
void NextAction(const char* letter) {
  if (Caller.DropFileType != 1 && Caller.DropFileType != 2) return;
  Caller.SysopNextAction = Caller.SysopNextAction == letter ? " " : letter;
  if (MirrorShown()) DrawStatusLine();
}

// The interrupted input call's line: its text, and the one-shot line-end
// suppression a pause prompt set for it, which the shell's or chat's own
// prompts must neither use up nor inherit.
struct SavedLine {
  std::string text;
  int16_t suppressNewLine;
};
SavedLine SaveLine() {
  SavedLine line{Caller.InputResult, Caller.SuppressInputNewLine};
  Caller.SuppressInputNewLine = 0;
  return line;
}

// Puts both cursors back where the interrupted line was and restores it.
void ResumeLine(const SavedScreen& buffer, int16_t row, int16_t col, const SavedLine& line) {
  RedrawSavedScreen(buffer);
  Caller.CurRow = row;
  Caller.CurCol = col;
  DISPLAY("", 15, 0, 0, 0, Caller.CurRow, Caller.CurCol, 0, 0, 0, 0);
  Caller.InputResult = line.text;
  Caller.SuppressInputNewLine = line.suppressNewLine;
}
}  // namespace

bool SysopKeyDispatch() {
  const uint16_t code = static_cast<uint16_t>(Caller.LastKeyCode);
  for (const KeyRow& row : kKeys) {
    if (row.code != code) continue;
    bool arrowMode = row.isArrow ? Caller.ArrowMenuMode != 0 : Caller.ArrowMenuMode == 1;
    switch (arrowMode ? row.arrow : row.normal) {
      case Act::None: return false;
      case Act::TimeLess: Caller.TimeAdjust = static_cast<int16_t>(Caller.TimeAdjust - 5); DrawStatusLine(); return false;
      case Act::TimeMore: Caller.TimeAdjust = static_cast<int16_t>(Caller.TimeAdjust + 5); DrawStatusLine(); return false;
      case Act::LevelDown: --Caller.SecurityLevel; DrawStatusLine(); return false;
      case Act::LevelUp: ++Caller.SecurityLevel; DrawStatusLine(); return false;
      case Act::WordUp: Caller.InputResult = "UP"; return true;
      case Act::WordDown: Caller.InputResult = "DOWN"; return true;
      case Act::WordLeft: Caller.InputResult = "LEFT"; return true;
      case Act::WordRight: Caller.InputResult = "RIGHT"; return true;
      case Act::StatusHelp: ToggleStatusHelp(); return false;
      case Act::FlipPrinter: FlipAndShow(Caller.PrinterToggle); return false;
      case Act::FlipPage: FlipAndShow(Caller.PageToggle); return false;
      case Act::FlipAlarm: FlipAndShow(Caller.AlarmToggle); return false;
      case Act::Shell: SysopShell(); return false;
      case Act::Dump: EndSession("Y");
      case Act::Display: ToggleLocalDisplay(); return false;
      case Act::Chat: if (Caller.InChat != 1) SysopChat(); return false;
      case Act::NextDos: NextAction("X"); return false;
      case Act::NextCaller: NextAction("N"); return false;
      case Act::ChatEsc:
        if (Caller.InChat != 1) return false;
        Caller.InputResult = "\x1b";
        return true;
    }
  }
  return false;  // every other key has no console meaning
}

void ToggleLocalDisplay() {
  auto& screen = platform::Screen();
  if (Caller.LocalScreenOn != 0) {
    HideMirror();  // the caller's picture goes on behind the blank screen
    screen.SetWindow(1, platform::LocalScreen::kRows);
    screen.SetAttribute(0x07);
    screen.SetCursor(1, 1);
    screen.ShowCursor(false);
    screen.ClearWindow();
    return;
  }
  screen.SetWindow(1, platform::LocalScreen::kRows);
  screen.SetCursor(24, 1);
  screen.ShowCursor(true);
  screen.SetAttribute(0x70);
  for (int row = 24; row <= 25; ++row)
    for (int col = 1; col <= platform::LocalScreen::kCols; ++col) screen.PutCell(row, col, ' ', 0x70);
  screen.SetAttribute(0x07);
  ShowMirror();  // the whole picture the caller has now, not only the status rows
  screen.ShowCursor(true);
  DrawStatusLine();
}

void SysopShell() {
  SavedScreen buffer{};
  SCRSAVE(buffer, 0, 0);
  const int16_t row = Caller.CurRow, col = Caller.CurCol;
  const SavedLine line = SaveLine();

  NewLines(1);
  DISPLAY("Sysop has exited to DOS ...", 12, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  NewLines(1);

  auto& screen = platform::Screen();
  screen.SetWindow(1, platform::LocalScreen::kRows);
  screen.ClearWindow();
  platform::LocalScreenRefresh();
  SerialFlush();  // the caller learns of the shell before it starts
  platform::RunShell();  // the line stays open meanwhile
  screen.ClearWindow();

  Caller.LastKeyTime = SecondsOfDay();
  ClearScreen(0);
  NewLines(2);
  DISPLAY("I'm back. Thanks for waiting!", 11, 0, 0, 0, 0, 0, 1, 1, 0, 0);
  PressEnter();
  ResumeLine(buffer, row, col, line);
}

void SysopChat() {
  const int16_t savedScreenOn = Caller.LocalScreenOn;
  ShowMirror();  // the chat is always shown locally, over the caller's picture
  SavedScreen buffer{};
  SCRSAVE(buffer, 0, 0);
  const int16_t row = Caller.CurRow, col = Caller.CurCol;
  const SavedLine line = SaveLine();
  // Chat lines are plain lines: in the menu's arrow mode the caller's capital
  // H, P, K and M would end them as arrow words.
  const int16_t savedArrowMode = Caller.ArrowMenuMode;
  Caller.ArrowMenuMode = 0;

  ClearScreen(0);
  DISPLAY("Sysop CHAT active at " + ShownHourMinute(), 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  const int startMinute = MinuteOfDay();
  Caller.InChat = 1;
  Caller.CurRow = 3;
  Caller.CurCol = 1;
  for (;;) {
    platform::Screen().SetCursor(Caller.CurRow, Caller.CurCol);
    if (Caller.InputResult == "\x1b") break;
    CallerInput(0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  }
  Caller.InputResult.clear();
  NewLines(2);
  DISPLAY("Sysop CHAT ended at " + ShownHourMinute(), 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);

  int minutes = MinuteOfDay() - startMinute;
  if (minutes < 0) minutes += 1440;  // a chat across midnight
  Caller.TimeAdjust = static_cast<int16_t>(Caller.TimeAdjust - minutes);
  DrawStatusLine();

  Caller.InChat = 0;
  Caller.ArrowMenuMode = savedArrowMode;
  if (savedScreenOn == 0) {
    HideMirror();
    auto& screen = platform::Screen();
    screen.SetAttribute(0x07);
    screen.SetWindow(1, platform::LocalScreen::kRows);
    screen.ClearWindow();
  } else {
    Caller.LocalScreenOn = savedScreenOn;
  }
  PressEnter();
  ResumeLine(buffer, row, col, line);
}
