// The sysop's local screen: an 80 x 25 cell model (character + PC attribute)
// that is at once the door's console device "CONS:" (bytes written to it go
// through an ANSI.SYS-compatible interpreter) and its text video memory (the
// BIOS-style calls read and write single cells). Rows and columns are 1-based.
// How the model reaches a real terminal is the renderer's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;  // bits 0-3 foreground, 4-6 background, 7 blink
};

class LocalScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // The console device: interprets ANSI sequences, CR, LF, BS, BEL, TAB,
  // wraps at column 80 and scrolls inside the current text window.
  void Write(std::string_view bytes);

  // BIOS-style access.
  void PutCell(int row, int col, uint8_t ch, uint8_t attr);
  Cell GetCell(int row, int col) const;
  void SetCursor(int row, int col);
  int CursorRow() const { return curRow_; }
  int CursorCol() const { return curCol_; }
  void ShowCursor(bool shown) { cursorShown_ = shown; }
  bool CursorShown() const { return cursorShown_; }
  void Teletype(uint8_t ch);                 // write at the cursor and move on (BIOS teletype)
  void SetWindow(int topRow, int bottomRow);  // the text window that Write scrolls in
  int WindowTop() const { return winTop_; }
  int WindowBottom() const { return winBottom_; }
  void SetAttribute(uint8_t attr) { attr_ = attr; }  // colour for what Write puts next
  uint8_t Attribute() const { return attr_; }
  void ClearWindow();                        // blank the text window in the current colour, cursor home
  void Reset();                              // blank screen, window rows 1-25, colour 7 on 0

  // 25 lines of 80 characters, then 25 lines of 80 attribute hex pairs, then
  // "cursor R,C": the one screen dump format used by tests and golden files.
  std::string Dump() const;
  // Rows [first, last] as text, one line each, trailing blanks kept.
  std::string Text(int firstRow = 1, int lastRow = kRows) const;

  const Cell* Cells() const { return &cells_[0][0]; }
  uint64_t Generation() const { return generation_; }  // bumps on every change

 private:
  Cell cells_[kRows][kCols];
  int curRow_ = 1, curCol_ = 1;
  bool cursorShown_ = true;
  int winTop_ = 1, winBottom_ = kRows;
  uint8_t attr_ = 7;
  uint64_t generation_ = 0;
  // interpreter state (owned by the implementation)
  std::string pending_;
  int savedRow_ = 1, savedCol_ = 1;
};

// The one local screen of the run.
LocalScreen& Screen();

}  // namespace platform
