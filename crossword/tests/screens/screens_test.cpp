// The progress panel, the keyboard poll, the information browser and the
// error screens, checked on the console's cell model.
#include <cstring>

#include "../support/fixture.h"
#include "core/screens.h"

namespace written::test {
namespace {

// Exercises the screens by calling the drawing and key-polling functions directly and reading the
// result back from the console's cell array. Input comes from a key queue filled before each call,
// so a test ends with kbhit() false when the code has consumed exactly what was queued. Screens
// that return are compared as whole dumps or cell by cell. Screens that end the program are caught
// as ProgramExit, after which their last drawing is still in the cells. The fixture resets console
// and globals before each test.
class ScreensTest : public WrittenTest {
protected:
    // Columns and rows count from 1, as on the screen, while the cell array counts from 0: ch(10,
    // 4) reads cells[3][9].
    uint8_t ch(int col, int row) { return con::screen().cells[row - 1][col - 1].ch; }
    uint8_t attr(int col, int row) { return con::screen().cells[row - 1][col - 1].attr; }
    std::string text(int col, int row, size_t n) { return con::row_text(row).substr(static_cast<size_t>(col - 1), n); }
};

TEST_F(ScreensTest, ProgressPanelLayout) {
    // The panel takes its numbers from these globals, so they must be set before the draw. X1
    // appears twice, as the clue and as the printer line, and each number is padded to three
    // places.
    X1 = 12;
    X2 = 78;
    do_print_page(0);
    EXPECT_EQ(ch(10, 4), 201);
    EXPECT_EQ(ch(69, 4), 187);
    EXPECT_EQ(ch(10, 21), 200);
    EXPECT_EQ(ch(69, 21), 188);
    EXPECT_EQ(ch(10, 10), 186);
    EXPECT_EQ(ch(30, 4), 205);
    EXPECT_EQ(ch(30, 10), 176);
    EXPECT_EQ(attr(30, 10), 0x0f) << "white on black fill";
    EXPECT_EQ(ch(70, 5), 177) << "shadow right";
    EXPECT_EQ(ch(11, 22), 177) << "shadow below";
    EXPECT_EQ(attr(70, 5), 0x08);
    // The high four bits of an attribute are the background and the low four the foreground: 0x17
    // is colour 7 on colour 1.
    EXPECT_EQ(attr(5, 5) >> 4, 1) << "blue background";
    EXPECT_EQ(text(15, 6, 50), "     Have started the write to printer section    ");
    EXPECT_EQ(attr(15, 6), 0x0e) << "yellow on black";
    EXPECT_EQ(text(15, 12, 50), "  Am gathering clue  12 for word  12 of  78 words ");
    EXPECT_EQ(text(15, 15, 50), "   Am writing printer line  12 of 60 lines total  ");
    EXPECT_EQ(text(15, 18, 50), " ESC quits, SPACE for ads, condensed Epson print  ");
    EXPECT_EQ(attr(15, 18), 0x17) << "grey on blue";
    do_print_page(2);
    EXPECT_EQ(attr(15, 9), 0x1f) << "a marked line is white on blue";
    EXPECT_EQ(con::screen().col, 1);
    EXPECT_EQ(con::screen().row, 1);
    // Foreground and background are both 1, so a cursor parked at the top left cannot be seen.
    EXPECT_EQ(attr(1, 1), 0x11) << "the blue cursor";
}

TEST_F(ScreensTest, SpaceOpensTheBrowserAndEscRestoresThePanelExactly) {
    do_print_page(0);
    do_print_page(3);
    const std::string before = con::dump();
    con::queue_keys(" \x1b");
    stats();
    EXPECT_EQ(con::dump(), before);
    // Both keys must be used up: SPACE by the poll, ESC by the browser it opened. A key left over
    // would reach the next poll.
    EXPECT_FALSE(con::kbhit());
}

TEST_F(ScreensTest, BrowserTopicsArrowsAndEscInsideAPage) {
    do_print_page(0);
    const std::string before = con::dump();
    // Down twice, up once (topic 2), ENTER, ESC in the first page (back to
    // the list), ESC (close).
    con::queue_keys(std::string("\0P\0P\0H\r\x1b\x1b", 9));
    // Enters the browser without the SPACE poll. The nine queued bytes are three arrows of two
    // bytes each, then ENTER and two ESCs.
    second_page();
    EXPECT_EQ(con::dump(), before);
    EXPECT_FALSE(con::kbhit());
}

con::Screen inside;  // the screen when the browser waits for a key

TEST_F(ScreensTest, BrowserDrawsItsFramesLabelsAndPages) {
    do_print_page(0);
    // Down three times to topic 4, ENTER: its first page shows and waits.
    con::queue_keys(std::string("\0P\0P\0P\r", 7));
    // Runs once the seven queued bytes are used up. It copies the screen, removes itself so that
    // it fires once, and queues the two ESCs that leave the page and then the browser; without
    // them second_page() would have no key to return on.
    con::set_dry_hook([] {
        con::save_screen(inside);
        con::set_dry_hook(nullptr);
        con::queue_keys("\x1b\x1b");
    });
    second_page();
    // The browser has closed by now, so these helpers read the saved copy and not the live
    // console.
    auto cell = [](int col, int row) { return inside.cells[row - 1][col - 1]; };
    auto row_text = [](int col, int row, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(inside.cells[row - 1][col - 2 + i + 1].ch));
        return out;
    };
    EXPECT_EQ(cell(3, 2).ch, 201);
    EXPECT_EQ(cell(77, 23).ch, 188);
    EXPECT_EQ(cell(3, 2).attr, 0x1e) << "yellow on blue outer frame";
    EXPECT_EQ(cell(5, 4).ch, 201);
    EXPECT_EQ(cell(24, 20).ch, 188);
    EXPECT_EQ(cell(25, 21).ch, 177) << "topic panel shadow";
    EXPECT_EQ(cell(27, 4).ch, 201);
    EXPECT_EQ(cell(73, 20).ch, 188);
    EXPECT_EQ(row_text(7, 6, 15), topic_label(1, 0));
    EXPECT_EQ(row_text(7, 18, 15), topic_label(5, 0));
    EXPECT_EQ(cell(7, 6).attr, 0x0f) << "labels white on black";
    // Only the topic line's own length is compared, because the 43 columns read may run on past
    // its text.
    EXPECT_EQ(row_text(29, 6, 43).substr(0, std::strlen(topic_line(4, 0, 0))), topic_line(4, 0, 0));
    EXPECT_EQ(cell(29, 6).attr, 0x0b) << "pages light cyan on black";
    EXPECT_EQ(inside.col, 1);
    EXPECT_EQ(inside.row, 1);
}

TEST_F(ScreensTest, TopicTextsFitTheViewer) {
    for (int n = 1; n <= kTopics; ++n) {
        EXPECT_EQ(std::strlen(topic_label(n, 0)), 15u);
        EXPECT_EQ(std::strlen(topic_label(n, 1)), 15u);
        // Fatal, because with no screens the loop below would pass without checking a line.
        ASSERT_GE(topic_screens(n), 1);
        for (int s = 0; s < topic_screens(n); ++s)
            for (int line = 0; line < kViewerLines; ++line)
                EXPECT_LE(std::strlen(topic_line(n, s, line)), 43u) << topic_line(n, s, line);
    }
}

TEST_F(ScreensTest, KeysDuringTheRun) {
    con::queue_keys(std::string("\0H", 2));  // an arrow key: read and ignored
    stats();
    EXPECT_FALSE(con::kbhit());
    con::queue_keys("q");
    stats();
    EXPECT_FALSE(con::kbhit());
    con::queue_keys("\x1b");
    try {
        stats();
        // Reached only if stats() returns, since ending the run is seen here as a thrown
        // ProgramExit.
        FAIL() << "ESC must end the run";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 5);
        EXPECT_EQ(text(5, 5, 23), " User Break, so long.. ");
        EXPECT_EQ(attr(5, 5), 0x0f);
        EXPECT_EQ(con::screen().col, 1);
        EXPECT_EQ(con::screen().row, 1);
    }
}

TEST_F(ScreensTest, EveryErrorHasItsMessageAndANonZeroStatus) {
    struct Case {
        // Serves as both the argument of errors() and the exit status expected from it.
        int n;
        const char* message;
    };
    const Case cases[] = {{1, "The file does not open in dir."},
                          {2, "There is an error with a clue being too long. "},
                          {4, "The grid in ONE.IN cannot be printed. "},
                          {5, " User Break, so long.. "},
                          {6, "A dictionary line is too long or out of order. "},
                          {7, "The page could not be printed. "}};
    for (const Case& c : cases) {
        try {
            errors(c.n, "detail text");
            FAIL();
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.status, c.n);
            EXPECT_EQ(text(5, 5, std::strlen(c.message)), c.message);
            EXPECT_EQ(text(5, 7, 11), "detail text");
        }
    }
}

}  // namespace
}  // namespace written::test
