// Boxes with titles and shadows, CLREOL, big letters, the local backspace and
// the attribute byte.
#include "display/boxit.h"

#include <gtest/gtest.h>

#include "display/big_font.h"
#include "display/clreol.h"
#include "display/display.h"
#include "display/error_report.h"
#include "display_fixture.h"

namespace {

// Takes the codes as ints so that frame characters above 127 can be written in decimal; the cast
// narrows each one to a single byte, whatever the sign of char.
std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}
// n must not be negative: the cast to size_t would turn it into a huge length.
std::string Times(int n, int b) { return std::string(static_cast<size_t>(n), static_cast<char>(b)); }

class Boxes : public DisplayTest {
 protected:
  // Rows 1-23 full of dots in yellow on blue, with "Hello" in grey on black on row 16.
  void PaintBackground() {
    for (int r = 1; r <= 23; ++r) DISPLAY(std::string(80, '.'), 14, 1, 0, 0, r, 1, 0, 0, 0, 0);
    DISPLAY("Hello", 7, 0, 0, 0, 16, 40, 0, 0, 0, 0);
    // Throws away what painting sent, so a test that looks at the sent bytes sees its own calls
    // only.
    TakeSent();
  }
  // Both columns are 1-based and inclusive: Cells(5, 30, 52) takes 23 characters from offset 29.
  std::string Cells(int row, int from, int to) { return Row(row).substr(from - 1, to - from + 1); }
  std::string AttrsOf(int row, int from, int to) { return Attrs(row).substr(from - 1, to - from + 1); }
};

TEST_F(Boxes, TheMenuBoxWithItsShadowAsCells) {
  PaintBackground();
  BOXIT(5, 30, 15, 52, 2, 15, 3, 15, 3, 32, 0, "Menu", 0, 7);
  // Each attribute is background * 16 + foreground: 3 * 16 + 15 = 0x3F for the frame, 7 * 16 + 0 =
  // 0x70 for the title. The shade is the dots' yellow 14 less 8, which is 6, on black.
  const char frame = 0x3F, title = 0x70, shade = 0x06;
  // Between the corners lie 52 - 30 - 1 = 21 columns. The title with its two blanks and two end
  // pieces takes 8, leaving 13: 6 on the left and the odd one more, 7, on the right.
  EXPECT_EQ(Cells(5, 30, 52), Bytes({201}) + Times(6, 205) + Bytes({181}) + " Menu " + Bytes({198}) + Times(7, 205) +
                                  Bytes({187}));
  EXPECT_EQ(AttrsOf(5, 30, 52), Times(8, frame) + Times(6, title) + Times(9, frame));
  EXPECT_EQ(Cells(5, 53, 54), "..");  // no shadow beside the top edge
  EXPECT_EQ(AttrsOf(5, 53, 54), "\x1e\x1e");
  // The side shadow is two columns wide, 53 and 54, and starts one row below the top edge; it
  // changes the attribute and leaves the dots.
  for (int r = 6; r <= 14; ++r) {
    EXPECT_EQ(Cells(r, 29, 54), "." + Bytes({186}) + std::string(21, ' ') + Bytes({186}) + "..") << r;
    EXPECT_EQ(AttrsOf(r, 29, 54), "\x1e" + Times(23, frame) + Times(2, shade)) << r;
  }
  EXPECT_EQ(Cells(15, 30, 54), Bytes({200}) + Times(21, 205) + Bytes({188}) + "..");
  EXPECT_EQ(AttrsOf(15, 30, 54), Times(23, frame) + Times(2, shade));
  // The row under the box keeps its characters, darkened in the colour of the run's last cell.
  EXPECT_EQ(Cells(16, 30, 55), "..........Hello.........." + std::string("."));
  // The bottom shadow is as wide as the box but shifted two columns right, 32 to 54. Its last cell
  // is a yellow dot, so "Hello" at columns 40-44 also gets 6, although its own grey would have
  // given dark grey.
  EXPECT_EQ(AttrsOf(16, 30, 55), "\x1e\x1e" + Times(23, shade) + "\x1e");
  EXPECT_EQ(Caller.CurRow, 16);
  EXPECT_EQ(Caller.CurCol, 55);
}

