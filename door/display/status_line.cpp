// First cut of the status line (to be replaced): only the time figures.
#include "display/status_line.h"

#include "core/timekeeping.h"
#include "dropfile/caller_record.h"

void DrawStatusLine() {
  int16_t now = MinuteOfDay();
  if (Caller.DoorStartMinute > now) now = static_cast<int16_t>(now + 1440);
  Caller.NowMinute = now;
  Caller.MinutesInDoor = static_cast<int16_t>(now - Caller.DoorStartMinute);
  int used = now - Caller.LogonMinute;
  if (used < 0) used += 1440;
  Caller.MinutesUsed = static_cast<int16_t>(used);
  int left = Caller.TimeAllowed - Caller.TimeAdjust - Caller.MinutesInDoor;
  Caller.MinutesLeft = static_cast<int16_t>(left < 1 ? 0 : left);
  Caller.HelpShown = 0;
}

void ToggleStatusHelp() { Caller.HelpShown = Caller.HelpShown ? 0 : 1; }
