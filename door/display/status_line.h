// The sysop's two-row status line (local rows 24-25) and the door's time
// figures (NowMinute, MinutesInDoor, MinutesUsed, MinutesLeft), recomputed on
// every DrawStatusLine call. The rows are written straight into the local
// screen's cells, never through DISPLAY: nothing of them reaches the caller.
#pragma once

#include <string>

// Recomputes the time figures; while the local screen is on, draws the normal rows.
void DrawStatusLine();
// The sysop's HOME key: switches the status rows between normal and help.
void ToggleStatusHelp();
// TimesOn as row 25 shows it: "12,345", "1,234", "123", "12", or " 5 ".
std::string TimesOnText(int TimesOn);
