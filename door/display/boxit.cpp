// BOXIT, BigText, LocalBackspace and the attribute byte. Boxes are drawn with
// DISPLAY (so they show on both screens); the shadow reads what the local
// screen shows under it; big letters and the backspace are local only.
#include "display/boxit.h"

#include "base/faults.h"
#include "base/session_output.h"
#include "display/big_font.h"
#include "display/display.h"
#include "platform/local_screen.h"

namespace {

// The eight border characters of a style, in table order.
struct BoxStyle {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal, leftOfTitle, rightOfTitle;
};
constexpr BoxStyle kStyles[5] = {
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},  // any other style
    {218, 191, 192, 217, 179, 196, 180, 195},  // 1 single
    {201, 187, 200, 188, 186, 205, 181, 198},  // 2 double
    {214, 183, 211, 189, 186, 196, 180, 195},  // 3 double vertical, single horizontal
    {213, 184, 212, 190, 179, 205, 181, 198},  // 4 single vertical, double horizontal
};

std::string Repeat(int count, uint8_t ch) { return std::string(static_cast<size_t>(count), static_cast<char>(ch)); }
std::string Ch(uint8_t ch) { return std::string(1, static_cast<char>(ch)); }

// One shadow run: the cells from (row, fromCol) to (row, toCol) that lie on
// the screen, redrawn with their own characters in a darker foreground on
// the shadow colour.
void ShadowRun(int row, int fromCol, int toCol, int shadowColour) {
  std::string text;
  int lastFore = 0;
  for (int c = fromCol; c <= toCol; ++c) {
    if (c > 80 || row > 25) continue;
    platform::Cell cell = MirrorCells().GetCell(row, c);
    text += static_cast<char>(cell.ch);
    lastFore = cell.attr & 15;
  }
  if (text.empty()) return;
  int fore = lastFore - 8;
  if (fore < 1) fore = 8;
  DISPLAY(text, fore, shadowColour, 0, 0, row, fromCol, 0, 0, 0, 0);
}

}  // namespace

// Draws a framed box with its title, fill and shadow through DISPLAY.
void BOXIT(int Top, int Left, int Bottom, int Right, int Style, int BorderFore, int BorderBack, int FillFore,
           int FillBack, int FillChar, int ShadowColour, std::string& Title, int TitleFore, int TitleBack) {
  const BoxStyle& s = kStyles[Style >= 1 && Style <= 4 ? Style : 0];
  const int w = Right - Left - 1;
  // A box narrower than its own edges cannot be drawn: the corners are wrong.
  if (w < 0) RaiseRuntimeError(ErrorNumber::IllegalFunctionCall, Location::BoxitWidth);
  const bool filled = FillFore != 0 || FillBack != 0;
  const bool shadow = ShadowColour >= 0 && ShadowColour <= 7;
  if (static_cast<int>(Title.size()) > w - 4) Title.clear();

  if (!Title.empty()) {
    std::string t = " " + Title + " ";
    int rest = w - static_cast<int>(t.size());
    int k = rest / 2 - 1;
    DISPLAY(Ch(s.topLeft) + Repeat(k, s.horizontal) + Ch(s.leftOfTitle), BorderFore, BorderBack, 0, 0, Top, Left, 0,
            0, 0, 0);
    DISPLAY(t, TitleFore, TitleBack, 0, 0, Top, 0, 0, 0, 0, 0);
    DISPLAY(Ch(s.rightOfTitle) + Repeat(rest % 2 ? k + 1 : k, s.horizontal) + Ch(s.topRight), BorderFore,
            BorderBack, 0, 0, 0, 0, 0, 0, 0, 0);
  } else {
    DISPLAY(Ch(s.topLeft) + Repeat(w, s.horizontal) + Ch(s.topRight), BorderFore, BorderBack, 0, 0, Top, Left, 0, 0,
            0, 0);
  }

  for (int r = Top + 1; r <= Bottom - 1; ++r) {
    DISPLAY(Ch(s.vertical), BorderFore, BorderBack, 0, 0, r, Left, 0, 0, 0, 0);
    if (filled) DISPLAY(Repeat(w, static_cast<uint8_t>(FillChar)), FillFore, FillBack, 0, 0, 0, 0, 0, 0, 0, 0);
    DISPLAY(Ch(s.vertical), BorderFore, BorderBack, 0, 0, r, Right, 0, 0, 0, 0);
    if (shadow) ShadowRun(r, Right + 1, Right + 2, ShadowColour);
  }

  DISPLAY(Ch(s.bottomLeft) + Repeat(w, s.horizontal) + Ch(s.bottomRight), BorderFore, BorderBack, 0, 0, Bottom, Left,
          0, 0, 0, 0);
  if (shadow) {
    ShadowRun(Bottom, Right + 1, Right + 2, ShadowColour);
    ShadowRun(Bottom + 1, Left + 2, Right + 2, ShadowColour);
  }
  // The original set its console colour to the fill colours here; every
  // local write of this module names its own colour, so nothing is kept.
}

// Writes Text in big letters of the fill character, local screen only.
void BigText(std::string Text, std::string FillText, int Row, int Col, int Attribute) {
  if (Text.empty()) return;
  const uint8_t fill = FillText.empty() ? 219 : static_cast<uint8_t>(FillText[0]);
  platform::LocalScreen& screen = platform::Screen();
  for (int g = 0; g < 8; ++g) {
    for (size_t i = 0; i < Text.size(); ++i) {
      uint8_t bits = BigFontRow(static_cast<uint8_t>(Text[i]), g);
      for (int b = 0; b < 8; ++b)
        if (bits & (0x80 >> b))
          screen.PutCell(Row + g, Col + 8 * static_cast<int>(i) + b, fill, static_cast<uint8_t>(Attribute));
    }
  }
}

// Blanks the cell before the mirror's cursor and reports which cell it was
// (on the mirror kept behind a switched-off display as on the shown one).
void LocalBackspace(int16_t& Row, int16_t& Col) {
  platform::LocalScreen& screen = MirrorCells();
  int row = screen.CursorRow(), col = screen.CursorCol();
  if (screen.WrapPending()) {
    // A glyph stands in column 80 and the cursor waits to wrap: that glyph is the one before it.
  } else if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = 80;
  }
  screen.SetCursor(row, col);
  screen.Teletype(' ');
  Row = static_cast<int16_t>(row);
  Col = static_cast<int16_t>(col);
}

// Colour numbers to the PC attribute byte.
void PackAttribute(int Fore, int Back, int16_t& Attribute) {
  Attribute = static_cast<int16_t>((Fore & 15) | ((Back & 15) * 16) | ((Fore & 16) ? 128 : 0));
}

// The PC attribute byte to colour numbers.
void UnpackAttribute(int16_t& Fore, int16_t& Back, int Attribute) {
  Fore = static_cast<int16_t>((Attribute & 15) + ((Attribute & 128) ? 16 : 0));
  Back = static_cast<int16_t>((Attribute / 16) & 7);
}
