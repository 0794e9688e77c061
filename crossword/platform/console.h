// The console written draws on: an 80 x 25 text screen of cells (a code page
// 437 byte and a PC colour attribute) with a cursor, whole-screen save and
// restore, and a keyboard that reports PC key codes (an extended key is a
// 0 byte followed by its scan code). The cell model is the screen; when the
// program runs on a terminal an ncursesw renderer mirrors it there and reads
// the keys; without a terminal it runs headless (no keys). Tests queue keys.
#pragma once
#include <cstdint>
#include <string>

namespace written::con {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Cell {
    uint8_t ch;
    uint8_t attr;  // background * 16 + foreground, PC text colours
};

// The screen, and what save/restore copies.
struct Screen {
    Cell cells[kRows][kColumns];
    int col;  // cursor, counted from 1
    int row;
    uint8_t attr;
};

// Starts the console: the terminal renderer when `use_terminal` is true and
// standard input and output are a terminal, else headless.
void start(bool use_terminal);
// Puts the terminal back (no effect headless). Safe to call twice.
void stop();
// Shows the screen as it stands until a key is pressed or `seconds` have
// passed (at once headless); keys typed before it was shown do not count.
void linger(int seconds);
// True when a terminal renderer is active.
bool on_terminal();
// Brings the terminal up to date with the model now (no effect headless), so
// that what the screen shows is current before a step that may wait.
void show();

void textcolor(int fore);
void textbackground(int back);
void highvideo();
void normvideo();
void clrscr();
void gotoxy(int col, int row);
void putch(uint8_t ch);
void cputs(const char* text);
// Writes one character with an attribute at a cell, cursor unchanged.
void put_cell(int col, int row, uint8_t ch, uint8_t attr);

// True when a key is waiting.
bool kbhit();
// Reads one key byte, waiting for it. Headless with nothing queued: ESC.
int getch();

void save_screen(Screen& saved);
void restore_screen(const Screen& saved);
const Screen& screen();

// Tests: queue key bytes as if typed; clear the model and the queue.
void queue_keys(const std::string& keys);
void reset_for_tests();
// Tests: called when getch finds no key queued (it may queue more).
void set_dry_hook(void (*hook)());
// 25 lines of characters (UTF-8), 25 lines of attributes (two hex digits
// per cell), then "cursor COL ROW".
std::string dump();
// The characters of one screen row (1-25) as code page 437 bytes.
std::string row_text(int row);

}  // namespace written::con
