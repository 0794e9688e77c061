// DISPLAY, NewLines and ClearScreen: what the caller is sent, what the local
// screen shows, and where the tracked cursor ends.
#include "display/display.h"

#include <gtest/gtest.h>

#include "display/colour_codes.h"
#include "display_fixture.h"

namespace {

const std::string R = "\x1b[0m";

class Display : public DisplayTest {};

TEST_F(Display, WorkedExampleSendsPositionColoursTextAndResetsInOneString) {
  // Row 23, column 0, centred, with codes. The plain form is 27 long, so it starts at (80 - 27) /
  // 2 = 26 and leaves the cursor at 26 + 27 = 53.
  DISPLAY(" Press (%}ENTER}) to Continue ", 12, 0, 0, 0, 23, 0, 0, 1, 0, 1);
  EXPECT_EQ(TakeSent(), "\x1b[23;26f\x1b[1;31;40m Press (" + R + "\x1b[1;37;40m\x1b[5;37;40mENTER" + R +
                            "\x1b[1;31;40m) to Continue " + R);
  EXPECT_EQ(Caller.CurRow, 23);
  EXPECT_EQ(Caller.CurCol, 53);
  // The local copy: the same text at the same place, ENTER blinking bright white.
  EXPECT_EQ(Row(23).substr(25, 27), " Press (ENTER) to Continue ");
  EXPECT_EQ(screen().GetCell(23, 26).attr, 0x0C);
  // Eight characters precede ENTER, which puts its E at column 34; 0x8F is the blink bit plus
  // bright white. The closing bracket at 39 is back in the base colour.
  EXPECT_EQ(screen().GetCell(23, 34).attr, 0x8F);
  EXPECT_EQ(screen().GetCell(23, 39).attr, 0x0C);
}

TEST_F(Display, EachCallIsOneSendAndTheBellGoesToTheCallerOnly) {
  DISPLAY("Hi", 15, 0, 0, 1, 2, 3, 0, 0, 0, 0);
  EXPECT_EQ(TakeSent(), "\x1b[2;3f\x1b[1;37;40mHi" + R + "\a");
  EXPECT_EQ(screen().BellCount(), 0u);
  // Row and column 0 continue from the tracked cursor: "Hi" began at column 3, so this call and
  // the next both position at 5.
  DISPLAY("", 7, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(TakeSent(), "\x1b[2;5f\x1b[0;37;40m" + R);  // an empty text still positions
  DISPLAY("x", 14, 1, 1, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(TakeSent(), "\x1b[2;5f\x1b[1;33;44m\x1b[5;33;44mx" + R);
}

TEST_F(Display, RowsAndColumnsAreClampedAndCentringIsOnlyForExactlyOne) {
  // The tracked start matters only where row or col is 0. Centring uses (80 - length) / 2, rounded
  // down and at least 1: 76 characters start at 2, 77 at 1, and an empty text at 40.
  struct Case {
    int row, col, centre;
    std::string text;
    int16_t startRow, startCol;  // tracked cursor before
    std::string position;
    int16_t endCol;
  } cases[] = {
      {30, 5, 0, "abc", 1, 1, "\x1b[23;5f", 8},
      {-2, 5, 0, "abc", 1, 1, "\x1b[1;5f", 8},
      {0, 0, 0, "abc", 7, 9, "\x1b[7;9f", 12},       // 0 keeps the tracked position
      {4, 90, 0, "abc", 1, 1, "\x1b[4;80f", 80},
      {4, 75, 0, "0123456789", 1, 1, "\x1b[4;75f", 80},  // runs past 80: CurCol stays 80
      {4, 5, 2, "abc", 1, 1, "\x1b[4;5f", 8},         // Centre 2 does not centre
      {4, 5, 1, std::string(77, 'x'), 1, 1, "\x1b[4;1f", 78},
      {4, 5, 1, std::string(78, 'x'), 1, 1, "\x1b[4;1f", 79},
      {4, 5, 1, std::string(76, 'x'), 1, 1, "\x1b[4;2f", 78},
      {4, 5, 1, std::string(81, 'x'), 1, 1, "\x1b[4;5f", 80},  // too long to centre
      {4, 5, 1, "", 1, 1, "\x1b[4;40f", 40},
  };
  for (const Case& c : cases) {
    Caller.CurRow = c.startRow;
    Caller.CurCol = c.startCol;
    DISPLAY(c.text, 7, 0, 0, 0, c.row, c.col, 0, c.centre, 0, 0);
    // Compares only the leading position sequence; the colours and the text after it are the
    // business of other tests.
    EXPECT_EQ(TakeSent().substr(0, c.position.size()), c.position) << c.row << "," << c.col << " " << c.text;
    EXPECT_EQ(Caller.CurCol, c.endCol) << c.row << "," << c.col << " " << c.text;
  }
}

TEST_F(Display, CentringMeasuresThePlainForm) {
  // The text is 7 characters with its markers and 5 without: (80 - 5) / 2 = 37, ending at 42.
  // Measuring the raw text would give 36.
  DISPLAY("^12345^", 7, 0, 0, 0, 1, 1, 0, 1, 0, 1);
  EXPECT_EQ(TakeSent().substr(0, 7), "\x1b[1;37f");
  EXPECT_EQ(Caller.CurCol, 42);
}

TEST_F(Display, CaseConversionIsWrittenBackIntoTheCallersText) {
  std::string text = "Hello World 1";
  // The case argument is -1 for lower and 1 for upper; 2 leaves the text alone. Each call works on
  // what the one before wrote back, so the last one must still find capitals.
  DISPLAY(text, 7, 0, 0, 0, 1, 1, 0, 0, -1, 0);
  EXPECT_EQ(text, "hello world 1");
  DISPLAY(text, 7, 0, 0, 0, 1, 1, 0, 0, 1, 0);
  EXPECT_EQ(text, "HELLO WORLD 1");
  DISPLAY(text, 7, 0, 0, 0, 1, 1, 0, 0, 2, 0);
  EXPECT_EQ(text, "HELLO WORLD 1");
}

TEST_F(Display, CallersWithoutAnsiOrColourGetThePlainForm) {
  // Colour and ANSI are separate switches. Without colour the caller still gets the position and
  // the final reset; without ANSI both of these go too and only the plain text and the bell
  // remain.
  Caller.ColourOn = 0;
  DISPLAY("Type ^QUIT^", 14, 1, 0, 0, 3, 4, 0, 0, 0, 1);
  EXPECT_EQ(TakeSent(), "\x1b[3;4fType QUIT" + R);

  Caller.ColourOn = -1;
  Caller.AnsiOn = 0;
  DISPLAY("Type ^QUIT^", 14, 1, 0, 1, 5, 6, 0, 1, 0, 1);
  EXPECT_EQ(TakeSent(), "Type QUIT\a");
  // The local copy is still placed at the tracked position (centred here).
  EXPECT_EQ(Row(5).substr(34, 9), "Type QUIT");
}

TEST_F(Display, LocalCopyOnlyWhileTheLocalScreenIsOnAndNoRemoteCopyInALocalRun) {
  Caller.LocalScreenOn = 0;
  DISPLAY("remote only", 7, 0, 0, 0, 2, 1, 0, 0, 0, 0);
  EXPECT_NE(TakeSent().find("remote only"), std::string::npos);
  EXPECT_EQ(Row(2).substr(0, 11), std::string(11, ' '));

  Caller.LocalScreenOn = 1;  // only -1 means on
  DISPLAY("still off", 7, 0, 0, 0, 2, 1, 0, 0, 0, 0);
  EXPECT_EQ(Row(2).substr(0, 9), std::string(9, ' '));
  // The caller did get "still off"; it is dropped here so that the empty result below speaks for
  // the local run alone.
  TakeSent();

  Caller.LocalScreenOn = -1;
  Caller.LocalOnly = 1;
  // The bell is asked for as well, so the empty result also shows that a local run sends no bell.
  DISPLAY("local only", 7, 0, 0, 1, 2, 1, 1, 0, 0, 0);
  EXPECT_EQ(TakeSent(), "");
  EXPECT_EQ(Row(2).substr(0, 10), "local only");
}

TEST_F(Display, SuppressCodesIsConsumedByTheNextCallWhateverItsCodes) {
  Caller.SuppressCodes = 1;
  DISPLAY("^x^", 7, 0, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_EQ(TakeSent(), "\x1b[1;1f\x1b[0;37;40m^x^" + R);
  EXPECT_EQ(Caller.SuppressCodes, 0);
  // The second round has codes switched off, so the flag has no markers to act on, yet it is used
  // up all the same. DISPLAY does the clearing; the expansion only reads the flag.
  Caller.SuppressCodes = 1;
  DISPLAY("y", 7, 0, 0, 0, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(Caller.SuppressCodes, 0);
}

TEST_F(Display, NewLinesAtTheBottomSendTheExtraLineEndUnlessTheAnswerWasALoneEnter) {
  Caller.CurRow = 22;
  Caller.CurCol = 30;
  NewLines(3);
  // The first line end moves from row 22 to 23. The other two start on the bottom row and send one
  // extra each: 1 + 2 + 2 = 5.
  EXPECT_EQ(TakeSent(), "\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(Caller.CurRow, 23);
  EXPECT_EQ(Caller.CurCol, 1);

  // With a lone Enter as the last answer the extra ones are left out, so two new lines on row 23
  // are just two line ends.
  Caller.InputResult = "\r";
  NewLines(2);
  EXPECT_EQ(TakeSent(), "\r\n\r\n");

  NewLines(0);
  NewLines(-4);
  EXPECT_EQ(TakeSent(), "");
  EXPECT_EQ(Caller.CurRow, 23);
}

TEST_F(Display, NewLinesScrollTheLocalWindowButNotTheStatusRows) {
  // Row 24 lies outside the window of rows 1-23, so the scroll must leave it where it is.
  screen().PutText(24, 1, "status", 0x70);
  DISPLAY("top", 7, 0, 0, 0, 1, 1, 0, 0, 0, 0);
  DISPLAY("bottom", 7, 0, 0, 0, 23, 1, 0, 0, 0, 0);
  NewLines(1);
  // The window scrolls by one row only: "bottom" goes from 23 to 22 and "top" leaves the screen.
  EXPECT_EQ(Row(22).substr(0, 6), "bottom");
  EXPECT_EQ(Row(23), std::string(80, ' '));
  EXPECT_EQ(Row(24).substr(0, 6), "status");
  EXPECT_EQ(Row(1).substr(0, 3), "   ");
}

TEST_F(Display, ClearScreenNormalisesTheColourAndSendsTheClearString) {
  struct Case {
    // The colour is a variable that ClearScreen rewrites. The results here equal the remainder by
    // 8, such as 12 to 4 and 19 to 3, which keeps the value within the eight backgrounds.
    int16_t in, out;
  } cases[] = {{0, 0}, {5, 5}, {12, 4}, {19, 3}, {31, 7}, {32, 0}, {40, 0}};
  const char* back[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  for (const Case& c : cases) {
    int16_t b = c.in;
    Caller.CurRow = 9;
    ClearScreen(b);
    EXPECT_EQ(b, c.out) << c.in;
    EXPECT_EQ(TakeSent(), std::string("\x1b[1;37;") + back[c.out] + "\x1b[2J\x1b[H") << c.in;
    EXPECT_EQ(Caller.CurRow, 1);
    EXPECT_EQ(Caller.CurCol, 1);
  }
  int16_t red = 12;
  DISPLAY("x", 7, 0, 0, 0, 5, 5, 0, 0, 0, 0);
  ClearScreen(red);
  EXPECT_EQ(screen().GetCell(5, 5).ch, ' ');
  EXPECT_EQ(screen().GetCell(5, 5).attr, 0x4F);  // erased in bright white on red
  EXPECT_EQ(screen().GetCell(24, 1).attr, 0x4E);  // and the status line drawn again
  TakeSent();

  Caller.AnsiOn = 0;
  // Without ANSI a single form feed stands in for the colour and the clear sequence.
  ClearScreen(0);
  EXPECT_EQ(TakeSent(), "\x0c");
  Caller.ColourOn = 0;
  Caller.AnsiOn = -1;
  // A monochrome caller gets black whatever the background asked for, here 3.
  ClearScreen(3);
  EXPECT_EQ(TakeSent(), "\x1b[1;37;40m\x1b[2J\x1b[H");
}

TEST_F(Display, NumbersAsTextCarryTheirBlanks) {
  // The leading blank takes the place of the sign, so a negative number has its minus there; the
  // blank behind is present in both cases.
  EXPECT_EQ(NumberText(53), " 53 ");
  EXPECT_EQ(NumberText(0), " 0 ");
  EXPECT_EQ(NumberText(-5), "-5 ");
}

TEST_F(Display, EveryCallSendsThePositionTheFormAndTheResetOfItsExpansion) {
  // Random calls over texts, colours, positions, centring, codes on or off and
  // the caller's settings; what is sent must be built from the pass-by-pass
  // expansion exactly so, and the tracked column must follow the plain form.
  const char alphabet[] = "~`@^|{}*%abc xyz";
  uint32_t seed = 4242;
  // The comma expression first advances the seed and then returns 15 of its upper bits. The fixed
  // seed repeats the same calls on every run, so a failure can be reproduced as long as the order
  // of the draws stays the same.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
  Caller.LocalScreenOn = 0;  // what the local copy shows is checked by effect elsewhere
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    // Up to 89 characters, so some plain forms are longer than a row and take the path that does
    // not centre. The size less one leaves out the closing NUL of the alphabet.
    for (int len = static_cast<int>(next() % 90); len > 0; --len) text += alphabet[next() % (sizeof alphabet - 1)];
    const int fore = static_cast<int>(next() % 16), back = static_cast<int>(next() % 8);
    const int blink = static_cast<int>(next() % 2), beep = static_cast<int>(next() % 4 == 0);
    // Rows run from -2 to 30 and columns from -2 to 90, which covers 0 and values beyond both
    // limits.
    const int row = static_cast<int>(next() % 33) - 2, col = static_cast<int>(next() % 93) - 2;
    const int centre = static_cast<int>(next() % 3), codes = static_cast<int>(next() % 4 != 0);
    Caller.AnsiOn = next() % 6 == 0 ? 0 : -1;
    Caller.ColourOn = next() % 6 == 0 ? 0 : -1;
    Caller.SuppressCodes = next() % 8 == 0 ? 1 : 0;
    Caller.CurRow = static_cast<int16_t>(next() % 23 + 1);
    Caller.CurCol = static_cast<int16_t>(next() % 80 + 1);

    // The expectation has to be built before the call: DISPLAY clears SuppressCodes, which the
    // expansion reads, and moves the tracked cursor, which supplies the position for 0.
    std::string ansi, plain;
    if (codes) {
      ExpandColourCodesByPasses(text, fore, back, blink, ansi, plain);
    } else {
      ansi = (blink ? BlinkSequence(fore, back) : ColourSequence(fore, back)) + text;
      plain = text;
    }
    int r = clamp(row != 0 ? row : Caller.CurRow, 1, 23), c = clamp(col != 0 ? col : Caller.CurCol, 1, 80);
    // For 79 or 80 characters the division would give 0, so the column is fixed at 1. Longer texts
    // keep the clamped column.
    if (centre == 1 && plain.size() <= 80) c = plain.size() <= 78 ? (80 - static_cast<int>(plain.size())) / 2 : 1;
    std::string expected = plain;
    if (Caller.AnsiOn == -1)
      expected = "\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "f" + (Caller.ColourOn == -1 ? ansi : plain) + R;
    if (beep) expected += '\a';

    DISPLAY(text, fore, back, blink, beep, row, col, 0, centre, 0, codes);
    // ASSERT stops at the first mismatch, since thousands of further rounds would only bury the
    // text that failed.
    ASSERT_EQ(TakeSent(), expected) << text;
    ASSERT_EQ(Caller.CurRow, r);
    // The column stops at 80 and the row stays as it was, even when the text runs past the edge:
    // from 75, ten characters give 85, held at 80.
    ASSERT_EQ(Caller.CurCol, clamp(c + static_cast<int>(plain.size()), 1, 80)) << text;
    ASSERT_EQ(Caller.SuppressCodes, 0);
  }
}

}  // namespace
