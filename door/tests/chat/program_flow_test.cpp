// The door's main line over the fake caller's line: the title frame, the
// menu's choice loop, the About page, the colour question, the no-ANSI exit
// and the hand-over to the chat.
#include "chat/program_flow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/caller_record.h"
#include "base/serial_line.h"
#include "core/exit.h"
#include "display/error_report.h"
#include "platform/local_screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/caller_terminal.h"
#include "tests/support/fresh_door.h"

namespace fs = std::filesystem;

namespace {

TEST(TitleRows, EveryRowIsFortyFourCharactersWide) {
  const std::string markers = "~`@^|{}";
  for (size_t r = 0; r < TitleRows().size(); ++r) {
    std::string row = TitleRows()[r];
    size_t visible = 0, marks = 0;
    for (char c : row) (markers.find(c) == std::string::npos ? visible : marks) += 1;
    EXPECT_EQ(visible, 44u) << "row " << r + 1;
    EXPECT_EQ(marks % 2, 0u) << "row " << r + 1;
    for (char c : row) EXPECT_NE(c, '?') << "row " << r + 1 << " has a character outside code page 437";
  }
  EXPECT_EQ(static_cast<unsigned char>(TitleRows()[0][0]), 0xDA);  // the frame's top-left corner
}

TEST(MenuChoice, HotKeysArrowsAndEnter) {
  struct Case { const char* choice; int selected; MenuAction action; int item; int selectedAfter; } cases[] = {
      {"A", 1, MenuAction::Item, 1, 1},         {"B", 4, MenuAction::Item, 2, 4},
      {"S", 1, MenuAction::Item, 7, 1},         {"Q", 1, MenuAction::Item, 8, 1},
      {"", 1, MenuAction::Item, 1, 1},          {"", 5, MenuAction::Item, 5, 5},
      {"UP", 1, MenuAction::MoveHighlight, 0, 8}, {"UP", 5, MenuAction::MoveHighlight, 0, 4},
      {"DOWN", 8, MenuAction::MoveHighlight, 0, 1}, {"DOWN", 3, MenuAction::MoveHighlight, 0, 4},
      {"LEFT", 3, MenuAction::Invalid, 0, 3},   {"RIGHT", 3, MenuAction::Invalid, 0, 3},
      {"X", 2, MenuAction::Invalid, 0, 2},      {"1", 2, MenuAction::Invalid, 0, 2},
      {"b", 2, MenuAction::Invalid, 0, 2},      // the loop upper-cases first
  };
  for (const Case& c : cases) {
    int16_t selected = static_cast<int16_t>(c.selected);
    int item = 0;
    EXPECT_EQ(MenuChoice(c.choice, selected, item), c.action) << c.choice << " on " << c.selected;
    if (c.action == MenuAction::Item) {
      EXPECT_EQ(item, c.item) << c.choice << " on " << c.selected;
    }
    EXPECT_EQ(selected, c.selectedAfter) << c.choice << " on " << c.selected;
  }
}

// The main line in a folder holding the door's data files, over the fake line.
class MainLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_ = &FreshDoorSession({.windowBottom = 25, .fossilLine = true});  // the whole screen, as Reset leaves it
    Caller.UserName = "Joe Caller";
    Caller.FirstName = "Joe";
    Caller.BaudText = "2400";
    Caller.KeyboardTimeout = 300;
    Caller.FossilMode = 1;
    Caller.ProgramTitle = " REVA ";
    Caller.ProgramVersion = " 1.00";
    std::string templ = (fs::temp_directory_path() / "reva-flow-XXXXXX").string();
    dir_ = mkdtemp(templ.data());
    before_ = fs::current_path();
    fs::current_path(dir_);
    std::ofstream("REVA02.DAT", std::ios::binary)
        << "HELLO\r\nHI\r\n!\r\nHI YOURSELF.\r\n.\r\nX\r\n!\r\nWHATEVER.\r\n.\r\n";
    std::ofstream("reva1.ans", std::ios::binary) << "About the six of us\r\n";
  }
  void TearDown() override {
    fs::current_path(before_);
    fs::remove_all(dir_);
  }
  // Runs the main line with the caller's keys (sent after the terminal test); the exit status.
  int Run(const std::string& keys) {
    fake_->CallerSends(keys, 10);
    try {
      RunMainLine();
    } catch (const ProgramEnd& end) {
      return end.ExitCode;
    } catch (const RuntimeFault& fault) {
      return -1000 - fault.ErrorNumber;
    }
    ADD_FAILURE() << "the main line returned";
    return -1;
  }
  size_t Count(const std::string& text) const {
    size_t n = 0;
    for (size_t at = fake_->sent.find(text); at != std::string::npos; at = fake_->sent.find(text, at + 1)) ++n;
    return n;
  }
  bool Sent(const std::string& text) const { return fake_->sent.find(text) != std::string::npos; }

  platform::FakePlatform* fake_ = nullptr;
  fs::path dir_, before_;
};

