// The ways out: EndSession (farewell, write-back, line released without a
// hang-up, exit 0), HandleCarrierLoss (once; local message, write-back), and
// the door core's error trap. The texts go through DISPLAY; the write-back
// belongs to the drop-file module; the error report to the display module.
#include "core/exit.h"

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/serial_line.h"
#include "base/session_output.h"
#include "base/text.h"
#include "core/startup.h"
#include "display/boxit.h"
#include "display/display.h"
#include "display/error_report.h"
#include "dropfile/dropfile.h"
#include "platform/local_screen.h"

namespace {
// The line's carrier event runs the carrier-lost procedure: the door core
// hands it down, so the line never reaches up to the exits.
const bool carrierHandlerSet = (SetCarrierLostHandler(HandleCarrierLoss), true);

// Writes text on the sysop's screen only, at a cell, in a colour pair.
void LocalText(int row, int col, int fore, int back, const std::string& text) {
  int16_t attr = 0;
  PackAttribute(fore, back, attr);
  WriteSysopScreen(text, row, col, attr);
}

// One farewell line: centred with ANSI, otherwise led by the measured blanks.
void FarewellLine(const std::string& coded, const std::string& measured, int fore) {
  std::string m = measured.substr(0, 78);
  if (Caller.AnsiOn == -1)
    DISPLAY(coded, fore, 0, 0, 0, 0, 0, 1, 1, 0, 1);
  else
    DISPLAY(std::string(static_cast<size_t>(FarewellColumn(static_cast<int>(m.size()))), ' ') + coded, fore, 0, 0,
            0, 0, 0, 1, 0, 0, 1);
}

// The error screen shown when there is no drop file to write back.
void NoDropFileScreen() {
  auto& screen = platform::Screen();
  WriteSysopScreen("\a");
  screen.SetWindow(1, platform::LocalScreen::kRows);
  screen.SetAttribute(7);
  screen.ClearWindow();
  int16_t attr = 0;
  PackAttribute(31, 4, attr);
  BigText("ERROR!", "#", 8, 20, attr);
  LocalText(20, 20, 7, 0, "Error writing System File!!");
  WaitSeconds(4);
}
}  // namespace

int FarewellColumn(int length) {
  int n = 80 - length;
  if (n % 2 == 0) return n / 2;
  int lo = (n - 1) / 2;  // n is odd: the half lies between lo and lo + 1
  return lo % 2 == 0 ? lo : lo + 1;
}

void EndSession(const std::string& ExitMode) {
  // From here on nothing may start the carrier-lost procedure: the drop file
  // is written exactly once, by this call.
  DisarmCarrierEvent();
  if (LocalOptionGiven()) {
    WriteSysopScreen("\r\nReturning you to DOS\r\n");
  } else {
    if (ExitMode == "Y" || ExitMode == "y") {
      NewLines(1);
      FarewellLine("Thank you for using ^" + Caller.ProgramTitle + "^", "Thank you for using " + Caller.ProgramTitle,
                   14);
      NewLines(1);
      std::string bbs = TrimSpaces(Caller.BbsName);
      FarewellLine("Please wait while |" + bbs + "| reloads.", "Please wait while " + bbs + " RELOADS.", 11);
      DISPLAY(" ", 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
    }
    if (IsDropFileType(Caller.DropFileType)) {
      try {
        WriteBackDropFile();
      } catch (const RuntimeFault& fault) {
        CoreErrorTrap(fault.ErrorNumber, fault.Line, fault.What);
      }
    } else {
      NoDropFileScreen();
    }
  }
  if (Caller.LocalOnly == 0) SerialClose();
  EndProgram(0);
}

void HandleCarrierLoss() {
  if (!BeginCarrierLoss()) EndProgram(0);  // cannot happen: the first run never returns
  if (MirrorShown()) {
    ClearScreen(0);
    LocalText(10, 20, 12, 0, "Carrier lost ...");
    LocalText(0, 0, 11, 0, " Loading " + Caller.BbsName);
  }
  EndSession("N");
}

void CoreErrorTrap(int16_t ErrorNumber, int16_t Line, const std::string& What) {
  auto& screen = platform::Screen();
  screen.SetWindow(1, platform::LocalScreen::kRows);
  screen.SetAttribute(7);
  screen.ClearWindow();
  ReportRuntimeError(ErrorNumber, Line, What);
}
