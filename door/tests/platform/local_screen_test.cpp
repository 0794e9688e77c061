// The local screen as the door's console: what the ANSI interpreter does to
// the cells, the cursor and the window, and the BIOS-style direct access.
#include "platform/local_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using platform::LocalScreen;

class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Reset();
    s.SetWindow(1, 23);
  }
  void ExpectCursor(int row, int col) {
    EXPECT_EQ(s.CursorRow(), row);
    EXPECT_EQ(s.CursorCol(), col);
  }
  std::string Row(int r) { return s.Text(r, r).substr(0, 80); }
  LocalScreen s;
};

TEST_F(Console, PositionsAreClampedIntoTheTextWindow) {
  struct Case {
    const char* seq;
    int row, col;
  } cases[] = {
      {"\x1b[5;10f", 5, 10}, {"\x1b[5;10H", 5, 10}, {"\x1b[H", 1, 1},     {"\x1b[;7H", 1, 7},
      {"\x1b[0;0H", 1, 1},   {"\x1b[30;99f", 23, 80}, {"\x1b[12H", 12, 1}, {"\x1b[99999;3H", 23, 3},
  };
  for (const Case& c : cases) {
    s.Write(c.seq);
    EXPECT_EQ(s.CursorRow(), c.row) << c.seq + 1;
    EXPECT_EQ(s.CursorCol(), c.col) << c.seq + 1;
  }
  s.SetWindow(1, 25);
  s.Write("\x1b[25;1H");
  ExpectCursor(25, 1);
}

TEST_F(Console, ColourSequencesSetTheAttributeOfWhatFollows) {
  struct Case {
    const char* seq;
    uint8_t attr;
  } cases[] = {
      {"\x1b[0;30;47m", 0x70},
      {"\x1b[1;37;41m", 0x4F},
      {"\x1b[0;36;44m", 0x13},
      {"\x1b[5;36;44m", 0x93},
      {"\x1b[1;31;40m\x1b[5;31;40m", 0x8C},  // bold from the first, blink from the second
      {"\x1b[0;33;40m", 0x06},
      {"\x1b[1;34;42m", 0x29},
      {"\x1b[0m\x1b[7m", 0x70},
      {"\x1b[1;32;44m\x1b[8m", 0x11},
      {"\x1b[1;5;35;43m\x1b[m", 0x07},
      {"\x1b[1;33m\x1b[22m", 0x06},
      {"\x1b[5;31m\x1b[25m", 0x04},
      {"\x1b[0;93;104m", 0x1E},
      {"\x1b[1;31;46m\x1b[39;49m", 0x0F},
  };
  for (const Case& c : cases) {
    s.Write("\x1b[0m");
    s.Write(c.seq);
    s.Write("\x1b[1;1fX");
    EXPECT_EQ(s.GetCell(1, 1).attr, c.attr) << c.seq + 1;
  }
}

TEST_F(Console, EraseWorksInTheCurrentColourAndStaysInsideTheWindow) {
  for (int r = 1; r <= 25; ++r) s.PutText(r, 1, std::string(80, 'x'), 7);
  s.Write("\x1b[1;37;44m\x1b[2J");
  ExpectCursor(1, 1);
  EXPECT_EQ(s.GetCell(12, 40).ch, ' ');
  EXPECT_EQ(s.GetCell(23, 80).attr, 0x1F);
  EXPECT_EQ(Row(24), std::string(80, 'x'));  // the status rows are not the console's

  for (int r = 1; r <= 23; ++r) s.PutText(r, 1, std::string(80, 'x'), 7);
  s.Write("\x1b[0m\x1b[3;10f\x1b[K");
  EXPECT_EQ(Row(3), std::string(9, 'x') + std::string(71, ' '));
  s.Write("\x1b[4;10f\x1b[1K");
  EXPECT_EQ(Row(4), std::string(10, ' ') + std::string(70, 'x'));
  s.Write("\x1b[5;10f\x1b[2K");
  EXPECT_EQ(Row(5), std::string(80, ' '));
  s.Write("\x1b[20;10f\x1b[J");
  EXPECT_EQ(Row(20), std::string(9, 'x') + std::string(71, ' '));
  EXPECT_EQ(Row(23), std::string(80, ' '));
  s.Write("\x1b[2;5f\x1b[1J");
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(Row(2), std::string(5, ' ') + std::string(75, 'x'));
  ExpectCursor(2, 5);
}

