// What the person at the screen sees and presses: the progress panel, the
// keyboard poll (ESC ends the run, SPACE opens the information browser),
// the browser with its five topics, and the error screens that end the run.
#pragma once
#include <string>

namespace written {

// 0 draws the whole progress panel; 1-4 redraw that progress line lit.
void do_print_page(int line);

// Draws a filled box with a double-line frame (and a shadow when shadow is 1).
void double_box(int left, int top, int right, int bottom, int fore, int back, int fill,
                int shadow);

// Polls the keyboard once: ESC ends the run, SPACE opens the browser.
void stats();

// Shows the message of error `n` (and `detail` below it) on a cleared screen
// and ends the program with exit status n. The detail names the file that
// failed by its full path; main shows the screen until a key or a few
// seconds and repeats message and detail on standard error.
[[noreturn]] void errors(int n, const std::string& detail = "");

// Draws the screen of error `n` as errors() does; returns the message with
// its detail, in one line, for standard error.
std::string show_error(int n, const std::string& detail);

// The information browser over the progress panel.
void second_page();

// Waits for a key between two screens of a topic; true when it was ESC.
bool move_along();
// Blanks the viewer's text area.
void clear_viewer();
// Parks the cursor as a blue-on-blue space at column 1, row 1.
void hide_the_blue_cursor();
// Writes the five topic labels.
void write_first_group();

// The number of topics and the text of topic `n` (1-5): its label lines and
// its screens of 43-character lines (for tests and the manual).
constexpr int kTopics = 5;
constexpr int kViewerWidth = 43;
constexpr int kViewerLines = 13;
const char* topic_label(int n, int line);
int topic_screens(int n);
const char* topic_line(int n, int screen, int line);

}  // namespace written
