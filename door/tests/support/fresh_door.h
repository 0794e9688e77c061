// A fresh door session on the fake backend: where the door's test fixtures,
// fuzz targets and benchmarks start. A new fake platform at a given moment,
// the run's state reset (everything the modules registered, the caller
// record first among them) and, as the
// options ask, a blank local screen, a caller in the door with an ANSI
// terminal, the values start-up leaves, and the caller's line open. Each
// fixture sets its own extra fields after this. No test framework here: the
// fuzz targets and benchmarks use it too.
#pragma once

#include <cstdint>

#include "base/caller_record.h"
#include "base/run_state.h"
#include "base/serial_line.h"
#include "core/exit.h"
#include "core/startup.h"
#include "platform/local_screen.h"
#include "tests/support/fake_platform.h"

// What a fresh session holds besides the fake backend and an empty caller record.
struct FreshDoorOptions {
  int hour = 12, minute = 0, second = 5;  // the fake clock (12:00:05 is where a new fake starts anyway)
  int windowBottom = 23;    // a blank local screen whose text window is rows 1 to this; 0 leaves the screen alone
  bool caller = true;       // a caller in the door since 12:00: local screen on, ANSI, cursor at 1,1
  bool colour = true;       // that caller has colour on
  int16_t minutes = 60;     // the caller's TimeAllowed and MinutesLeft
  bool startUp = false;     // the command line, title, ESC, COM1 at 38400 and a CHAIN.TXT that is not written back
  bool fossilLine = false;  // the line opened in fossil mode, its answer not kept in the caller record
};

// Installs a fresh fake backend and a caller record as the options ask; returns the fake.
inline platform::FakePlatform& FreshDoorSession(const FreshDoorOptions& options = {}) {
  platform::FakePlatform& fake = platform::InstallFake();
  fake.SetTime(options.hour, options.minute, options.second);
  ResetRunState();
  if (options.windowBottom > 0) {
    platform::Screen().Reset();
    platform::Screen().SetWindow(1, options.windowBottom);
  }
  if (options.caller) {
    Caller.LocalScreenOn = -1;
    Caller.AnsiOn = -1;
    if (options.colour) Caller.ColourOn = -1;
    Caller.CurRow = 1;
    Caller.CurCol = 1;
    Caller.TimeAllowed = options.minutes;
    Caller.MinutesLeft = options.minutes;
    Caller.DoorStartMinute = 720;
    Caller.LogonMinute = 720;
  }
  if (options.startUp) {
    CommandLine = "CHAT.CFG";
    Caller.ProgramTitle = " REVA ";
    Caller.EscChar = "\x1b";
    Caller.ComPort = 1;
    Caller.DropFileType = 5;  // CHAIN.TXT: a family that is not written back, so an ended session touches no file
    Caller.BaudText = "38400";
  }
  if (options.fossilLine) {
    int16_t signature = 0;
    SerialOpen(1, signature, 8, 0, 19200, 1, 1);
  }
  return fake;
}

// Opens the caller's line as start-up does (fossil mode or a serial port) and arms the carrier event.
inline void OpenLineAsStartUpDoes() {
  if (Caller.FossilMode == 1)
    SerialOpen(Caller.ComPort, Caller.FossilSignature, 0, 0, 0, 3, 1);
  else
    SerialOpen(Caller.ComPort, Caller.IrqNumber, 0, 0, 0, 3, 0);
  ArmCarrierEvent();
}