TEST_F(Console, CursorMovesSaveAndRestore) {
  s.Write("\x1b[10;10f\x1b[3A");
  ExpectCursor(7, 10);
  s.Write("\x1b[B");
  ExpectCursor(8, 10);
  s.Write("\x1b[5C\x1b[2D");
  ExpectCursor(8, 13);
  s.Write("\x1b[99A\x1b[99D");
  ExpectCursor(1, 1);
  s.Write("\x1b[99B\x1b[99C");
  ExpectCursor(23, 80);  // the bottom of the window
  s.Write("\x1b[4;4f\x1b[s\x1b[20;70fabc\x1b[u");
  ExpectCursor(4, 4);
}

TEST_F(Console, ControlBytesActAndOtherLowBytesAreGlyphs) {
  s.Write("ab\rc");
  EXPECT_EQ(Row(1).substr(0, 2), "cb");
  s.Write("\nd");
  EXPECT_EQ(s.GetCell(2, 2).ch, 'd');  // LF moves down only
  s.Write("\b\be");
  EXPECT_EQ(s.GetCell(2, 1).ch, 'e');
  s.Write("\r\tT\tU");
  EXPECT_EQ(s.GetCell(2, 9).ch, 'T');
  EXPECT_EQ(s.GetCell(2, 17).ch, 'U');
  s.Write("\a\a");
  EXPECT_EQ(s.BellCount(), 2u);
  s.Write(std::string("\r\n\0\x0c\x18\x7f\xdb", 7));
  EXPECT_EQ(s.GetCell(3, 1).ch, 0);
  EXPECT_EQ(s.GetCell(3, 2).ch, 12);
  EXPECT_EQ(s.GetCell(3, 3).ch, 24);
  EXPECT_EQ(s.GetCell(3, 4).ch, 127);
  EXPECT_EQ(s.GetCell(3, 5).ch, 219);
}

TEST_F(Console, AFullLineWrapsOnlyWhenTheNextGlyphComes) {
  s.Write("\x1b[5;1f" + std::string(80, 'a'));
  ExpectCursor(5, 80);
  EXPECT_TRUE(s.WrapPending());
  s.Write("\r\nb");  // an 80-character line and its line end take one row
  EXPECT_EQ(s.GetCell(6, 1).ch, 'b');
  s.Write("\x1b[8;1f" + std::string(80, 'c') + "d");
  EXPECT_EQ(s.GetCell(9, 1).ch, 'd');
  s.Write("\x1b[?7l\x1b[10;79fxyz\x1b[?7h");
  EXPECT_EQ(Row(10).substr(78), "xz");
  ExpectCursor(10, 80);
}

TEST_F(Console, ScrollingStaysInsideTheWindow) {
  s.PutText(1, 1, "first", 7);
  s.PutText(24, 1, "status", 0x70);
  s.Write("\x1b[23;1fbottom\r\n");
  EXPECT_EQ(Row(1).substr(0, 5), "     ");
  EXPECT_EQ(Row(22).substr(0, 6), "bottom");
  EXPECT_EQ(Row(24).substr(0, 6), "status");
  ExpectCursor(23, 1);
  s.Write("\x1b[23;1f" + std::string(80, 'w') + "!");  // wrapping at the bottom scrolls too
  EXPECT_EQ(Row(22), std::string(80, 'w'));
  EXPECT_EQ(s.GetCell(23, 1).ch, '!');

  s.SetWindow(1, 25);
  s.Write("\x1b[25;1f\n");
  EXPECT_EQ(Row(23).substr(0, 6), "status");
}

