// The pause prompts and the screen-file display.
#include "display/file_display.h"

#include <fstream>
#include <iterator>

#include "core/caller_input.h"
#include "core/serial_line.h"
#include "core/timekeeping.h"
#include "display/clreol.h"
#include "display/display.h"
#include "display/error_report.h"
#include "dropfile/caller_record.h"
#include "platform/files.h"
#include "platform/local_screen.h"

namespace {

bool Local() { return Caller.LocalScreenOn == -1; }
bool Remote() { return Caller.LocalOnly == 0; }

// Text without leading and trailing blanks.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// The whole file, or a run-time failure when it cannot be read.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) RaiseRuntimeError(53, 1);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) RaiseRuntimeError(57, 2);
  return data;
}

}  // namespace

// A screen file's lines.
std::vector<std::string> ScreenFileLines(const std::string& Contents) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has begun that no line end closed yet
  for (size_t i = 0; i < Contents.size(); ++i) {
    char c = Contents[i];
    if (c == 26) break;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < Contents.size() && Contents[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      open = false;
      continue;
    }
    line += c;
    open = true;
  }
  if (open) lines.push_back(line);
  return lines;
}

// True when a line moves the cursor itself.
bool IsPositionedAnsiLine(const std::string& Line) {
  for (size_t i = 0; i + 2 < Line.size(); ++i) {
    if (Line[i] != 27 || Line[i + 1] != '[') continue;
    char c = Line[i + 2];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c == 'A' || c == 'B' || c == 'C' || c == 'D' || c == 'S') return true;
  }
  return false;
}

// Reads the answer to a row-23 prompt without ending the line; for an ANSI
// caller the prompt is then wiped and the tracked cursor put back.
static void AwaitPromptAnswer(int maxLength, int echoFore, int autoEnter, int16_t row, int16_t col) {
  Caller.SuppressInputNewLine = 1;
  CallerInput(maxLength, 0, echoFore, 0, autoEnter, "", 11, 0, 0, 0, 0);
  if (Caller.AnsiOn == -1) {
    CLREOL(23, 1, 0);
    Caller.CurRow = row;
    Caller.CurCol = col;
  }
}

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
    NewLines(1);
    DISPLAY("File not found!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
    WaitSeconds(2);
    return;
  }
  if (Mode == 1) ClearScreen(0);
  else DISPLAY("", 15, 0, 0, 0, 1, 1, 0, 0, 0, 0);

  const std::vector<std::string> lines = ScreenFileLines(ReadWhole(platform::ResolvePath(FileName)));
  bool positioned = false;
  for (const std::string& line : lines)
    if (IsPositionedAnsiLine(line)) {
      positioned = true;
      break;
    }

  if (positioned) {
    std::string whole;
    for (const std::string& line : lines) whole += line;
    if (Local()) platform::Screen().Write(whole + "\r\n");
    if (Remote()) SerialSendText(whole + std::string(1, '\0'));
    Caller.CurRow = static_cast<int16_t>(lines.size() > 32767 ? 32767 : lines.size());
  } else {
    int page = 1;
    for (const std::string& line : lines) {
      if (Mode == 2) {
        // Through DISPLAY: positioned, clamped and sent like every other text,
        // and the caller gets it whether or not the sysop's mirror is on.
        DISPLAY(line, 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
      } else {
        if (Local()) platform::Screen().Write(line + "\r\n");
        if (Remote()) SerialSendText(line + std::string(1, '\0') + "\r\n");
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
