// The last thing a failing door does: the error screen on the sysop's side,
// a pause of a few seconds the sysop can cut short, the error-log line, the end.
#include "display/error_report.h"

#include <cstring>

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/session_output.h"
#include "display/boxit.h"
#include "display/display.h"
#include "platform/files.h"
#include "platform/local_screen.h"
#include "platform/platform.h"

namespace {

constexpr const char* kLogName = platform::kErrorLogName;

// Writes text at the local cursor in one attribute, moving the cursor on.
void LocalPrint(const std::string& text, uint8_t attr) {
  platform::LocalScreen& s = platform::Screen();
  s.PutText(s.CursorRow(), s.CursorCol(), text, attr);
  s.SetCursor(s.CursorRow(), s.CursorCol() + static_cast<int>(text.size()));
}

}  // namespace

// One error-log line, without its line end.
std::string ErrorLogLine(int ErrorNumber, int Line, const std::string& Date, const std::string& Time) {
  return "Lintel: ERROR # " + NumberText(ErrorNumber) + " in Line" + NumberText(Line) + " ON " + Date + " AT " + Time;
}

// Appends one line to the error log with a single write.
bool AppendErrorLog(const std::string& Line) {
  return platform::AppendToFile(kLogName, Line + "\r\n") == 0;
}

// The error screen, the wait, the log line, the end of the program.
void ReportRuntimeError(int16_t ErrorNumber, int16_t Line, const std::string& What) {
  const std::string text = ErrorText(ErrorNumber);
  // The error screen shows whether or not the sysop had the display switched off.
  Caller.LocalScreenOn = -1;
  platform::LocalScreen& s = platform::Screen();
  s.ClearWindow(0x07);
  WriteSysopScreen("\a");
  BigText("ERROR!", "#", 8, 20, 207);
  s.SetCursor(20, 20);
  LocalPrint(text, 0x8C);  // 28 on 0: bright red, blinking
  LocalPrint("  Aborting.......", 0x0F);
  if (!What.empty()) {
    // What failed, under the error text (from column 20 when it fits).
    const std::string shown = What.size() > 80 ? "..." + What.substr(What.size() - 77) : What;
    s.SetCursor(22, shown.size() <= 61 ? 20 : 1);
    LocalPrint(shown, 0x0F);
  }
  s.SetCursor(23, 1);
  platform::LocalScreenRefresh();

  WaitSecondsUnlessKey(5);  // long enough to read; the sysop may cut it short
  const std::string logLine = ErrorLogLine(ErrorNumber, Line, platform::DateText(), platform::TimeText());
  // A copy for standard error (never when that is the caller's line): the
  // sysop's terminal takes the screen away with the door, this stays.
  SysopNotice("reva: " + text + (What.empty() ? "" : ": " + What) + " (" + logLine + ")", false);

  // The log line as it always was, and what failed on a line after it. No
  // second report: a log that cannot be written is only said on standard error.
  std::string entry = logLine + "\r\n";
  if (!What.empty()) entry += "  " + text + ": " + What + "\r\n";
  if (int e = platform::AppendToFile(kLogName, entry))
    SysopNotice("reva: the error log " + platform::FullPath(kLogName) + " cannot be written: " + std::strerror(e),
                false);
  EndProgram(ErrorNumber >= 1 && ErrorNumber <= 255 ? ErrorNumber : 255);
}