TEST_F(Console, SequencesMayArriveInPieces) {
  s.Write("\x1b");
  s.Write("[1;3");
  s.Write("1mX");
  EXPECT_EQ(s.GetCell(1, 1).ch, 'X');
  EXPECT_EQ(s.GetCell(1, 1).attr, 0x0C);
  s.Write("\x1b[2");
  s.Write(";5H*");
  EXPECT_EQ(s.GetCell(2, 5).ch, '*');
  // Unknown sequences and a lone ESC leave no trace; the bytes after them show.
  s.Write("\x1b[3;1f\x1b[6nA\x1b[12;40rB\x1bxC\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20mD");
  EXPECT_EQ(Row(3).substr(0, 4), "ABxC");
  EXPECT_EQ(s.GetCell(3, 5).ch, 'D');
}

TEST_F(Console, WholeWritesAndByteByByteWritesGiveTheSamePicture) {
  // The console reads whole sequences and runs of glyphs at once; byte by byte it
  // goes through the parser alone. Random streams must end the same way.
  const char* pieces[] = {"\x1b[", "\x1b", "[", "1", "3", "4", "7", "9", "0", ";", "?", "=", "m", "H", "f", "J", "K",
                          "A", "B", "C", "D", "s", "u", "h", "l", "r", " ", "x", "\r", "\n", "\t", "\b", "\a", "!",
                          "25", "2J", "\x1b[0m", "\x1b[1;31;44m", "\x1b[5;37;40m"};
  uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 300; ++round) {
    std::string stream;
    for (int k = 0; k < 400; ++k) stream += pieces[next() % (sizeof pieces / sizeof *pieces)];
    LocalScreen whole, single;
    whole.Reset();
    single.Reset();
    whole.SetWindow(1, 23);
    single.SetWindow(1, 23);
    whole.Write(stream);
    for (char c : stream) single.Write(std::string_view(&c, 1));
    ASSERT_EQ(whole.Dump(), single.Dump()) << round;
    ASSERT_EQ(whole.Attribute(), single.Attribute()) << round;
    ASSERT_EQ(whole.WrapPending(), single.WrapPending()) << round;
  }
}

TEST_F(Console, BiosTeletypeKeepsTheCellColourAndScrollsTheWholeScreen) {
  s.PutCell(4, 80, 'q', 0x1E);
  s.SetCursor(4, 80);
  s.Teletype('z');
  EXPECT_EQ(s.GetCell(4, 80).ch, 'z');
  EXPECT_EQ(s.GetCell(4, 80).attr, 0x1E);
  ExpectCursor(5, 1);
  s.PutText(1, 1, "gone", 7);
  s.PutText(25, 1, "last", 7);
  s.SetCursor(25, 80);
  s.Teletype('!');
  ExpectCursor(25, 1);
  EXPECT_EQ(Row(24).substr(0, 4), "last");
  EXPECT_EQ(Row(1).substr(0, 4), "    ");
}

