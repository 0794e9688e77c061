// Screen files and the pause prompts on row 23: PressEnter, ContinueOrExit
// and ShowFile. A screen file's bytes reach the caller as they are; files
// that move the cursor themselves are sent in one piece, all others page by
// page (21 lines, then the paging prompt). The prompts read their answer with
// CallerInput, so they live beside it; how a screen file splits into lines
// is the display floor's (display/screen_file.h).
#pragma once

#include <string>

#include "display/screen_file.h"

// Shows the pause prompt and waits for ENTER.
void PressEnter();
// Shows the paging prompt and waits for one key (left in Caller.InputResult).
void ContinueOrExit();
// Shows a text or ANSI screen file page by page (FileName is trimmed in place).
// Mode 1 clears the screen first; Mode 2 shows every line through DISPLAY (bright
// white, colour codes off) so that it is positioned and counted like other output;
// any other Mode starts at row 1, column 1 without clearing.
void ShowFile(std::string& FileName, int PauseAtEnd, int Mode);
inline void ShowFile(const std::string& FileName, int PauseAtEnd, int Mode) {
  std::string f = FileName;
  ShowFile(f, PauseAtEnd, Mode);
}
