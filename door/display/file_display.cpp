// First cut of the pause prompts and file display (to be replaced).
#include "display/file_display.h"

#include "core/caller_input.h"
#include "display/display.h"
#include "dropfile/caller_record.h"

void PressEnter() {
  DISPLAY(" Press (ENTER) to Continue ", 12, 0, 0, 0, 23, 1, 0, 1, 0, 0);
  Caller.SuppressInputNewLine = 1;
  CallerInput(80, 0, 11, 0, 0, "", 11, 0, 0, 0, 0);
}

void ContinueOrExit() {
  Caller.SuppressInputNewLine = 1;
  CallerInput(1, 0, 10, 0, 1, "", 11, 0, 0, 0, 0);
}

void ShowFile(std::string& /*FileName*/, int PauseAtEnd, int /*Mode*/) {
  if (PauseAtEnd == 1) PressEnter();
}
