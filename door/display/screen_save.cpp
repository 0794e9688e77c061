// First cut of screen save (to be replaced by the full version).
#include "display/screen_save.h"

#include "platform/local_screen.h"

void SCRSAVE(SavedScreen& Buffer, int, int) {
  for (int k = 0; k < 2000; ++k) {
    platform::Cell c = platform::Screen().GetCell(k / 80 + 1, k % 80 + 1);
    Buffer[k] = static_cast<uint16_t>(c.ch | (c.attr << 8));
  }
}
void RedrawSavedScreen(const SavedScreen&) {}
