// First cut of start-up (to be replaced by the full version): a local session.
#include "core/startup.h"

#include "dropfile/caller_record.h"
#include "platform/platform.h"

std::string CommandLine;

void SetCommandLine(int argc, char** argv) {
  CommandLine.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) CommandLine += ' ';
    CommandLine += argv[i];
  }
  for (char& c : CommandLine) if (c >= 'a' && c <= 'z') c -= 32;
}

void StartSession() {
  Caller.UserName = "SysOp";
  Caller.FirstName = "SysOp";
  Caller.TimeAllowed = 999;
  Caller.BaudText = "LOCAL";
  Caller.LocalOnly = 1;
  Caller.LocalScreenOn = -1;
  Caller.AnsiOn = -1;
  Caller.ColourOn = -1;
  Caller.CurRow = 1;
  Caller.CurCol = 1;
}

void DosVersion(int16_t& Major, int16_t& Minor) {
  platform::DosVersion(Major, Minor);
  if (Major == 0) Major = 1;
}
