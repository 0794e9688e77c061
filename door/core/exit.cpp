// First cut of the ways out (to be replaced by the full version).
#include "core/exit.h"

#include "core/serial_line.h"
#include "dropfile/caller_record.h"
#include "dropfile/dropfile.h"

void EndProgram(int ExitCode) { throw ProgramEnd{ExitCode}; }

void EndSession(const std::string& /*ExitMode*/) {
  if (Caller.DropFileType >= 1 && Caller.DropFileType <= 10) WriteBackDropFile();
  if (!Caller.LocalOnly) SerialClose();
  EndProgram(0);
}

void HandleCarrierLoss() { EndSession("N"); }
