// The pause prompts and the screen-file display.
#include "core/file_display.h"

#include <cstring>

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/faults.h"
#include "base/serial_line.h"
#include "base/session_output.h"
#include "base/text.h"
#include "core/caller_input.h"
#include "display/clreol.h"
#include "display/display.h"
#include "display/screen_file.h"
#include "platform/files.h"

namespace {
// Screen files are read this much at a time: a screen of ANSI art in one
// read, and a big file without a buffer as large as the file (whose every
// page would cost more to touch than to fill) or the wait for all of it
// before the caller gets the first byte.
constexpr size_t kScreenFilePiece = 256 * 1024;

// Appends the file's next piece to Bytes; false at its end.
bool ReadPiece(platform::FileReader& File, std::string& Bytes) {
  long n = File.Append(Bytes, kScreenFilePiece);
  if (n < 0) RaiseFileError(static_cast<int>(-n), Location::ScreenFile);
  return n > 0;
}

// Reads the file until it shows whether it places its own text (or to its
// text's end): Contents gets what was read, cut at the end-of-file byte when
// that came; Ended says the file's text is all in Contents.
ScreenFileScan ReadUntilKnown(platform::FileReader& File, std::string& Contents, bool& Ended) {
  ScreenFileScan scan;
  Ended = false;
  size_t scanned = 0;
  while (ReadPiece(File, Contents)) {
    // The three bytes of a positioning sequence may be cut between two pieces.
    const size_t from = scanned > 2 ? scanned - 2 : 0;
    const ScreenFileScan part = ScanScreenFile(std::string_view(Contents).substr(from));
    scanned = Contents.size();
    scan.Positioned = part.Positioned;
    if (from + part.End < Contents.size()) {
      Contents.resize(from + part.End);
      Ended = true;
    }
    if (scan.Positioned || Ended) break;
  }
  if (!scan.Positioned) Ended = true;
  scan.End = Contents.size();
  return scan;
}

// Reads the answer to a row-23 prompt without ending the line; for an ANSI
// caller the prompt is then wiped and the tracked cursor put back.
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

  platform::FileReader file;
  if (int e = file.Open(FileName)) RaiseFileError(e, Location::ScreenFile);
  std::string contents;
  bool ended = false;
  const ScreenFileScan scan = ReadUntilKnown(file, contents, ended);

  if (scan.Positioned) {
    // One pass over the file, a piece at a time where it was read: its line
    // ends taken out, the piece to the mirror and to the caller, then the
    // caller's NUL and the mirror's line end. A carrier loss the sending
    // finds is served once the mirror has had the whole file, and the caller
    // is sent nothing after it.
    ScreenFileJoiner joiner;
    bool event = false;
    for (;;) {
      joiner.Join(contents);
      if (!contents.empty()) {
        if (event) WriteMirror(contents);
        else event = WriteSessionPiece({contents, contents});
      }
      if (ended) break;
      contents.clear();
      if (!ReadPiece(file, contents)) break;
      if (const void* eof = std::memchr(contents.data(), 26, contents.size())) {
        contents.resize(static_cast<size_t>(static_cast<const char*>(eof) - contents.data()));
        ended = true;
      }
    }
    if (!event) event = WriteSessionPiece({std::string_view("\0", 1), {}});
    if (event) ServiceCarrierEvent();
    WriteMirror("\r\n");
    const size_t count = joiner.Lines();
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
