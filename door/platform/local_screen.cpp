// The local screen's cells and what the console's actions do to them: the
// glyphs, the cursor, the text window with its scrolling, the colour state
// that SGR sequences set, and the BIOS-style direct access.
#include "platform/local_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {
// ANSI colour index (the digit of 3x / 4x) to PC colour number.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// True for the bytes the console shows as glyphs (all but ESC and the control bytes it acts on).
constexpr std::array<bool, 256> kGlyphs = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = b != 27 && !AnsiParser::IsControl(static_cast<uint8_t>(b));
  return t;
}();
inline bool IsGlyph(uint8_t b) { return kGlyphs[b]; }
}  // namespace

// The one local screen of the run.
LocalScreen& Screen() {
  static LocalScreen screen;
  return screen;
}

// The console device: glyphs, control bytes and escape sequences.
void LocalScreen::Write(std::string_view bytes) {
  const size_t n = bytes.size();
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b == 0 && vtStyle_ && parser_.Ground()) continue;
    // Most bytes are plain glyphs: runs of them skip the parser.
    if (parser_.Ground() && IsGlyph(b)) {
      size_t j = i + 1;
      while (j < n && IsGlyph(static_cast<uint8_t>(bytes[j])) && (bytes[j] != 0 || !vtStyle_)) ++j;
      PrintRun(reinterpret_cast<const uint8_t*>(bytes.data()) + i, j - i);
      i = j - 1;
      continue;
    }
    if (b == 27) {
      uint8_t final = 0;
      size_t used = parser_.FeedWholeSequence(reinterpret_cast<const uint8_t*>(bytes.data()) + i, n - i, final);
      if (used > 0) {
        Sequence(final);
        i += used - 1;
        continue;
      }
    }
    AnsiAction a = parser_.Feed(b);
    switch (a.kind) {
      case AnsiAction::kNone: break;
      case AnsiAction::kPrint: Print(a.byte); break;
      case AnsiAction::kControl: Control(a.byte); break;
      case AnsiAction::kCsi: Sequence(a.byte); break;
    }
  }
}

// Shows one glyph at the cursor and moves on (wrapping first when a glyph already stands at column 80).
void LocalScreen::Print(uint8_t ch) {
  if (wrapPending_) {
    wrapPending_ = false;
    curCol_ = 1;
    LineFeed();
  }
  cells_[curRow_ - 1][curCol_ - 1] = {ch, attr_};
  if (curCol_ < kCols) ++curCol_;
  else if (autoWrap_) wrapPending_ = true;
  ++generation_;
}

// Shows a run of glyphs, a row's worth at a time.
void LocalScreen::PrintRun(const uint8_t* p, size_t n) {
  while (n > 0) {
    if (wrapPending_ || !autoWrap_ || curCol_ == kCols) {
      Print(*p++);
      --n;
      continue;
    }
    size_t room = static_cast<size_t>(kCols - curCol_);  // cells before column 80
    size_t m = n < room ? n : room;
    Cell* row = cells_[curRow_ - 1];
    for (size_t k = 0; k < m; ++k) row[curCol_ - 1 + k] = {p[k], attr_};
    curCol_ += static_cast<int>(m);
    p += m;
    n -= m;
    ++generation_;
  }
}

// Acts on BEL, BS, TAB, LF and CR.
void LocalScreen::Control(uint8_t ch) {
  switch (ch) {
    case 7: ++bells_; break;
    case 8: if (curCol_ > 1) --curCol_; break;
    case 9: curCol_ = std::min(kCols, ((curCol_ - 1) / 8 + 1) * 8 + 1); break;
    case 10: LineFeed(); break;
    case 13: curCol_ = 1; break;
    default: return;
  }
  wrapPending_ = false;
  ++generation_;
}

// One row down; at the last row of the text window the window scrolls up.
void LocalScreen::LineFeed() {
  if (curRow_ == winBottom_) ScrollWindowUp();
  else if (curRow_ < kRows) ++curRow_;
}

// Moves the text window's rows up by one and blanks its last row.
void LocalScreen::ScrollWindowUp() {
  if (winBottom_ > winTop_)
    std::memmove(&cells_[winTop_ - 1][0], &cells_[winTop_][0], sizeof(Cell) * kCols * (winBottom_ - winTop_));
  for (int c = 1; c <= kCols; ++c) cells_[winBottom_ - 1][c - 1] = {' ', attr_};
  ++generation_;
}

// Blanks columns fromCol-toCol of a row in the current colour.
void LocalScreen::Erase(int row, int fromCol, int toCol) {
  for (int c = std::max(1, fromCol); c <= std::min(kCols, toCol); ++c) cells_[row - 1][c - 1] = {' ', attr_};
  ++generation_;
}