// The console as plainly as it can be written: the rows in screen order, one
// glyph at a time, a scroll moving every cell of the window. Only what the
// streams below use: glyphs, CR, LF, BS, positions, ESC [ A, erase screen and
// line, SGR 0, 1, 5, 7, 3x and 4x, and wrap off and on.
struct PlainConsole {
  platform::Cell cells[25][80];
  int row = 1, col = 1, top = 1, bottom = 25;
  bool pending = false, wrap = true;
  int fore = 7, back = 0;
  bool bold = false, blink = false, reverse = false;
  uint8_t Attr() const {
    int f = reverse ? back : fore, b = reverse ? fore : back;
    return static_cast<uint8_t>(f | (bold ? 8 : 0) | b << 4 | (blink ? 0x80 : 0));
  }
  void Blank(int r, int from, int to) {
    for (int c = from; c <= to; ++c) cells[r - 1][c - 1] = {' ', Attr()};
  }
  void LineFeed() {
    if (row == bottom) {
      for (int r = top; r < bottom; ++r)
        for (int c = 0; c < 80; ++c) cells[r - 1][c] = cells[r][c];
      Blank(bottom, 1, 80);
    } else if (row < 25) {
      ++row;
    }
  }
  void Glyph(uint8_t ch) {
    if (pending) {
      pending = false;
      col = 1;
      LineFeed();
    }
    cells[row - 1][col - 1] = {ch, Attr()};
    if (col < 80) ++col;
    else if (wrap) pending = true;
  }
  // One whole sequence: its parameters and final byte.
  void Sequence(const std::vector<int>& n, char final, bool marked) {
    int n0 = n.empty() ? 0 : n[0];
    if (marked) {
      if (n0 == 7) wrap = final == 'h';
      if (!wrap) pending = false;
      return;
    }
    if (final != 'm') pending = false;  // a colour change leaves a pending wrap pending
    switch (final) {
      case 'H':
        row = std::clamp(std::max(1, n0), top, bottom);
        col = std::clamp(n.size() > 1 ? std::max(1, n[1]) : 1, 1, 80);
        break;
      case 'A': row = std::max(row >= top ? top : 1, row - std::max(1, n0)); break;
      case 'J':
        for (int r = top; r <= bottom; ++r) Blank(r, 1, 80);
        row = top;
        col = 1;
        break;
      case 'K': Blank(row, col, 80); break;
      case 'm':
        for (int v : n.empty() ? std::vector<int>{0} : n) {
          if (v == 0) fore = 7, back = 0, bold = blink = reverse = false;
          if (v == 1) bold = true;
          if (v == 5) blink = true;
          if (v == 7) reverse = true;
          if (v >= 30 && v <= 37) fore = "\0\4\2\6\1\5\3\7"[v - 30];
          if (v >= 40 && v <= 47) back = "\0\4\2\6\1\5\3\7"[v - 40];
        }
        break;
    }
  }
  void Write(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      uint8_t b = static_cast<uint8_t>(bytes[i]);
      if (b == 27) {
        size_t k = i + 2;
        bool marked = bytes[k] == '?';
        if (marked) ++k;
        std::vector<int> n;
        while (std::isdigit(static_cast<unsigned char>(bytes[k]))) {
          int v = 0;
          while (std::isdigit(static_cast<unsigned char>(bytes[k]))) v = v * 10 + (bytes[k++] - '0');
          n.push_back(v);
          if (bytes[k] == ';') ++k;
        }
        Sequence(n, bytes[k], marked);
        i = k;
      } else if (b == '\r') {
        col = 1, pending = false;
      } else if (b == '\n') {
        LineFeed(), pending = false;
      } else if (b == '\b') {
        if (col > 1) --col;
        pending = false;
      } else {
        Glyph(b);
      }
    }
  }
};

