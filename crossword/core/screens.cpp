// Progress panel, keyboard poll, information browser and error screens.
// Screen positions are counted from 1, column first; colours are the PC's
// 16 text colours.
#include "core/screens.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/grid.h"
#include "core/state.h"
#include "platform/console.h"

namespace written {

// Draws what the user sees during a run and answers the keyboard: the progress panel, the error
// screen and a small topic browser. The layout and clue code calls do_print_page and stats as it
// goes; stats polls for a key, and either opens the browser on top of the panel or ends the run
// through errors. The panel's counts come from the shared X1 and X2, so callers set these before
// they redraw a line. Painting goes through the console's current colours and cursor, which
// hide_the_blue_cursor leaves at blue on blue, so the drawing routines set their own colours
// first.
enum Colour { BLACK = 0, BLUE = 1, LIGHTGRAY = 7, DARKGRAY = 8, LIGHTCYAN = 11, YELLOW = 14, WHITE = 15 };

// The texts of progress lines 1 to 4 and the key line, with their rows.
static void progress_text(int line, char* out, size_t size) {
    // Each text is padded to 50 characters, so a redrawn line covers its predecessor exactly and
    // fills columns 15 to 64, inside the panel's frame.
    switch (line) {
        case 1: std::snprintf(out, size, "     Have started the write to printer section    "); break;
        case 2: std::snprintf(out, size, "   Am writing crossword square onto print buffer  "); break;
        case 3:
            // The %3i fields keep the width fixed while the numbers grow: X1 = 7 and X2 = 42 give
            // "clue   7 for word   7 of  42 words". A count above 999 would push the rest of the
            // line to the right.
            std::snprintf(out, size, "  Am gathering clue %3i for word %3i of %3i words ", X1, X1, X2);
            break;
        case 4: std::snprintf(out, size, "   Am writing printer line %3i of 60 lines total  ", X1); break;
        default: std::snprintf(out, size, " ESC quits, SPACE for ads, condensed Epson print  "); break;
    }
}

static constexpr int kProgressRow[6] = {0, 6, 9, 12, 15, 18};

void do_print_page(int line) {
    char text[80];
    if (line == 0) {
        con::textbackground(BLUE);
        con::clrscr();
        double_box(10, 4, 69, 21, WHITE, BLACK, 176, 1);
        con::textcolor(YELLOW);
        con::textbackground(BLACK);
        for (int n = 1; n <= 4; ++n) {
            progress_text(n, text, sizeof text);
            con::gotoxy(15, kProgressRow[n]);
            con::cputs(text);
        }
        // The key line gets the screen's blue background because row 18 is set apart from the four
        // stages, which stand on black.
        con::textcolor(LIGHTGRAY);
        con::textbackground(BLUE);
        progress_text(5, text, sizeof text);
        con::gotoxy(15, kProgressRow[5]);
        con::cputs(text);
    } else {
        // Nothing turns a line back to yellow on black, so a stage once reported stays white on
        // blue and the panel shows how far the run has come.
        con::textcolor(WHITE);
        con::textbackground(BLUE);
        progress_text(line, text, sizeof text);
        con::gotoxy(15, kProgressRow[line]);
        con::cputs(text);
    }
    hide_the_blue_cursor();
    con::show();  // the panel stays current while a slow device or file holds the run up
}

// Paints in layers, each covering part of the one before: fill and shadow, then the sides, the top
// and bottom edges, and last the corners. Coordinates are inclusive. The shadow needs one free
// column to the right and one free row below the box.
void double_box(int left, int top, int right, int bottom, int fore, int back, int fill, int shadow) {
    // Background in the high four bits, foreground in the low four: yellow (14) on blue (1) gives
    // 16 + 14 = 30.
    const uint8_t attr = static_cast<uint8_t>((back << 4) | fore);
    for (int col = left; col <= right; ++col) {
        for (int row = top; row <= bottom; ++row) {
            con::put_cell(col, row, static_cast<uint8_t>(fill), attr);
            // Only cells of the right column and bottom row cast a shadow, one step right and
            // down, so it always lands outside the box. For the box 10, 4 to 69, 21 it covers
            // column 70 from row 5 and row 22 from column 11.
            if (shadow == 1 && (col == right || row == bottom))
                con::put_cell(col + 1, row + 1, 177, DARKGRAY);
        }
    }
    for (int row = top; row <= bottom; ++row) {
        con::put_cell(left, row, 186, attr);
        con::put_cell(right, row, 186, attr);
    }
    // These edges run over the corner cells as well, which is why the corner characters are
    // written after them.
    for (int col = left; col <= right; ++col) {
        con::put_cell(col, top, 205, attr);
        con::put_cell(col, bottom, 205, attr);
    }
    con::put_cell(left, top, 201, attr);
    con::put_cell(right, top, 187, attr);
    con::put_cell(left, bottom, 200, attr);
    con::put_cell(right, bottom, 188, attr);
}

// Returns at once when no key is waiting, so it can be called for each clue and each printed row
// without holding up the run. It handles at most one key per call.
void stats() {
    if (!con::kbhit()) return;
    const int key = con::getch();
    // Does not return: the exception unwinds through the layout or printing code that called
    // stats, up to written_main, which abandons the printer output.
    if (key == 27) errors(5);
    if (key == 32) {
        second_page();
        return;
    }
    // An extended key arrives as 0 and a second byte. That byte is taken here, or the next poll
    // would read it as a key of its own.
    if (key == 0) con::getch();
}

// Draws the error and returns the same text as one line for the caller to print after the console
// is closed. The number only selects the wording; one without a case, such as 8 for an unexpected
// exception, gets the general sentence.
std::string show_error(int n, const std::string& detail) {
    con::textcolor(WHITE);
    con::textbackground(BLACK);
    con::clrscr();
    con::gotoxy(5, 5);
    std::string message;
    switch (n) {
        case 1: message = "The file does not open in dir."; break;
        case 2: message = "There is an error with a clue being too long. "; break;
        case 4: message = "The grid in " + grid_source() + " cannot be printed. "; break;
        case 5: message = " User Break, so long.. "; break;
        case 6: message = "A dictionary line is too long or out of order. "; break;
        case 7: message = "The page could not be printed. "; break;
        case 9: message = "The puzzle file could not be written. "; break;
        default: message = "The run stopped. "; break;
    }
    con::cputs(message.c_str());
    std::string below = detail;
    if (!below.empty()) {
        // The detail may be longer than a screen row: break it at spaces.
        int row = 7;
        size_t start = 0;
        // Rows 7 to 20 hold the detail. Anything longer is cut on the screen only, as the returned
        // text is built from the full detail.
        while (start < below.size() && row <= 20) {
            size_t end = std::min(below.size(), start + 72);
            if (end < below.size()) {
                // The search begins at end itself, so 72 characters followed by a space stay on
                // one row. With no space after start, the word is cut at 72 characters.
                const size_t space = below.rfind(' ', end);
                if (space != std::string::npos && space > start) end = space;
            }
            con::gotoxy(5, row++);
            con::cputs(below.substr(start, end - start).c_str());
            start = end;
            while (start < below.size() && below[start] == ' ' && end != start + 72) ++start;
        }
    }
    con::gotoxy(1, 1);
    // The messages carry blanks meant for the screen, which are trimmed here: " User Break, so
    // long.. " is returned as "User Break, so long..".
    std::string whole = message;
    while (!whole.empty() && whole.back() == ' ') whole.pop_back();
    while (!whole.empty() && whole.front() == ' ') whole.erase(whole.begin());
    if (!detail.empty()) whole += " " + detail;
    return whole;
}

// show_error runs while the exception object is being built, so the message is on the screen
// before any unwinding starts.
[[noreturn]] void errors(int n, const std::string& detail) { throw ProgramExit{n, show_error(n, detail)}; }

// --- the information browser ---

struct Topic {
    // The two halves of the label, shown on consecutive rows of the topic list. Equal padding lets
    // the highlighted first half cover the plain one.
    const char* label[2];
    std::vector<std::vector<const char*>> screens;
};

// The five topics; every line at most 43 characters, 13 lines a screen.
static const std::vector<Topic>& topics() {
    // Built on the first call and kept until the program ends, so references into it stay valid.
    // The browser walks topics 1 to kTopics, so that constant and this list must change together.
    static const std::vector<Topic> all = {
        {{"What written   ", "does           "},
         {{"written turns a finished crossword grid",
           "into a puzzle page you can hand out.",
           "",
           "It reads the grid from ONE.IN, finds every",
           "word across and down, numbers the squares",
           "the way printed puzzles do, and looks up a",
           "clue for each word of 2 to 8 letters in",
           "its seven dictionaries.",
           "",
           "The page shows the empty grid, the clue",
           "lists ACROSS and DOWN and, in small print",
           "under the grid, the solution.",
           ""},
          {"Each run picks its clues afresh, so the",
           "same grid gives a new puzzle every time.",
           "",
           "Words of one letter, or of nine letters",
           "and more, get their number but no clue:",
           "write those in by hand.",
           "",
           "While it works, the panel behind this",
           "window counts the clues and the printed",
           "lines. ESC stops the run at once.",
           "",
           "",
           ""}}},
        {{"Making a grid  ", "file (ONE.IN)  "},
         {{"ONE.IN is a plain text file in the folder",
           "you start written in.",
           "",
           "Write one line per row of the grid, with a",
           "border of * all round: a top line of *, a",
           "line for each row that begins and ends",
           "with *, and a bottom line of *.",
           "",
           "Inside the border a lower-case letter is a",
           "white square holding its answer letter; a",
           "* is a black square. For example:",
           "",
           "     *****   *cat*   *a*a*   *****"},
          {"All lines must be equally long. The page",
           "holds a grid of up to 15 columns and 16",
           "rows, and at most 300 words.",
           "",
           "Lines may end the DOS way or the Unix way;",
           "the last one may end without a line end.",
           "",
           "A grid that breaks a rule is refused with",
           "a message saying which line is wrong, and",
           "nothing is printed.",
           "",
           "",
           ""}}},
        {{"Building the   ", "dictionaries   "},
         {{"The clues come from seven files, two.dat",
           "to eight.dat, one per word length. Each",
           "line holds a word and its clues, and the",
           "lines are kept in alphabetical order.",
           "",
           "The files are scrambled. Make them with",
           "written-dict from a text file of lines",
           "",
           "     word:first clue:second clue",
           "",
           "or from the WordNet and GCIDE dictionaries",
           "that your system installs.",
           ""},
          {"written looks for the files in the folder",
           "named by WRITTEN_DICT_DIR, else in the",
           "current folder, else in the folder they",
           "were installed to.",
           "",
           "A word that no file lists simply gets an",
           "empty clue; a missing file for a length",
           "the grid uses stops the run.",
           "",
           "See the manual pages written(1) and",
           "written-dict(1) for the details.",
           "",
           ""}}},
        {{"Printing the   ", "puzzle         "},
         {{"The page goes out as condensed text for an",
           "Epson-compatible printer: 60 lines of 132",
           "characters, then a form feed.",
           "",
           "Set WRITTEN_PRINTER to say where it goes:",
           "",
           "  a device or file   /dev/usb/lp0",
           "  a command          |lp -d epson -o raw",
           "  a PDF or PNG file  puzzle.pdf",
           "",
           "Unset, written draws the page into ONE.pdf",
           "in the current folder, ready to view or to",
           "print on any printer."},
          {"A PDF or PNG comes from the built-in",
           "virtual printer, which reads the same",
           "bytes a dot-matrix printer would get.",
           "",
           "Clue lists too long for one page carry on",
           "onto a second page, which has its own",
           "60 lines and form feed.",
           "",
           "Set WRITTEN_SEED to a number to get the",
           "same clues again on the next run.",
           "",
           "",
           ""}}},
        {{"About this     ", "program        "},
         {{"written, the crossword printer.",
           "",
           "Made for puzzle makers who fill their own",
           "grids and want a clean page to hand out:",
           "at a club, in a classroom, or in the",
           "newsletter of a bulletin board.",
           "",
           "The hand-written sample dictionary and",
           "the sample grid come with the program;",
           "the full dictionaries are built on your",
           "machine from free dictionaries.",
           "",
           "Press a key to go back to the topics."}}},
    };
    return all;
}

// Topics count from 1, but label halves, screens and lines count from 0. Neither the topic nor the
// screen number is checked.
const char* topic_label(int n, int line) { return topics()[n - 1].label[line]; }
int topic_screens(int n) { return static_cast<int>(topics()[n - 1].screens.size()); }
const char* topic_line(int n, int screen, int line) {
    const auto& lines = topics()[n - 1].screens[screen];
    // A screen with fewer lines than the viewer yields empty strings, which show_topic pads to
    // blank rows.
    return line < static_cast<int>(lines.size()) ? lines[line] : "";
}

// Writes a blue blank on blue in the top left corner and parks the cursor there; the second gotoxy
// is needed because putch moves it on. The colours stay blue on blue, so text written next without
// setting them would be invisible.
void hide_the_blue_cursor() {
    con::textcolor(BLUE);
    con::textbackground(BLUE);
    con::gotoxy(1, 1);
    con::putch(' ');
    con::gotoxy(1, 1);
}

// Repaints all labels in the plain colours, which also removes the highlight from the topic
// selected before. Topic n takes rows 3 + 3n and the one below: 6 and 7 for the first, 18 and 19
// for the fifth.
void write_first_group() {
    con::textcolor(WHITE);
    con::textbackground(BLACK);
    for (int n = 1; n <= kTopics; ++n) {
        for (int line = 0; line < 2; ++line) {
            con::gotoxy(7, 3 + 3 * n + line);
            con::cputs(topic_label(n, line));
        }
    }
}

void clear_viewer() {
    con::textcolor(LIGHTCYAN);
    con::textbackground(BLACK);
    for (int row = 6; row <= 18; ++row) {
        con::gotoxy(29, row);
        con::cputs("                                           ");
    }
}

// Reads one key and, for an extended key, its second byte; returns the first.
static int read_key() {
    const int key = con::getch();
    if (key == 0) con::getch();
    return key;
}

// Waits for a key between two screens of a topic. True means ESC; the viewer is then left as it
// is, and second_page clears it after show_topic returns.
bool move_along() {
    hide_the_blue_cursor();
    if (read_key() == 27) return true;
    clear_viewer();
    con::textcolor(LIGHTCYAN);
    con::textbackground(BLACK);
    return false;
}

// Shows the screens of topic `n` in the viewer.
static void show_topic(int n) {
    const int screens = topic_screens(n);
    for (int s = 0; s < screens; ++s) {
        // Set again for every screen, because the wait for a key leaves the colours at blue on
        // blue.
        con::textcolor(LIGHTCYAN);
        con::textbackground(BLACK);
        con::highvideo();
        for (int line = 0; line < kViewerLines; ++line) {
            char text[kViewerWidth + 1];
            // Pads short lines and cuts long ones to 43 characters, so each row overwrites
            // whatever stood there and cannot run into the frame.
            std::snprintf(text, sizeof text, "%-43.43s", topic_line(n, s, line));
            con::gotoxy(29, 6 + line);
            con::cputs(text);
        }
        if (s + 1 < screens) {
            if (move_along()) return;
        } else {
            hide_the_blue_cursor();
            // After the last screen any key leads back to the topic list. ESC is used up here too,
            // so closing the browser takes another ESC.
            read_key();
        }
    }
}

// Runs on top of whatever is on the screen and puts it back at the end, so the caller need not
// redraw. The run stands still meanwhile, since the loop waits in getch until ESC is pressed at
// the topic list.
void second_page() {
    con::Screen saved;
    con::save_screen(saved);
    con::textcolor(YELLOW);
    con::textbackground(BLUE);
    con::clrscr();
    double_box(3, 2, 77, 23, YELLOW, BLUE, 176, 0);
    double_box(5, 4, 24, 20, LIGHTGRAY, DARKGRAY, 176, 1);
    double_box(27, 4, 73, 20, LIGHTGRAY, DARKGRAY, 176, 1);
    int selected = 1;
    for (;;) {
        write_first_group();
        con::textcolor(YELLOW);
        con::textbackground(DARKGRAY);
        // Only the first half of the label is highlighted; topic 2, for example, is marked in row
        // 9.
        con::gotoxy(7, 3 + 3 * selected);
        con::cputs(topic_label(selected, 0));
        hide_the_blue_cursor();
        const int key = con::getch();
        if (key == 27) break;
        // Enter may arrive as a carriage return or as a line feed, so both open the topic.
        if (key == 13 || key == 10) {
            // Takes the highlight off while the topic is being read; the next pass of the loop
            // draws it again.
            write_first_group();
            con::highvideo();
            show_topic(selected);
            con::normvideo();
            clear_viewer();
        } else if (key == 0) {
            const int scan = con::getch();
            // The second bytes 80 and 72 are the down and up arrows. The selection wraps round at
            // both ends and so stays within 1 to kTopics; other extended keys change nothing.
            if (scan == 80) selected = selected == kTopics ? 1 : selected + 1;
            if (scan == 72) selected = selected == 1 ? kTopics : selected - 1;
        }
    }
    con::clrscr();
    con::restore_screen(saved);
}

}  // namespace written
