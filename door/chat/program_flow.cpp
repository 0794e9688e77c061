// The door's main line, from the program identity to the closing screen.
#include "chat/program_flow.h"

#include "core/exit.h"
#include "core/timekeeping.h"
#include "display/display.h"
#include "dropfile/caller_record.h"

// The colour flag the caller came with, put back before the door exit.
int16_t SavedColourFlag = 0;

// The closing screen, then the door exit with the caller's own colour setting.
void ShowClosingScreen() {
  ClearScreen(0);
  DISPLAY("THANK YOU FOR USING ", 15, 0, 0, 1, 2, 1, 1, 1, 0, 1);
  DISPLAY("REVA, THE SEMI-INTELLIGENT DOOR", 15, 0, 0, 0, 4, 1, 1, 1, 0, 1);
  DISPLAY("ANOTHER FINE REASON TO", 15, 0, 0, 0, 6, 1, 1, 1, 0, 1);
  DISPLAY("SUPPORT", 15, 0, 0, 0, 8, 1, 1, 1, 0, 1);
  WaitSeconds(2);
  ClearScreen(0);
  Caller.ArrowMenuMode = 0;
  Caller.ColourOn = SavedColourFlag;
  EndSession("Y");
}