TEST_F(Boxes, ShadowOverGreyTurnsDarkGreyAndStopsAtTheScreenEdge) {
  // The right edge is at column 79, so of the shadow columns 80 and 81 only 80 exists. In the row
  // below, the run from 72 is cut from ten cells to nine.
  BOXIT(2, 70, 4, 79, 1, 7, 0, 0, 0, 32, 0, "", 0, 0);
  EXPECT_EQ(Attrs(3).substr(79, 1), "\x08");  // grey 7 - 8 < 1: dark grey
  EXPECT_EQ(Cells(2, 70, 79), Bytes({218}) + Times(8, 196) + Bytes({191}));
  EXPECT_EQ(Cells(5, 72, 80), std::string(9, ' '));
  EXPECT_EQ(AttrsOf(5, 72, 80), Times(9, 0x08));
  EXPECT_EQ(AttrsOf(5, 70, 71), "\x07\x07");
}

TEST_F(Boxes, TitlesAreCentredOrDroppedWhenTheyDoNotFit) {
  struct Case {
    int right;
    std::string title;
    std::string top;  // the top edge in style 1: '-' for 196, '[' ']' for 180 / 195, '<' '>' corners
    std::string titleAfter;
  } cases[] = {
      {12, "Menu", "<-[ Menu ]->", "Menu"},  // W = 10: k = 1
      {12, "Hello", "<[ Hello ]->", "Hello"},         // odd remainder: one more on the right
      {10, "Menu", "<[ Menu ]>", "Menu"},              // exactly W - 4 long
      {10, "Menus", "<-------->", ""},                 // one longer: no title, and the variable is emptied
      {3, "", "<->", ""},
  };
  for (const Case& c : cases) {
    screen().Reset();
    screen().SetWindow(1, 23);
    // BOXIT can empty the title variable it is given, so each case hands over a copy and keeps the
    // const table for the messages.
    std::string title = c.title;
    BOXIT(1, 1, 3, c.right, 1, 7, 0, 0, 0, 32, -1, title, 7, 0);
    std::string top = Cells(1, 1, c.right);
    for (char& ch : top) {
      // The cast matters where char is signed: 196 would arrive as -60 and match no case. Title
      // letters and blanks fall through unchanged.
      switch (static_cast<uint8_t>(ch)) {
        case 196: ch = '-'; break;
        case 180: ch = '['; break;
        case 195: ch = ']'; break;
        case 218: ch = '<'; break;
        case 191: ch = '>'; break;
      }
    }
    EXPECT_EQ(top, c.top) << c.title;
    EXPECT_EQ(top.size(), static_cast<size_t>(c.right));
    EXPECT_EQ(title, c.titleAfter);
  }
}

TEST_F(Boxes, StylesFillAndNoShadow) {
  // Per style: the top left corner, the left side and the bottom right corner. Styles 0 and 5 both
  // draw blanks.
  const uint8_t styles[6][3] = {{' ', ' ', ' '}, {218, 179, 217}, {201, 186, 188},
                                {214, 186, 189}, {213, 179, 190}, {' ', ' ', ' '}};
  for (int style = 0; style <= 5; ++style) {
    // Painted again for each style, so the dots and colours checked below are not left over from
    // the previous box.
    PaintBackground();
    BOXIT(3, 3, 6, 10, style, 12, 1, 0, 0, 65, 8, "", 0, 0);
    EXPECT_EQ(static_cast<uint8_t>(Cells(3, 3, 3)[0]), styles[style][0]) << style;
    EXPECT_EQ(static_cast<uint8_t>(Cells(4, 3, 3)[0]), styles[style][1]) << style;
    EXPECT_EQ(static_cast<uint8_t>(Cells(6, 10, 10)[0]), styles[style][2]) << style;
    EXPECT_EQ(Attrs(3)[2], '\x1c') << style;      // border colours even for spaces
    EXPECT_EQ(Cells(4, 4, 9), "......") << style;  // not filled: the inside stays
    EXPECT_EQ(AttrsOf(4, 11, 12), "\x1e\x1e") << style;  // shadow colour 8: no shadow
  }
  BOXIT(3, 3, 6, 10, 1, 12, 1, 0, 2, 65, -1, "", 0, 0);
  EXPECT_EQ(Cells(4, 4, 9), "AAAAAA");
  // The inside has its own colours, 0 on 2, giving 2 * 16 + 0 = 0x20, apart from the border's 12
  // on 1.
  EXPECT_EQ(AttrsOf(5, 4, 9), Times(6, 0x20));
}