TEST_F(Console, LongStreamsLeaveThePictureAPlainConsoleWouldShow) {
  // Screen files without line ends scroll once a row; the rows' places are
  // reused in turn, so every row is read back after many turns, with windows
  // of every shape and erasures after a turn.
  std::vector<std::string> pieces = {
      "\r\n", "\n", "\r", "\b", "\x1b[2J", "\x1b[K", "\x1b[0m", "\x1b[0;1;34m", "\x1b[1;37m", "\x1b[5;7;31;42m",
      "\x1b[m", "\x1b[12;40H", "\x1b[25;1H", "\x1b[1;80H", "\x1b[3A", "\x1b[?7l", "\x1b[?7h", "\x1b[0;37m",
      "\x1b[0;5;7;31;42m", "\x1b[0;1H", "\x1b[0;44m", "\x1b[7m", "\x1b[0;7;1m",
      "a", "bc", "\xC9\xCD\xCD\xBB", std::string(79, '='), std::string(80, '#'), std::string(81, '-'),
      std::string(240, '.'), std::string(1, '\x01'), std::string(1, '\0')};
  // Many colour sequences alike in form but for a digit (the console keeps
  // the ones it met before).
  for (int f = 30; f <= 37; ++f) {
    pieces.push_back("\x1b[0;" + std::to_string(f) + "m");
    for (int b = 40; b <= 47; b += 3) pieces.push_back("\x1b[0;" + std::to_string(f) + ";" + std::to_string(b) + "m");
  }
  const int windows[][2] = {{1, 23}, {1, 25}, {5, 12}, {10, 10}, {24, 25}};
  uint32_t seed = 11;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 40; ++round) {
    LocalScreen screen;
    PlainConsole plain;
    for (int chunk = 0; chunk < 12; ++chunk) {
      const auto& w = windows[next() % 5];
      screen.SetWindow(w[0], w[1]);
      plain.top = w[0], plain.bottom = w[1];
      std::string stream;
      for (int k = 0; k < 300; ++k) stream += pieces[next() % pieces.size()];
      // In pieces cut anywhere, sequences included.
      for (size_t at = 0; at < stream.size();) {
        size_t n = std::min<size_t>(stream.size() - at, 1 + next() % 700);
        screen.Write(std::string_view(stream).substr(at, n));
        at += n;
      }
      plain.Write(stream);
      for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
          ASSERT_EQ(screen.GetCell(r, c), plain.cells[r - 1][c - 1]) << round << "/" << chunk << " at " << r << "," << c;
          ASSERT_EQ(screen.Row(r)[c - 1], plain.cells[r - 1][c - 1]);
        }
      ASSERT_EQ(screen.CursorRow(), plain.row) << round << "/" << chunk;
      ASSERT_EQ(screen.CursorCol(), plain.col) << round << "/" << chunk;
      ASSERT_EQ(screen.Attribute(), plain.Attr()) << round << "/" << chunk;
      ASSERT_EQ(screen.WrapPending(), plain.pending) << round << "/" << chunk;
    }
  }
}

TEST_F(Console, RowsReadInScreenOrderAfterManyScrolls) {
  for (int n = 0; n < 1000; ++n) s.Write("line " + std::to_string(n) + "\r\n");
  s.Write(std::string(80 * 7 + 3, 'w'));  // wraps scroll as line ends do
  for (int r = 1; r <= 15; ++r) EXPECT_EQ(Row(r).substr(0, 9), "line " + std::to_string(984 + r) + " ") << r;
  for (int r = 16; r <= 22; ++r) EXPECT_EQ(Row(r), std::string(80, 'w')) << r;
  EXPECT_EQ(Row(23), "www" + std::string(77, ' '));
  EXPECT_EQ(Row(24), std::string(80, ' '));  // below the window nothing moved

  // What takes rows or whole screens from it gets them in that order.
  LocalScreen copy;
  copy.CopyRows(s, 1, 23);
  EXPECT_EQ(copy.Text(1, 23), s.Text(1, 23));
  LocalScreen whole = s;
  EXPECT_EQ(whole.Dump(), s.Dump());

  // Erasing after the rows' places have turned erases the rows the window shows.
  s.PutText(24, 1, "status", 0x70);
  s.Write("\x1b[0;1;33;44m\x1b[2Jtop");
  EXPECT_EQ(Row(1), "top" + std::string(77, ' '));
  for (int r = 2; r <= 23; ++r) EXPECT_EQ(Row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(s.GetCell(23, 80).attr, 0x1E);
  EXPECT_EQ(Row(24).substr(0, 6), "status");

  // The BIOS teletype scrolls the whole screen, status rows included.
  s.SetCursor(25, 1);
  s.Teletype('\n');
  EXPECT_EQ(Row(23).substr(0, 6), "status");
  EXPECT_EQ(Row(1), std::string(80, ' '));
  s.Reset();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Row(r), std::string(80, ' ')) << r;
}

TEST_F(Console, DumpShowsCharactersAttributesAndCursor) {
  s.PutText(1, 1, "Hi", 0x4E);
  s.SetCursor(3, 7);
  std::string d = s.Dump();
  EXPECT_EQ(d.substr(0, 3), "Hi ");
  size_t attrs = 25 * 81;
  EXPECT_EQ(d.substr(attrs, 6), "4E4E07");
  EXPECT_EQ(d.substr(d.size() - 11), "cursor 3,7\n");
}

}  // namespace
