// Every way out of the door: the session end with its farewell and the
// drop-file write-back, the carrier-lost procedure, and the one exception
// that carries the program's exit status up to main.
#pragma once

#include <string>

// Thrown to end the program; caught only in main, which returns ExitCode.
struct ProgramEnd {
  int ExitCode;
};

// Ends the program with the given status (files close by RAII on the way out).
[[noreturn]] void EndProgram(int ExitCode);

// Farewell (ExitMode "Y"), drop-file write-back, line closed without hanging up, exit 0.
[[noreturn]] void EndSession(const std::string& ExitMode);

// The caller's carrier is gone: local message, write-back, exit 0. Runs once.
[[noreturn]] void HandleCarrierLoss();
