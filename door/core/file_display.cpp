// The pause prompts and the screen-file display.
#include "core/file_display.h"

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/faults.h"
#include "base/session_output.h"
#include "base/text.h"
#include "core/caller_input.h"
#include "display/clreol.h"
#include "display/display.h"
#include "display/screen_file.h"
#include "platform/files.h"

// Reads the answer to a row-23 prompt without ending the line; for an ANSI
// caller the prompt is then wiped and the tracked cursor put back.
namespace {
void AwaitPromptAnswer(int maxLength, int echoFore, int autoEnter, int16_t row, int16_t col) {
  Caller.SuppressInputNewLine = 1;
  CallerInput(maxLength, 0, echoFore, 0, autoEnter, "", 11, 0, 0, 0, 0);
  if (Caller.AnsiOn == -1) {
    CLREOL(23, 1, 0);
    Caller.CurRow = row;
    Caller.CurCol = col;
  }
}
}  // namespace

// The pause prompt on row 23, until ENTER.
void PressEnter() {
  if (Caller.CurRow == 23) NewLines(1);
  int16_t row = Caller.CurRow, col = Caller.CurCol;
  if (Caller.AnsiOn == -1) {
    CLREOL(23, 1, 0);
    DISPLAY(" Press (%}ENTER}) to Continue ", 12, 0, 0, 0, 23, 1, 0, 1, 0, 1);
  } else {
    if (Caller.CurRow < 23) NewLines(1);
    DISPLAY(std::string(27, ' ') + " Press (ENTER) to Continue ", 15, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  }
  AwaitPromptAnswer(80, 11, 0, row, col);
}

// The paging prompt on row 23, one key.
void ContinueOrExit() {
  if (Caller.CurRow == 23) NewLines(1);
  else CLREOL(23, 1, 0);
  int16_t row = Caller.CurRow, col = Caller.CurCol;
  if (Caller.AnsiOn == -1) {
    DISPLAY(" Press (%}ENTER}) to Continue or (%}E}) to Exit ", 12, 0, 0, 0, 23, 1, 0, 1, 0, 1);
  } else {
    if (Caller.CurRow < 23) NewLines(1);
    DISPLAY(std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit", 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  }
  AwaitPromptAnswer(1, 10, 1, row, col);
}

// Shows a screen file, page by page or in one piece.
void ShowFile(std::string& FileName, int PauseAtEnd, int Mode) {
  FileName = Trim(FileName);
  if (FileName.empty() || !platform::FileExists(FileName)) {
    if (!FileName.empty()) SysopNotice("reva: File not found!: the screen file " + platform::FullPath(FileName));
    NewLines(1);
    DISPLAY("File not found!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
    WaitSeconds(2);
    return;
  }
  if (Mode == 1) ClearScreen(0);
  else DISPLAY("", 15, 0, 0, 0, 1, 1, 0, 0, 0, 0);
  const FaultSubject subject("the screen file", FileName);

  std::string contents = ReadFileOrFault(FileName, Location::ScreenFile);
  const ScreenFileScan scan = ScanScreenFile(contents);

  if (scan.Positioned) {
    // One pass over the file where it was read, one piece for the caller
    // (with its NUL) and one for the mirror (with the line end the console
    // gets after it).
    std::string& whole = contents;
    whole.resize(scan.End);
    const size_t count = JoinScreenFileLines(whole);
    whole += '\0';
    const std::string_view text(whole.data(), whole.size() - 1);
    WriteSession({whole, text});
    WriteMirror("\r\n");
    Caller.CurRow = static_cast<int16_t>(count > 32767 ? 32767 : count);
  } else {
    const std::vector<std::string> lines = ScreenFileLines(contents.substr(0, scan.End));
    int page = 1;
    std::string piece;
    for (const std::string& line : lines) {
      if (Mode == 2) {
        // Through DISPLAY: positioned, clamped and sent like every other text,
        // and the caller gets it whether or not the sysop's mirror is on.
        DISPLAY(line, 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
      } else {
        piece.assign(line);
        piece.append("\0\r\n", 3);
        WriteSession({piece, std::string_view(piece.data(), line.size()) });
        WriteMirror("\r\n");
        if (Caller.CurRow < 32767) ++Caller.CurRow;
        Caller.CurCol = 1;
      }
      if (++page == 22) {
        ContinueOrExit();
        if (Caller.InputResult == "E" || Caller.InputResult == "e") break;
        page = 1;
        ClearScreen(0);
      }
    }
  }
  if (PauseAtEnd == 1) PressEnter();
}