TEST_F(MainLineTest, AHotKeyInEitherCaseStartsThePersonasChat) {
  EXPECT_EQ(Run("\rbHello there\rquit\r"), 0);
  EXPECT_TRUE(Sent("THE SEMI-INTELLIGENT BBS DOOR"));
  EXPECT_TRUE(Sent("Your Choice? "));
  EXPECT_TRUE(Sent(" > I'M BUSY, WHADA YA WANT NOW?"));
  // A capital H in the chat is a letter, not an arrow word.
  EXPECT_TRUE(Sent(" >  HI YOURSELF."));
  EXPECT_TRUE(Sent(" HEY, NEXT TIME BOTHER SOME ONE ELSE!"));
  EXPECT_TRUE(Sent("THANK YOU FOR USING "));
  EXPECT_EQ(Caller.ArrowMenuMode, 0);
}

// Every screen of a visit, checked by effect: whenever the door waits for the
// caller, a VT-style terminal fed what the caller was sent shows on rows 1-23
// what the sysop's mirror shows.
TEST_F(MainLineTest, EveryScreenOnAVtTerminalIsWhatTheMirrorShows) {
  std::ofstream("reva1.ans", std::ios::binary) << std::string(79, '=') + "\r\n" + "About the six of us\r\n";
  int checked = 0;
  std::string firstDifference;
  fake_->beforeAdvance = [&] {
    // From the farewell on the sysop's screen may hold the door's own notices.
    if (fake_->sent.find("Thank you for using") != std::string::npos) return;
    CallerTerminal terminal(fake_->sent);
    for (int r = 1; r <= 23 && firstDifference.empty(); ++r)
      if (terminal.Row(r) != platform::Screen().Text(r, r).substr(0, 80))
        firstDifference = "row " + std::to_string(r) + " after " + std::to_string(fake_->sent.size()) +
                          " bytes:\ncaller: " + terminal.Row(r) + "\nmirror: " + platform::Screen().Text(r, r);
    ++checked;
  };
  // Title, menu, the About page, the menu again, a chat with BETTY, QUIT, the closing screen.
  EXPECT_EQ(Run("\r\r\rbHello there\rI think you are busy\rquit\r"), 0);
  fake_->beforeAdvance = nullptr;
  EXPECT_GT(checked, 5);
  EXPECT_EQ(firstDifference, "");
}

TEST_F(MainLineTest, EnterOnAFreshMenuOpensTheAboutPageAndTheMenuComesBack) {
  EXPECT_EQ(Run("\r\r\rQ"), 0);
  EXPECT_EQ(Count(" Press ("), 2u);      // the title's pause and the About page's
  EXPECT_EQ(Count("Your Choice? "), 2u);  // the menu drawn twice
  EXPECT_TRUE(Sent("About the six of us"));
  EXPECT_TRUE(Sent("THANK YOU FOR USING "));
  EXPECT_FALSE(Sent("WHADA YA WANT"));
}

TEST_F(MainLineTest, UpFromTheFirstItemHighlightsQuitAndEnterLeaves) {
  EXPECT_EQ(Run("\r\x1b[A\r"), 0);
  EXPECT_EQ(Count(" Press ("), 1u);  // the title's pause only: no About page
  EXPECT_TRUE(Sent("THANK YOU FOR USING "));
}

TEST_F(MainLineTest, TheAboutPageSendsTheHighlightBackToItsFirstItem) {
  // DOWN twice (CARLA), the About page by its hot key, then ENTER on the menu drawn anew.
  EXPECT_EQ(Run("\r\x1b[B\x1b[Ba\r\r\rq"), 0);
  EXPECT_EQ(Count(" Press ("), 3u);
  EXPECT_FALSE(Sent("LET'S PARTY"));
  EXPECT_TRUE(Sent("THANK YOU FOR USING "));
}

TEST_F(MainLineTest, AnInvalidChoiceIsShownAndTheLoopGoesOn) {
  EXPECT_EQ(Run("\rx\x1b[D\x1b[Cq"), 0);  // a letter that is no hot key, LEFT and RIGHT
  EXPECT_EQ(Count("Invalid selection!"), 3u);
  EXPECT_EQ(Count("Your Choice? "), 4u);
  EXPECT_TRUE(Sent("THANK YOU FOR USING "));
}

TEST_F(MainLineTest, ACallerWithColourOffSeesColourAndLeavesWithColourOff) {
  Caller.ColourOn = 0;
  EXPECT_EQ(Run("y\rq"), 0);
  EXPECT_TRUE(Sent("Type Y to switch to Color or N to return to BBS [Y/n] > "));
  EXPECT_TRUE(Sent("THE SEMI-INTELLIGENT BBS DOOR"));
  EXPECT_EQ(Caller.ColourOn, 0);

  TearDown();
  SetUp();
  Caller.ColourOn = 0;
  EXPECT_EQ(Run("n"), 0);
  EXPECT_FALSE(Sent("THE SEMI-INTELLIGENT BBS DOOR"));
  EXPECT_EQ(Caller.ColourOn, 0);
}

TEST_F(MainLineTest, ATerminalWithoutAnsiIsSentBack) {
  Caller.AnsiOn = 0;
  EXPECT_EQ(Run(""), 0);
  EXPECT_TRUE(Sent("This Door requires ANSI.SYS compatibility!"));
  EXPECT_TRUE(Sent("Returning you to the BBS"));
  EXPECT_FALSE(Sent("Your Choice? "));
}

TEST_F(MainLineTest, AMissingScriptIsARunTimeError) {
  EXPECT_EQ(Run("\rc"), -1053);  // CARLA's reva03.dat is not in the folder
  EXPECT_FALSE(Sent("LET'S PARTY"));
}

}  // namespace
