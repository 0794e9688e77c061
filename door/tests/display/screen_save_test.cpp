// SCRSAVE and RedrawSavedScreen: the copy of the cells, the grouping of the
// replay into runs, and the picture it leaves on both screens.
#include "display/screen_save.h"

#include <gtest/gtest.h>

#include <regex>

#include "display_fixture.h"

namespace {

class ScreenSave : public DisplayTest {
 protected:
  // How many DISPLAY calls the caller's bytes hold (each starts with one position).
  static int Displays(const std::string& sent) {
    static const std::regex position("\x1b\\[[0-9]+;[0-9]+f");
    return static_cast<int>(std::distance(std::sregex_iterator(sent.begin(), sent.end(), position),
                                          std::sregex_iterator()));
  }
  void Fill(uint8_t attr) {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) screen().PutCell(r, c, static_cast<uint8_t>('a' + (r + c) % 26), attr);
  }
};

TEST_F(ScreenSave, CopiesEveryCellWithItsAttribute) {
  Fill(0x1E);
  screen().PutCell(25, 80, 'Z', 0xCF);
  SavedScreen saved{};
  SCRSAVE(saved, 0, 1);
  EXPECT_EQ(saved[0], ('a' + 2) | (0x1E << 8));
  EXPECT_EQ(saved[1999], 'Z' | (0xCF << 8));
  EXPECT_EQ(saved[80], ('a' + 3) | (0x1E << 8));  // row 2, column 1
}

TEST_F(ScreenSave, AOneColourScreenReplaysAsOneCallPerRow) {
  Fill(0x1E);
  SavedScreen saved{};
  SCRSAVE(saved, 0, 1);
  screen().Reset();
  screen().SetWindow(1, 23);
  RedrawSavedScreen(saved);
  std::string sent = TakeSent();
  EXPECT_EQ(Displays(sent), 23);
  EXPECT_EQ(sent.substr(0, 17), "\x1b[1;37;40m\x1b[2J\x1b[H");  // both screens cleared first
  EXPECT_EQ(Count(sent, "\x1b[1;33;44m"), 23);
  EXPECT_EQ(Count(sent, "\r\n"), 22);  // no line end after row 23
  for (int r = 1; r <= 23; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(screen().GetCell(r, c).ch, 'a' + (r + c) % 26) << r << "," << c;
}

TEST_F(ScreenSave, RunsBreakAtEveryChangeOfColourAndABlinkingFirstCellGoesAlone) {
  SavedScreen saved{};
  for (auto& cell : saved) cell = ' ' | (0x07 << 8);
  saved[0] = 0 | (0x8C << 8);  // a blinking NUL in bright red
  saved[1] = 'x' | (0x8C << 8);
  saved[2] = 'y' | (0x1E << 8);
  saved[1920] = 's' | (0x70 << 8);  // row 25: never replayed
  RedrawSavedScreen(saved);
  std::string sent = TakeSent();
  // Row 1: the empty run in cell 1's colours without blink, cell 1 alone blinking,
  // then "x" joins it, "y" changes colour, the blank rest changes again.
  std::string row1 = sent.substr(17, sent.find("\r\n") - 17);
  EXPECT_EQ(row1, std::string("\x1b[1;1f\x1b[1;31;40m\x1b[0m") +
                      "\x1b[1;1f\x1b[1;31;40m\x1b[5;31;40m" + std::string(1, '\0') + "\x1b[0m" +
                      "\x1b[1;2f\x1b[1;31;40m\x1b[5;31;40mx\x1b[0m" +    // the run so far, cut by y
                      "\x1b[1;3f\x1b[1;33;44my\x1b[0m" +                 // y alone
                      "\x1b[1;4f\x1b[1;33;44m\x1b[0m" +                   // the empty run, in y's colours
                      "\x1b[1;4f\x1b[0;37;40m \x1b[0m" +                  // cell 4 alone
                      "\x1b[1;5f\x1b[0;37;40m" + std::string(76, ' ') + "\x1b[0m");
  EXPECT_EQ(Displays(sent), 7 + 22);
  EXPECT_EQ(screen().GetCell(1, 1).ch, 0);
  EXPECT_EQ(screen().GetCell(1, 1).attr, 0x8C);
  EXPECT_EQ(sent.find('s'), std::string::npos);
}

}  // namespace