TEST_F(Boxes, ABoxNarrowerThanItsEdgesIsARunTimeError) {
  try {
    // Left and right are both 10, so W = 10 - 10 - 1 = -1; one column more gives W = 0, which is
    // still drawn.
    BOXIT(3, 10, 6, 10, 1, 7, 0, 0, 0, 32, -1, "", 0, 0);
    FAIL() << "no run-time error";
  } catch (const RuntimeFault& f) {
    EXPECT_EQ(f.ErrorNumber, 5);
  }
  BOXIT(3, 10, 6, 11, 1, 7, 0, 0, 0, 32, -1, "", 0, 0);  // W = 0 is a box of corners
  EXPECT_EQ(Cells(3, 10, 11), Bytes({218, 191}));
}

TEST_F(Boxes, ClreolStringsAndWhereTheCursorEnds) {
  // Starts away from the target, so the position checked afterwards must come from CLREOL.
  Caller.CurRow = 9;
  Caller.CurCol = 9;
  screen().PutText(5, 1, std::string(80, 'x'), 7);
  CLREOL(5, 10, 1);
  // The first and last parts have the form of an empty text displayed in 0 on 0: position, colour,
  // reset. Between them the erase follows its colour with no reset, because the terminal fills the
  // cleared cells with the background then in force.
  EXPECT_EQ(TakeSent(),
            "\x1b[5;10f\x1b[0;30;40m\x1b[0m"
            "\x1b[1;37;44m\x1b[0K"
            "\x1b[5;10f\x1b[0;30;40m\x1b[0m");
  EXPECT_EQ(Caller.CurRow, 5);
  EXPECT_EQ(Caller.CurCol, 10);
  EXPECT_EQ(Row(5), std::string(9, 'x') + std::string(71, ' '));
  EXPECT_EQ(screen().GetCell(5, 50).attr, 0x1F);

  // Without ANSI the clear string still goes; in a local run nothing goes and the cursor stays.
  Caller.AnsiOn = 0;
  CLREOL(7, 1, 0);
  EXPECT_EQ(TakeSent(), "\x1b[1;37;40m\x1b[0K");
  Caller.AnsiOn = -1;
  Caller.LocalOnly = 1;
  Caller.CurRow = 3;
  Caller.CurCol = 4;
  CLREOL(23, 1, 0);
  EXPECT_EQ(TakeSent(), "");
  EXPECT_EQ(Caller.CurRow, 3);
  EXPECT_EQ(Caller.CurCol, 4);

  std::string before = screen().Dump();
  // Each pair lies one step outside the valid rows 1-23 or columns 1-80; the screen must not
  // change at all.
  for (auto [r, c] : {std::pair{0, 1}, {24, 1}, {5, 0}, {5, 81}}) CLREOL(r, c, 0);
  EXPECT_EQ(screen().Dump(), before);
}

// Row 23 is the bottom of the text window. Filling it up to column 80 must not wrap and scroll, or
// "keep" would move up to row 21.
TEST_F(Boxes, ClreolOnTheLastRowDoesNotScrollTheMirror) {
  DISPLAY("keep", 7, 0, 0, 0, 22, 1, 0, 0, 0, 0);
  CLREOL(23, 1, 0);
  EXPECT_EQ(Row(22).substr(0, 4), "keep");
}

