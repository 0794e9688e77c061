// The sysop's local screen: an 80 x 25 cell model (character + PC attribute)
// that is at once the door's console device "CONS:" (bytes written to it go
// through an ANSI.SYS-compatible interpreter) and its text video memory (the
// BIOS-style calls read and write single cells). Rows and columns are 1-based.
// This file owns the cells and what the console's actions do to them; the
// byte grammar is platform/ansi_parser.h and showing the cells on a real
// terminal is platform/terminal.h.
//
// What the console does with what it is written:
//   printable bytes (every byte but ESC, BEL, BS, TAB, LF, CR) are shown at
//     the cursor in the current colour; at column 80 the cursor stays and the
//     next glyph first wraps to a new line (so an 80-character line followed
//     by CR LF takes one line, as on the caller's terminal);
//   CR column 1; LF one row down, scrolling the text window at its last row;
//   BS one column left; TAB to the next multiple-of-8 stop; BEL counted;
//   ESC [ r ; c H / f position; ESC [ n A/B/C/D moves; ESC [ s / u save and
//   restore the cursor; ESC [ 2 J erase (0 and 1 J the parts below/above);
//   ESC [ K erase to the end of the line (1 K, 2 K the start / whole line);
//   ESC [ ... m colours: 0 reset, 1 bold, 5 blink, 7 reverse, 8 concealed,
//   22/25/27/28 their ends, 30-37 foreground, 40-47 background, 39/49
//   defaults, 90-97/100-107 bright; ESC [ ? 7 h / l wrap on / off,
//   ESC [ ? 25 h / l cursor shown / hidden. Other sequences are ignored.
// Everything the console does stays inside the current text window (rows
// 1-23 while the status line owns rows 24-25, or 1-25): positions are
// clamped into it and erasing the screen erases the window. Only the direct
// cell writes reach the rows outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ansi_parser.h"

namespace platform {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;  // bits 0-3 foreground, 4-6 background, 7 blink
  bool operator==(const Cell&) const = default;
};

class LocalScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // The console device: interprets ANSI sequences, CR, LF, BS, BEL, TAB,
  // wraps at column 80 and scrolls inside the current text window.
  void Write(std::string_view bytes);

  // BIOS-style access (no interpretation; rows 1-25 whatever the window).
  void PutCell(int row, int col, uint8_t ch, uint8_t attr);   // outside the screen: ignored
  Cell GetCell(int row, int col) const;                       // outside the screen: a blank
  // Writes `text` from (row, col) rightwards in one attribute, cut at column 80.
  void PutText(int row, int col, std::string_view text, uint8_t attr);
  void SetCursor(int row, int col);                           // clamped to the screen
  int CursorRow() const { return curRow_; }
  int CursorCol() const { return curCol_; }
  // True when the cursor stands at column 80 after a glyph written there: the
  // next glyph goes to the start of the next line.
  bool WrapPending() const { return wrapPending_; }
  void ShowCursor(bool shown);
  bool CursorShown() const { return cursorShown_; }
  // BIOS teletype: BEL, BS, LF, CR act; any other byte is written at the
  // cursor keeping the cell's attribute, and the cursor moves on, to the next
  // row after column 80; the whole screen scrolls below row 25.
  void Teletype(uint8_t ch);
  void SetWindow(int topRow, int bottomRow);  // the text window the console works in
  int WindowTop() const { return winTop_; }
  int WindowBottom() const { return winBottom_; }
  void SetAttribute(uint8_t attr);            // colour for what Write puts next
  uint8_t Attribute() const;
  void ClearWindow();                         // blank the text window in the current colour, cursor home
  void ClearWindow(uint8_t attr);             // the same in the given colour
  void Reset();                               // blank screen, window rows 1-25, colour 7 on 0
  // The console is ANSI.SYS: its ESC [ 2 J homes the cursor and a NUL shows
  // its glyph. A VT-style terminal (xterm, telnet clients, tmux) erases
  // without moving the cursor and drops NUL; true makes this model behave as
  // one, to check what a caller's terminal shows.
  void SetVtStyle(bool vt) { vtStyle_ = vt; }
  // Bells the console has rung so far (BEL written); the renderer sounds new ones.
  uint32_t BellCount() const { return bells_; }

  // Takes rows first-last of another screen's cells as they are.
  void CopyRows(const LocalScreen& from, int firstRow, int lastRow);

  // 25 lines of 80 characters, then 25 lines of 80 attribute hex pairs, then
  // "cursor R,C": the one screen dump format used by tests and golden files.
  std::string Dump() const;
  // Rows [first, last] as text, one line each, trailing blanks kept.
  std::string Text(int firstRow = 1, int lastRow = kRows) const;

  // The 80 cells of a row (1-25), left to right; valid until the screen next changes.
  const Cell* Row(int row) const { return cells_[rowAt_[row - 1]]; }
  uint64_t Generation() const { return generation_; }  // bumps on every change, cursor included

 private:
  void Print(uint8_t ch);
  void PrintRun(const uint8_t* p, size_t n);
  void Control(uint8_t ch);
  void Sequence(uint8_t final);
  void Colours();
  void LineFeed();
  void ScrollWindowUp();
  void Erase(int row, int fromCol, int toCol);
  void MoveTo(int row, int col);  // clamped into the window (or the screen when outside it)
  Cell* RowCells(int row) { return cells_[rowAt_[row - 1]]; }
  void ScrollUp(int top, int bottom, uint8_t attr);
  void ResetColours();
  size_t KnownColours(const uint8_t* p);
  void LearnColours(const uint8_t* p, size_t length);

  // The rows are kept in any order: rowAt_[r] is where row r + 1 is stored,
  // so that scrolling moves 25 indices instead of a window's worth of cells
  // (a screen file without line ends scrolls once every 80 glyphs).
  Cell cells_[kRows][kCols];
  uint8_t rowAt_[kRows] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                           13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  int curRow_ = 1, curCol_ = 1;
  bool wrapPending_ = false;
  bool autoWrap_ = true;
  bool vtStyle_ = false;
  bool cursorShown_ = true;
  int winTop_ = 1, winBottom_ = kRows;
  // Colour state of the console (what SGR sets): PC colour numbers.
  uint8_t fore_ = 7, back_ = 0;
  bool bold_ = false, blink_ = false, reverse_ = false, conceal_ = false;
  uint8_t attr_ = 7;  // the attribute the state above gives
  uint32_t bells_ = 0;
  // Colour sequences that begin with a reset (ESC [ 0 ; ... m), by their
  // bytes, with the colours they leave: what such a sequence does does not
  // depend on the colours before it, and ANSI art repeats a handful of them
  // thousands of times.
  struct KnownSgr {
    uint64_t bytes = 0;  // from the "0" to the final "m", zero-padded
    uint8_t length = 0;  // of the whole sequence (0: an empty slot)
    uint8_t fore = 7, back = 0, attr = 7;
    bool bold = false, blink = false, reverse = false, conceal = false;
  };
  static constexpr int kKnownSgrs = 16;
  KnownSgr knownSgrs_[kKnownSgrs];
  uint64_t generation_ = 0;
  AnsiParser parser_;
  int savedRow_ = 1, savedCol_ = 1;
};

// The one local screen of the run.
LocalScreen& Screen();

}  // namespace platform
