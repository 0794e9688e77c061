// Every way out of the door: the session end with its farewell and the
// drop-file write-back, the carrier-lost procedure, the door core's error
// trap, and the one exception that carries the program's exit status up to
// main. Every end of a caller's visit exits with status 0; failures do not.
#pragma once

#include <cstdint>
#include <string>

#include "base/faults.h"  // ProgramEnd, EndProgram

// Farewell (ExitMode "Y"), drop-file write-back, line closed without hanging up, exit 0.
[[noreturn]] void EndSession(const std::string& ExitMode);

// The caller's carrier is gone: local message, write-back, exit 0. Runs once.
[[noreturn]] void HandleCarrierLoss();

// The door core's error trap: clears the local screen and hands the error
// number and location to ReportRuntimeError, which logs it and ends the
// program with a non-zero status. Main routes the run-time faults it catches here.
[[noreturn]] void CoreErrorTrap(int16_t ErrorNumber, int16_t Line, const std::string& What = "");

// The farewell's column for a measured text of `length` characters:
// (80 - length) / 2 rounded to the nearest integer, a half to the even one.
int FarewellColumn(int length);