// Puts the cursor at a position clamped into the text window.
void LocalScreen::MoveTo(int row, int col) {
  curRow_ = std::clamp(row, winTop_, winBottom_);
  curCol_ = std::clamp(col, 1, kCols);
  wrapPending_ = false;
  ++generation_;
}

// Acts on a complete ESC [ sequence.
void LocalScreen::Sequence(uint8_t final) {
  const AnsiParser& p = parser_;
  if (p.Marker() != 0) {
    if (final == 'h' || final == 'l') {
      bool on = final == 'h';
      for (int i = 0; i < p.ParamCount(); ++i) {
        if (p.Param(i, 0) == 7) autoWrap_ = on;
        if (p.Param(i, 0) == 25) cursorShown_ = on;
      }
      if (!autoWrap_) wrapPending_ = false;
      ++generation_;
    }
    return;
  }
  int n = std::max(1, p.Param(0, 1));
  // Relative moves stay inside the window when they start inside it.
  int top = curRow_ >= winTop_ ? winTop_ : 1;
  int bottom = curRow_ <= winBottom_ ? winBottom_ : kRows;
  switch (final) {
    case 'H':
    case 'f': MoveTo(std::max(1, p.Param(0, 1)), std::max(1, p.Param(1, 1))); break;
    case 'A': curRow_ = std::max(top, curRow_ - n); wrapPending_ = false; ++generation_; break;
    case 'B': curRow_ = std::min(bottom, curRow_ + n); wrapPending_ = false; ++generation_; break;
    case 'C': curCol_ = std::min(kCols, curCol_ + n); wrapPending_ = false; ++generation_; break;
    case 'D': curCol_ = std::max(1, curCol_ - n); wrapPending_ = false; ++generation_; break;
    case 's': savedRow_ = curRow_; savedCol_ = curCol_; break;
    case 'u': MoveTo(savedRow_, savedCol_); break;
    case 'J':
      switch (p.Param(0, 0)) {
        case 0:
          Erase(curRow_, curCol_, kCols);
          for (int r = curRow_ + 1; r <= winBottom_; ++r) Erase(r, 1, kCols);
          break;
        case 1:
          for (int r = winTop_; r < curRow_; ++r) Erase(r, 1, kCols);
          Erase(curRow_, 1, curCol_);
          break;
        case 2:
          for (int r = winTop_; r <= winBottom_; ++r) Erase(r, 1, kCols);
          if (!vtStyle_) MoveTo(winTop_, 1);
          break;
      }
      break;
    case 'K':
      switch (p.Param(0, 0)) {
        case 0: Erase(curRow_, curCol_, kCols); break;
        case 1: Erase(curRow_, 1, curCol_); break;
        case 2: Erase(curRow_, 1, kCols); break;
      }
      wrapPending_ = false;
      break;
    case 'm': Colours(); break;
    default: break;  // not part of the console's language
  }
}

// SGR: sets the colour state from the sequence's parameters.
void LocalScreen::Colours() {
  const AnsiParser& p = parser_;
  int count = std::max(1, p.ParamCount());  // ESC [ m is ESC [ 0 m
  for (int i = 0; i < count; ++i) {
    int v = p.Param(i, 0);
    if (v == 0) { fore_ = 7; back_ = 0; bold_ = blink_ = reverse_ = conceal_ = false; }
    else if (v == 1) bold_ = true;
    else if (v == 5 || v == 6) blink_ = true;
    else if (v == 7) reverse_ = true;
    else if (v == 8) conceal_ = true;
    else if (v == 22) bold_ = false;
    else if (v == 25) blink_ = false;
    else if (v == 27) reverse_ = false;
    else if (v == 28) conceal_ = false;
    else if (v >= 30 && v <= 37) fore_ = kAnsiToPc[v - 30];
    else if (v == 39) fore_ = 7;
    else if (v >= 40 && v <= 47) back_ = kAnsiToPc[v - 40];
    else if (v == 49) back_ = 0;
    else if (v >= 90 && v <= 97) { fore_ = kAnsiToPc[v - 90]; bold_ = true; }
    else if (v >= 100 && v <= 107) back_ = kAnsiToPc[v - 100];
  }
  uint8_t f = static_cast<uint8_t>(fore_ | (bold_ ? 8 : 0));
  uint8_t b = back_;
  if (reverse_) { f = static_cast<uint8_t>(back_ | (bold_ ? 8 : 0)); b = fore_; }
  if (conceal_) f = b;
  attr_ = static_cast<uint8_t>(f | (b << 4) | (blink_ ? 0x80 : 0));
}

// Sets the console's colour state from an attribute byte.
void LocalScreen::SetAttribute(uint8_t attr) {
  fore_ = attr & 7;
  bold_ = (attr & 8) != 0;
  back_ = (attr >> 4) & 7;
  blink_ = (attr & 0x80) != 0;
  reverse_ = conceal_ = false;
  attr_ = attr;
}

