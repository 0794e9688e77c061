// A door with a caller on the fake line, for the fuzz targets: the same
// starting point the door core's tests use (a caller record as start-up leaves
// it, the line open, the carrier event armed, the clock at 12:00:05), made
// fresh for every input so that no state leaks from one input to the next.
#pragma once

#include <cstdint>

#include "core/caller_input.h"
#include "core/exit.h"
#include "core/serial_line.h"
#include "core/startup.h"
#include "dropfile/caller_record.h"
#include "platform/fake_platform.h"
#include "platform/local_screen.h"

namespace fuzz_door {

// Installs a fresh fake backend and a caller record ready for input; returns the fake.
inline platform::FakePlatform& FreshDoor() {
  platform::FakePlatform& fake = platform::InstallFake();
  Caller = CallerRecord{};
  ResetCoreState();
  ResetCallerInputState();
  platform::Screen().Reset();
  platform::Screen().SetWindow(1, 23);
  CommandLine = "CHAT.CFG";
  Caller.ProgramTitle = " REVA ";
  Caller.BbsName = "Fuzz BBS";
  Caller.UserName = "Ada Lovelace";
  Caller.EscChar = "\x1b";
  Caller.LocalScreenOn = -1;
  Caller.AnsiOn = -1;
  Caller.ColourOn = -1;
  Caller.CurRow = 1;
  Caller.CurCol = 1;
  Caller.ComPort = 1;
  Caller.DropFileType = 5;  // CHAIN.TXT: not written back, so an ended session touches no file
  Caller.TimeAllowed = 60;
  Caller.MinutesLeft = 60;
  Caller.BaudText = "38400";
  fake.SetTime(12, 0, 5);
  Caller.DoorStartMinute = 720;
  Caller.LogonMinute = 720;
  return fake;
}

// Opens the caller's line as start-up does (fossil mode or a serial port).
inline void OpenLine() {
  if (Caller.FossilMode == 1)
    SerialOpen(Caller.ComPort, Caller.FossilSignature, 0, 0, 0, 3, 1);
  else
    SerialOpen(Caller.ComPort, Caller.IrqNumber, 0, 0, 0, 3, 0);
  ArmCarrierEvent();
}

// The local screen model keeps its cursor on the screen whatever it was sent.
inline void CheckScreenCursor() {
  const platform::LocalScreen& s = platform::Screen();
  if (s.CursorRow() < 1 || s.CursorRow() > 25 || s.CursorCol() < 1 || s.CursorCol() > 80) __builtin_trap();
}

}  // namespace fuzz_door
