// First cut of the local screen model (to be replaced by the full interpreter):
// printable bytes go to the cursor, escape sequences are skipped.
#include "platform/local_screen.h"

namespace platform {

LocalScreen& Screen() {
  static LocalScreen screen;
  return screen;
}

void LocalScreen::Write(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 27) {
      while (i + 1 < bytes.size() && !((bytes[i + 1] >= 'A' && bytes[i + 1] <= 'Z') || (bytes[i + 1] >= 'a' && bytes[i + 1] <= 'z'))) ++i;
      ++i;
      continue;
    }
    if (c == '\r') { curCol_ = 1; continue; }
    if (c == '\n') { if (curRow_ < winBottom_) ++curRow_; continue; }
    PutCell(curRow_, curCol_, c, attr_);
    if (curCol_ < kCols) ++curCol_;
  }
}

void LocalScreen::PutCell(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  cells_[row - 1][col - 1] = {ch, attr};
  ++generation_;
}

Cell LocalScreen::GetCell(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return {};
  return cells_[row - 1][col - 1];
}

void LocalScreen::SetCursor(int row, int col) { curRow_ = row; curCol_ = col; }
void LocalScreen::Teletype(uint8_t ch) { Write(std::string_view(reinterpret_cast<const char*>(&ch), 1)); }
void LocalScreen::SetWindow(int topRow, int bottomRow) { winTop_ = topRow; winBottom_ = bottomRow; }

void LocalScreen::ClearWindow() {
  for (int r = winTop_; r <= winBottom_; ++r)
    for (int c = 1; c <= kCols; ++c) PutCell(r, c, ' ', attr_);
  curRow_ = winTop_;
  curCol_ = 1;
}

void LocalScreen::Reset() {
  winTop_ = 1; winBottom_ = kRows; attr_ = 7;
  ClearWindow();
}

std::string LocalScreen::Text(int firstRow, int lastRow) const {
  std::string out;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = 1; c <= kCols; ++c) out += static_cast<char>(GetCell(r, c).ch);
    out += '\n';
  }
  return out;
}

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
