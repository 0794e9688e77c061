// First cut of CLREOL (to be replaced by the full version).
#include "display/clreol.h"

#include "core/serial_line.h"
#include "display/display.h"
#include "dropfile/caller_record.h"

void CLREOL(int Row, int Col, int /*Back*/) {
  if (Row < 1 || Row > 23 || Col < 1 || Col > 80) return;
  if (!Caller.LocalOnly) {
    DISPLAY("", 0, 0, 0, 0, Row, Col, 0, 0, 0, 0);
    SerialSendText("\x1b[0K");
  }
}