// The console's current colour.
uint8_t LocalScreen::Attribute() const { return attr_; }

// Writes one cell directly.
void LocalScreen::PutCell(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  cells_[row - 1][col - 1] = {ch, attr};
  ++generation_;
}

// Reads one cell.
Cell LocalScreen::GetCell(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return {};
  return cells_[row - 1][col - 1];
}

// Writes a text directly, one cell per character.
void LocalScreen::PutText(int row, int col, std::string_view text, uint8_t attr) {
  for (char c : text) PutCell(row, col++, static_cast<uint8_t>(c), attr);
}

// Moves the cursor, clamped to the screen.
void LocalScreen::SetCursor(int row, int col) {
  row = std::clamp(row, 1, kRows);
  col = std::clamp(col, 1, kCols);
  // Putting the cursor back where it stands changes nothing a viewer could
  // see: the input loop does it on every pass, and a new generation each time
  // would send an attached viewer the same frame fifty times a second.
  if (row == curRow_ && col == curCol_ && !wrapPending_) return;
  curRow_ = row;
  curCol_ = col;
  wrapPending_ = false;
  ++generation_;
}

// Shows or hides the cursor.
void LocalScreen::ShowCursor(bool shown) {
  if (shown == cursorShown_) return;
  cursorShown_ = shown;
  ++generation_;
}

// The BIOS teletype: one character at the cursor, moving on.
void LocalScreen::Teletype(uint8_t ch) {
  wrapPending_ = false;
  ++generation_;
  auto nextRow = [this] {
    if (curRow_ < kRows) { ++curRow_; return; }
    std::memmove(&cells_[0][0], &cells_[1][0], sizeof(Cell) * kCols * (kRows - 1));
    for (auto& cell : cells_[kRows - 1]) cell = {' ', 7};
  };
  switch (ch) {
    case 7: ++bells_; return;
    case 8: if (curCol_ > 1) --curCol_; return;
    case 10: nextRow(); return;
    case 13: curCol_ = 1; return;
  }
  cells_[curRow_ - 1][curCol_ - 1].ch = ch;
  if (++curCol_ > kCols) {
    curCol_ = 1;
    nextRow();
  }
}

// Copies rows of another screen's cells.
void LocalScreen::CopyRows(const LocalScreen& from, int firstRow, int lastRow) {
  firstRow = std::clamp(firstRow, 1, kRows);
  lastRow = std::clamp(lastRow, 1, kRows);
  if (firstRow > lastRow) return;
  std::memcpy(&cells_[firstRow - 1][0], &from.cells_[firstRow - 1][0],
              sizeof(Cell) * kCols * static_cast<size_t>(lastRow - firstRow + 1));
  ++generation_;
}

// Sets the rows the console works in.
void LocalScreen::SetWindow(int topRow, int bottomRow) {
  topRow = std::clamp(topRow, 1, kRows);
  bottomRow = std::clamp(bottomRow, 1, kRows);
  if (topRow > bottomRow) return;
  winTop_ = topRow;
  winBottom_ = bottomRow;
}

// Blanks the text window in the console's colour.
void LocalScreen::ClearWindow() { ClearWindow(attr_); }

// Blanks the text window in a colour and homes the cursor.
void LocalScreen::ClearWindow(uint8_t attr) {
  for (int r = winTop_; r <= winBottom_; ++r)
    for (auto& cell : cells_[r - 1]) cell = {' ', attr};
  curRow_ = winTop_;
  curCol_ = 1;
  wrapPending_ = false;
  ++generation_;
}

// A blank screen as at power-on.
void LocalScreen::Reset() {
  for (auto& row : cells_)
    for (auto& cell : row) cell = {' ', 7};
  winTop_ = 1;
  winBottom_ = kRows;
  SetAttribute(7);
  curRow_ = curCol_ = 1;
  savedRow_ = savedCol_ = 1;
  wrapPending_ = false;
  autoWrap_ = true;
  cursorShown_ = true;
  parser_.Reset();
  ++generation_;
}

// Rows as text.
std::string LocalScreen::Text(int firstRow, int lastRow) const {
  std::string out;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = 1; c <= kCols; ++c) out += static_cast<char>(GetCell(r, c).ch);
    out += '\n';
  }
  return out;
}

// The screen dump: characters, attributes, cursor.
std::string LocalScreen::Dump() const {
  static const char* hex = "0123456789ABCDEF";
  std::string out = Text();
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      uint8_t a = GetCell(r, c).attr;
      out += hex[a >> 4];
      out += hex[a & 15];
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(curRow_) + "," + std::to_string(curCol_) + "\n";
  return out;
}

}  // namespace platform
