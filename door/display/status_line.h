// The sysop's two-row status line (local rows 24-25) and the door's time figures.
#pragma once

// Recomputes the time figures; while the local screen is on, draws the normal rows.
void DrawStatusLine();
// The sysop's HOME key: switches the status rows between normal and help.
void ToggleStatusHelp();
