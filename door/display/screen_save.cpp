// SCRSAVE copies the local screen's cells; RedrawSavedScreen replays rows
// 1-23 of a copy to both sides through DISPLAY, one call per run of cells
// that share their colours.
#include "display/screen_save.h"

#include <string>

#include "base/session_output.h"
#include "display/boxit.h"
#include "display/display.h"
#include "platform/local_screen.h"

// Copies the local screen's 2000 cells.
void SCRSAVE(SavedScreen& Buffer, int /*Page*/, int /*Fast*/) {
  // One page and no retrace to wait for: the copy is always the plain one.
  // With the display switched off the mirror is kept behind it: that is what the caller sees.
  const platform::LocalScreen& screen = MirrorCells();
  for (int k = 0; k < 2000; ++k) {
    platform::Cell c = screen.GetCell(k / 80 + 1, k % 80 + 1);
    Buffer[k] = static_cast<uint16_t>(c.ch | (c.attr << 8));
  }
}

// Replays rows 1-23 of a saved screen to both sides.
void RedrawSavedScreen(const SavedScreen& Buffer) {
  ClearScreen(0);
  struct Colours {
    int16_t fore, back;
    int blink;
    bool operator==(const Colours&) const = default;
  };
  auto coloursOf = [](uint16_t cell) {
    Colours c{0, 0, 0};
    UnpackAttribute(c.fore, c.back, cell >> 8);
    if (c.fore >= 16) {
      c.fore = static_cast<int16_t>(c.fore - 16);
      c.blink = 1;
    }
    return c;
  };
  Colours remembered = coloursOf(Buffer[0]);
  remembered.blink = 0;
  std::string run;
  for (int row = 1; row <= 23; ++row) {
    for (int col = 1; col <= 80; ++col) {
      uint16_t cell = Buffer[(row - 1) * 80 + (col - 1)];
      char ch = static_cast<char>(cell & 0xFF);
      Colours c = coloursOf(cell);
      if (c == remembered) {
        run += ch;
      } else {
        DISPLAY(run, remembered.fore, remembered.back, remembered.blink, 0, 0, 0, 0, 0, 0, 0);
        DISPLAY(std::string(1, ch), c.fore, c.back, c.blink, 0, 0, 0, 0, 0, 0, 0);
        run.clear();
      }
      remembered = c;
    }
    DISPLAY(run, remembered.fore, remembered.back, remembered.blink, 0, 0, 0, row == 23 ? 0 : 1, 0, 0, 0);
    run.clear();
  }
}
