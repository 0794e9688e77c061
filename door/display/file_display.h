// Screen files and the pause prompts on row 23: PressEnter, ContinueOrExit
// and ShowFile. A screen file's bytes reach the caller as they are; files
// that move the cursor themselves are sent in one piece, all others page by
// page (21 lines, then the paging prompt).
#pragma once

#include <string>
#include <vector>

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

// The lines of a screen file's contents: split at CR LF, a lone CR or a lone
// LF, ended by the end of the data or the DOS end-of-file byte 26 (what
// follows it, such as a picture's description record, is not for showing).
std::vector<std::string> ScreenFileLines(const std::string& Contents);
// True when a line moves the cursor itself: ESC followed by "[A", "[B", "[C",
// "[D" or "[S" once upper-cased (the save-cursor ESC [ s counts too).
bool IsPositionedAnsiLine(const std::string& Line);