TEST_F(Boxes, BigLettersAreLitPixelsOfTheFillCharacterOnTheLocalScreenOnly) {
  PaintBackground();
  Caller.CurRow = 2;
  Caller.CurCol = 2;
  BigText("ERROR!", "#", 8, 20, 207);
  for (int g = 0; g < 8; ++g)
    for (int i = 0; i < 6; ++i)
      for (int b = 0; b < 8; ++b) {
        // The highest bit of a font row is the leftmost pixel, so b = 0 tests 0x80 and belongs to
        // column 20 + 8 * i.
        bool lit = BigFontRow(static_cast<uint8_t>("ERROR!"[i]), g) & (0x80 >> b);
        // Six letters of 8 by 8 cells cover rows 8-15 and columns 20-67. Unlit pixels are not
        // drawn, so the dots and their 0x1E show through.
        platform::Cell cell = screen().GetCell(8 + g, 20 + 8 * i + b);
        EXPECT_EQ(cell.ch, lit ? '#' : '.') << g << "," << i << "," << b;
        EXPECT_EQ(cell.attr, lit ? 207 : 0x1E);
      }
  EXPECT_EQ(TakeSent(), "");
  EXPECT_EQ(Caller.CurRow, 2);
  BigText("I", "", 1, 1, 0x07);
  EXPECT_EQ(screen().GetCell(1, 2).ch, 219);  // full blocks without a fill text
  std::string before = screen().Dump();
  BigText("", "#", 1, 1, 0x07);
  BigText("\xc8", "#", 1, 1, 0x07);  // no shapes above 127
  EXPECT_EQ(screen().Dump(), before);
}

TEST_F(Boxes, EveryCharacterBelow128HasAShapeWithinItsCell) {
  int blank = 0;
  for (int ch = 0; ch < 128; ++ch) {
    int lit = 0;
    // Counts font rows with a lit pixel, not pixels; the comparison is done before the addition.
    for (int g = 0; g < 8; ++g) lit += BigFontRow(static_cast<uint8_t>(ch), g) != 0;
    if (lit == 0) ++blank;
  }
  EXPECT_EQ(blank, 2);  // NUL and the space
  EXPECT_EQ(BigFontRow(200, 3), 0);
}

TEST_F(Boxes, LocalBackspaceBlanksTheCellBeforeTheCursor) {
  struct Case {
    int row, col;
    bool pending;
    int16_t outRow, outCol;
  } cases[] = {{5, 10, false, 5, 9}, {5, 1, false, 4, 80}, {1, 1, false, 1, 1}, {7, 80, true, 7, 80}};
  for (const Case& c : cases) {
    // Puts a character where the blank is expected, since an already empty cell would prove
    // nothing. It must come before the cursor is placed.
    screen().PutText(c.outRow, c.outCol, "x", 0x1E);
    // Writing a character in column 80 leaves the cursor there with the wrap still pending, which
    // SetCursor alone would not do. The backspace then blanks column 80 itself instead of column
    // 79.
    if (c.pending) screen().Write("\x1b[" + std::to_string(c.row) + ";80fy");
    else screen().SetCursor(c.row, c.col);
    int16_t r = 0, col = 0;
    LocalBackspace(r, col);
    EXPECT_EQ(r, c.outRow) << c.row << "," << c.col;
    EXPECT_EQ(col, c.outCol) << c.row << "," << c.col;
    EXPECT_EQ(screen().GetCell(c.outRow, c.outCol).ch, ' ');
  }
}

TEST_F(Boxes, AttributeBytesPackAndUnpack) {
  struct Case {
    // A foreground of 16 or more sets the blink bit: 31 on 4 is 128 + 4 * 16 + 15 = 207, and 28 on
    // 0 is 128 + 12 = 140.
    int fore, back, attr;
  } cases[] = {{31, 4, 207}, {15, 0, 15}, {0, 7, 112}, {28, 0, 140}, {7, 0, 7}, {16, 0, 128}};
  for (const Case& c : cases) {
    int16_t a = 0, f = 0, b = 0;
    PackAttribute(c.fore, c.back, a);
    EXPECT_EQ(a, c.attr);
    UnpackAttribute(f, b, c.attr);
    EXPECT_EQ(f, c.fore);
    EXPECT_EQ(b, c.back);
  }
}

}  // namespace
