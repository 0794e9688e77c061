// Screen files and the pause prompts on row 23.
#pragma once

#include <string>

// Shows the pause prompt and waits for ENTER.
void PressEnter();
// Shows the paging prompt and waits for one key (left in Caller.InputResult).
void ContinueOrExit();
// Shows a text or ANSI screen file page by page (FileName is trimmed in place).
void ShowFile(std::string& FileName, int PauseAtEnd, int Mode);
inline void ShowFile(const std::string& FileName, int PauseAtEnd, int Mode) {
  std::string f = FileName;
  ShowFile(f, PauseAtEnd, Mode);
}
