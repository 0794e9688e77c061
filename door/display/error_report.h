// The run-time error report: the big "ERROR!" on the local screen, one line in
// LINTEL.ERR, and the end of the program with a non-zero status. Nothing of
// the report reaches the caller.
#pragma once

#include <cstdint>
#include <string>

#include "base/faults.h"  // RuntimeFault, RaiseRuntimeError, ErrorText: what a report is made of

// The error-log line for a failure at the given date ("mm-dd-yyyy") and time ("hh:mm:ss"), without CR LF.
std::string ErrorLogLine(int ErrorNumber, int Line, const std::string& Date, const std::string& Time);

// Appends Line and CR LF to the error log in the current folder with a single
// write to a file opened for appending, so that lines of nodes failing at the
// same moment never mix. False when the log cannot be opened or written.
bool AppendErrorLog(const std::string& Line);

// Reports the failure and ends the program; never returns. What names the
// file that failed with its full path (RuntimeFault::What), "" for none: it is
// shown under the error text and logged on a line after the error-log line.
[[noreturn]] void ReportRuntimeError(int16_t ErrorNumber, int16_t Line, const std::string& What = "");
