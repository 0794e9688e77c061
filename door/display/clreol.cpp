// CLREOL: clears from a position to the end of its line on both screens and
// leaves the tracked cursor there (in a local-only run, where it was).
#include "display/clreol.h"

#include "core/serial_line.h"
#include "display/colour_codes.h"
#include "display/display.h"
#include "dropfile/caller_record.h"
#include "platform/local_screen.h"

// Clears from Row, Col to the end of the line on both screens.
void CLREOL(int Row, int Col, int Back) {
  if (Row < 1 || Row > 23 || Col < 1 || Col > 80) return;
  const std::string clear = ColourSequence(15, Back) + "\x1b[0K";
  if (Caller.LocalScreenOn == -1) {
    // The original ended this write with CR LF, which on its 25-row console
    // only moved the cursor; in the 23-row window it would scroll the mirror
    // at row 23 while the caller's screen stays, so the line end is left out.
    platform::Screen().SetCursor(Row, Col);
    platform::Screen().Write(clear);
  }
  if (Caller.LocalOnly == 0) {
    DISPLAY("", 0, 0, 0, 0, Row, Col, 0, 0, 0, 0);
    SerialSendText(clear);
  }
  DISPLAY("", 0, 0, 0, 0, Caller.CurRow, Caller.CurCol, 0, 0, 0, 0);
  if (Caller.LocalScreenOn == -1) platform::Screen().SetCursor(Caller.CurRow, Caller.CurCol);
}
