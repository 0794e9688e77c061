// The last thing a failing door does: the error screen on the sysop's side,
// a two-second pause the sysop can cut short, the error-log line, the end.
#include "display/error_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/exit.h"
#include "display/boxit.h"
#include "display/display.h"
#include "dropfile/caller_record.h"
#include "platform/files.h"
#include "platform/local_screen.h"
#include "platform/platform.h"

namespace {

struct ErrorEntry {
  int number;
  const char* text;
};
constexpr ErrorEntry kErrorTexts[] = {
    {2, "Syntax Error"},          {5, "Illegal Function Call"},  {6, "Overflow"},
    {7, "Out of Memory"},         {9, "Subscript out of range"}, {10, "Duplicate Definition"},
    {11, "Division by Zero"},     {13, "Type Mismatch"},         {14, "Out of String Space"},
    {24, "Device Timeout"},       {52, "Bad File Number"},       {53, "File not found"},
    {54, "Bad File Mode"},        {55, "File already OPEN"},     {57, "Device I/O Error"},
    {58, "File Already Exists"},  {61, "Disk Full"},             {62, "Input Past End"},
    {63, "Bad record number"},    {64, "Bad file name"},         {68, "Device unavailable"},
    {70, "Permission denied"},    {75, "Path/File access error"}, {76, "Path not found"},
};

constexpr const char* kLogName = "LINTEL.ERR";

// Writes text at the local cursor in one attribute, moving the cursor on.
void LocalPrint(const std::string& text, uint8_t attr) {
  platform::LocalScreen& s = platform::Screen();
  s.PutText(s.CursorRow(), s.CursorCol(), text, attr);
  s.SetCursor(s.CursorRow(), s.CursorCol() + static_cast<int>(text.size()));
}

// Waits up to two seconds for a local key; a key ends the wait at once.
// Nothing spins: the wait sleeps in WaitForInput, and when the caller's line
// keeps waking it (bytes or a hang-up that nobody will read any more) the
// rest of the wait goes in short sleeps.
void WaitForLocalKey() {
  const int64_t deadline = platform::MonotonicMs() + 2000;
  int idleWakes = 0;
  for (;;) {
    if (!platform::LocalReadKey().empty()) return;
    int64_t left = deadline - platform::MonotonicMs();
    if (left <= 0) return;
    if (idleWakes >= 2) {
      platform::SleepMs(left < 50 ? left : 50);
      continue;
    }
    if (platform::WaitForInput(left)) {
      if (!platform::LocalReadKey().empty()) return;
      platform::LinePurgeInput();  // the caller's typing has no reader any more
      ++idleWakes;
    }
  }
}

}  // namespace

// Throws the failure towards its module's trap.
void RaiseRuntimeError(int16_t ErrorNumber, int16_t Line) { throw RuntimeFault{ErrorNumber, Line}; }

// The text of an error number.
std::string ErrorText(int ErrorNumber) {
  for (const ErrorEntry& e : kErrorTexts)
    if (e.number == ErrorNumber) return e.text;
  return "Undefined error";
}

// One error-log line, without its line end.
std::string ErrorLogLine(int ErrorNumber, int Line, const std::string& Date, const std::string& Time) {
  return "Lintel: ERROR # " + NumberText(ErrorNumber) + " in Line" + NumberText(Line) + " ON " + Date + " AT " + Time;
}

// Appends one line to the error log with a single write.
bool AppendErrorLog(const std::string& Line) {
  std::string path = platform::ResolvePath(kLogName);
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::string record = Line + "\r\n";
  ssize_t n;
  do {
    n = ::write(fd, record.data(), record.size());
  } while (n < 0 && errno == EINTR);
  bool ok = n == static_cast<ssize_t>(record.size());
  if (::close(fd) != 0) ok = false;
  return ok;
}

// The error screen, the wait, the log line, the end of the program.
void ReportRuntimeError(int16_t ErrorNumber, int16_t Line) {
  const std::string text = ErrorText(ErrorNumber);
  // The error screen shows whether or not the sysop had the display switched off.
  Caller.LocalScreenOn = -1;
  platform::LocalScreen& s = platform::Screen();
  s.ClearWindow(0x07);
  s.Write("\a");
  BigText("ERROR!", "#", 8, 20, 207);
  s.SetCursor(20, 20);
  LocalPrint(text, 0x8C);  // 28 on 0: bright red, blinking
  LocalPrint("  Aborting.......", 0x0F);
  s.SetCursor(21, 1);
  platform::LocalScreenRefresh();
  WaitForLocalKey();
  // No second report: a log that cannot be written is left without the line.
  AppendErrorLog(ErrorLogLine(ErrorNumber, Line, platform::DateText(), platform::TimeText()));
  EndProgram(ErrorNumber >= 1 && ErrorNumber <= 255 ? ErrorNumber : 255);
}
