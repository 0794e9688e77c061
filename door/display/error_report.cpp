// First cut of the run-time error report (to be replaced by the full version).
#include "display/error_report.h"

#include <cstdio>

#include "core/exit.h"

void RaiseRuntimeError(int16_t ErrorNumber, int16_t Line) { throw RuntimeFault{ErrorNumber, Line}; }

std::string ErrorText(int ErrorNumber) {
  switch (ErrorNumber) {
    case 9: return "Subscript out of range";
    case 53: return "File not found";
    case 62: return "Input Past End";
    default: return "Undefined error";
  }
}

std::string ErrorLogLine(int ErrorNumber, int Line, const std::string& Date, const std::string& Time) {
  return "Lintel: ERROR # " + std::to_string(ErrorNumber) + " in Line" + std::to_string(Line) + " ON " + Date +
         " AT " + Time;
}

void ReportRuntimeError(int16_t ErrorNumber, int16_t Line) {
  std::fprintf(stderr, "reva: error %d (%s) at %d\n", ErrorNumber, ErrorText(ErrorNumber).c_str(), Line);
  EndProgram(1);
}
