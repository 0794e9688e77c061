// A door in a child process on the real Linux backend whose standard
// input/output is the caller's line, as a BBS starts a native door: what the
// door core's Linux tests and the line benchmark run in the child they fork.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/caller_record.h"
#include "base/run_state.h"
#include "base/serial_line.h"
#include "core/exit.h"
#include "core/startup.h"
#include "core/timekeeping.h"
#include "platform/linux_backend.h"

// Makes `lineFd` this process's standard input/output, installs the Linux
// backend (no sysop terminal, no monitor) with the options the program takes
// from `commandLine` (the door's own reading of it, as main makes), and opens the
// line in fossil mode for an ANSI caller who came in this minute and whose
// drop file is not written back; the carrier event is armed.
inline void StartChildDoor(int lineFd, const std::string& commandLine) {
  dup2(lineFd, 0);
  dup2(lineFd, 1);
  if (lineFd > 1) close(lineFd);
  setenv("REVA_SYSOP_TTY", "none", 1);
  setenv("REVA_MONITOR", "0", 1);
  platform::InstallLinuxBackend();
  ResetRunState();
  SetCommandLineText(commandLine);
  platform::ConfigureLinuxBackend(MachineOptions());
  Caller.FossilMode = 1;
  Caller.LocalScreenOn = -1;
  Caller.AnsiOn = -1;
  Caller.CurRow = Caller.CurCol = 1;
  Caller.DropFileType = 5;  // a family that is not written back
  Caller.DoorStartMinute = static_cast<int16_t>(MinuteOfDay());
  Caller.LogonMinute = Caller.DoorStartMinute;
  SerialOpen(1, Caller.FossilSignature, 0, 0, 0, 3, 1);
  ArmCarrierEvent();
}
