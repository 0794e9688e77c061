// CLREOL: clears from a position to the end of its line on both screens and
// leaves the tracked cursor there (in a local-only run, where it was).
#include "display/clreol.h"

#include "base/caller_record.h"
#include "base/session_output.h"
#include "display/colour_codes.h"
#include "display/display.h"

// Clears from Row, Col to the end of the line on both screens.
void CLREOL(int Row, int Col, int Back) {
  if (Row < 1 || Row > 23 || Col < 1 || Col > 80) return;
  const std::string clear = ColourSequence(15, Back) + "\x1b[0K";
  // The original ended the mirror's write with CR LF, which on its 25-row
  // console only moved the cursor; in the 23-row window it would scroll the
  // mirror at row 23 while the caller's screen stays, so the line end is left out.
  WriteMirror(clear, Row, Col);
  if (CallerReached()) {
    DISPLAY("", 0, 0, 0, 0, Row, Col, 0, 0, 0, 0);
    WriteCaller(clear);
  }
  DISPLAY("", 0, 0, 0, 0, Caller.CurRow, Caller.CurCol, 0, 0, 0, 0);
  MirrorCursor(Caller.CurRow, Caller.CurCol);
}
