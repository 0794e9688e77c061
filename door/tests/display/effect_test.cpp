// The check by effect: everything the caller was sent, replayed into a
// VT-style terminal of 24 lines (tests/support/caller_terminal.h), shows on
// rows 1-23 what the sysop's local screen shows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "display/boxit.h"
#include "display/clreol.h"
#include "display/display.h"
#include "display/screen_save.h"
#include "display/status_line.h"
#include "core/file_display.h"
#include "display_fixture.h"
#include "tests/support/caller_terminal.h"

namespace {

class Effect : public DisplayTest {
 protected:
  // Rows 1-23 of the caller's screen rebuilt from the bytes sent, against the local screen.
  void ExpectSamePicture(const char* when) {
    CallerTerminal terminal(fake->sent);
    const platform::LocalScreen& remote = terminal.screen;
    for (int r = 1; r <= 23; ++r)
      for (int c = 1; c <= 80; ++c)
        if (!(remote.GetCell(r, c) == screen().GetCell(r, c))) {
          ADD_FAILURE() << when << ": row " << r << ", column " << c << " differs\ncaller's screen:\n"
                        << remote.Dump() << "local screen:\n"
                        << screen().Dump();
          return;
        }
  }
};

TEST_F(Effect, AMenuSessionLooksTheSameOnBothScreens) {
  Caller.NodeNumber = 2;
  ClearScreen(1);
  DISPLAY("Welcome to ^REVA^, the %{talking} door", 11, 1, 0, 0, 2, 0, 0, 1, 0, 1);
  DISPLAY("*|Choose a persona|", 15, 1, 1, 0, 3, 0, 0, 1, 0, 1);
  BOXIT(5, 30, 15, 52, 2, 15, 3, 15, 3, 32, 0, "Menu", 0, 7);
  const char* entries[] = {"}B}etty", "}R}eva", "}S}am", "}Q}uit"};
  for (int i = 0; i < 4; ++i) DISPLAY(entries[i], 11, 3, 0, 0, 7 + 2 * i, 37, 0, 0, 0, 1);
  DISPLAY(std::string(80, '='), 14, 1, 0, 0, 22, 1, 0, 0, 0, 0);  // a full line
  CLREOL(20, 10, 2);
  DISPLAY("@ > ", 10, 0, 0, 1, 23, 1, 0, 0, 0, 1);
  ExpectSamePicture("the menu");

  // A conversation that scrolls the caller's area many times over.
  for (int i = 0; i < 40; ++i) {
    DISPLAY("Line " + std::to_string(i) + " from ^the persona^ with `colour`", 7, 0, 0, 0, 0, 0, 1, 0, 0, 1);
    if (i % 7 == 0) DISPLAY(std::string(80, '-'), 9, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  }
  DrawStatusLine();
  ExpectSamePicture("the scrolled conversation");
}

TEST_F(Effect, AScreenReplayedAfterASaveLooksAsBefore) {
  ClearScreen(0);
  BOXIT(3, 5, 12, 60, 1, 14, 4, 7, 1, 176, 0, "Saved", 15, 2);
  for (int i = 0; i < 20; ++i) DISPLAY("%^blink^ and *@dim@ text " + std::to_string(i), 10, 0, 0, 0, 0, 0, 1, 0, 0, 1);
  SavedScreen saved{};
  SCRSAVE(saved, 0, 1);
  ClearScreen(4);  // the sysop's shell or chat used the screen
  DISPLAY("something else", 15, 4, 0, 0, 10, 10, 0, 0, 0, 0);
  fake->sent.clear();
  RedrawSavedScreen(saved);
  ExpectSamePicture("the replay");
  for (int r = 1; r <= 23; ++r)
    for (int c = 1; c <= 80; ++c) {
      platform::Cell cell = screen().GetCell(r, c);
      ASSERT_EQ(cell.ch | (cell.attr << 8), saved[(r - 1) * 80 + c - 1]) << r << "," << c;
    }
}

TEST_F(Effect, TheAboutPageFillsTheTopOfAVtTerminalWithoutScrolling) {
  // The menu leaves the cursor at its prompt on row 19; a terminal that does
  // not home on erase would start the page there and scroll it.
  ClearScreen(4);
  DISPLAY("Your Choice? ", 10, 1, 0, 0, 19, 34, 0, 0, 0, 1);
  ClearScreen(0);
  fake->CallerSends("\r", 1);
  std::string page = REVA_SOURCE_DIR "/data/reva1.ans";
  ShowFile(page, 1, 1);

  std::ifstream in(page, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  CallerTerminal alone(bytes.str());  // the page by itself on a fresh terminal: what each row must show
  CallerTerminal terminal(fake->sent);
  for (int r = 1; r <= 20; ++r) EXPECT_EQ(terminal.Row(r), alone.Row(r)) << "row " << r << " of the About page";
  EXPECT_EQ(terminal.screen.GetCell(20, 1).ch, 0xC8);  // its last line, the frame's bottom, on row 20
  EXPECT_EQ(terminal.Row(23), std::string(80, ' '));  // the pause prompt was wiped after ENTER
  ExpectSamePicture("the About page");
}

}  // namespace
