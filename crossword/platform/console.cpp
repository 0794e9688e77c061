// Cell model, key queue and the ncursesw renderer behind the console calls.
// Only this file knows ncurses. Rendering is lazy: the model is copied to
// the terminal when keys are polled (at most every 30 ms) or awaited, and
// when the run asks for it; only cells that changed since the last copy are
// handed to ncurses.
#include "platform/console.h"

#include <langinfo.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncurses.h>
#undef getch  // the console has its own getch

#include "platform/cp437.h"

namespace written::con {

static Screen model;
static Screen shown;         // what the terminal was last given
static bool shown_valid = false;
static std::deque<uint8_t> keys;
static bool terminal = false;
static bool dirty = false;
static SCREEN* term_screen = nullptr;
static bool many_colours = false;
static bool unicode = false;  // the terminal's locale can show the code page's Unicode forms
static std::chrono::steady_clock::time_point last_poll;
static void (*dry_hook)() = nullptr;

// Clears the cell model to grey on black with the cursor at 1,1.
static void blank_model() {
    for (auto& row : model.cells)
        for (auto& cell : row) cell = Cell{' ', 0x07};
    model.col = model.row = 1;
    model.attr = 0x07;
}

// PC colour number (0-7) to the curses colour.
static short curses_colour(int pc) {
    static constexpr short map[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    return map[pc & 7];
}

void start(bool use_terminal) {
    blank_model();
    keys.clear();
    if (!use_terminal || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
    const char* term = std::getenv("TERM");
    if (!term || !*term || std::strcmp(term, "dumb") == 0) return;
    std::setlocale(LC_ALL, "");
    unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    term_screen = newterm(nullptr, stdout, stdin);
    if (!term_screen) return;
    set_term(term_screen);
    terminal = true;
    shown_valid = false;
    set_escdelay(25);
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    curs_set(0);
    if (has_colors()) {
        start_color();
        many_colours = COLORS >= 16 && COLOR_PAIRS >= 129;
        for (int back = 0; back < 8; ++back)
            for (int fore = 0; fore < 16; ++fore) {
                const short f = static_cast<short>(curses_colour(fore) + (many_colours && fore > 7 ? 8 : 0));
                init_pair(static_cast<short>(1 + back * 16 + fore), f, curses_colour(back));
            }
    }
    dirty = true;
}

// The form of a code page 437 character on a terminal whose locale has no
// Unicode: ASCII as it is, frames and shades as the terminal's line-drawing
// set (double lines become single ones), anything else as "?".
static chtype plain_form(uint8_t ch) {
    if (ch >= 32 && ch < 127) return ch;
    switch (ch) {
        case 176: case 177: case 178: return ACS_CKBOARD;
        case 219: case 220: case 223: case 254: return ACS_BLOCK;
        case 179: case 186: return ACS_VLINE;
        case 196: case 205: return ACS_HLINE;
        case 218: case 201: return ACS_ULCORNER;
        case 191: case 187: return ACS_URCORNER;
        case 192: case 200: return ACS_LLCORNER;
        case 217: case 188: return ACS_LRCORNER;
        case 0: return ' ';
        default: return '?';
    }
}

// Copies the cells of the model that changed onto the terminal.
static void render() {
    if (!terminal || !dirty) return;
    for (int r = 0; r < kRows && r < LINES; ++r) {
        for (int c = 0; c < kColumns && c < COLS; ++c) {
            const Cell cell = model.cells[r][c];
            if (shown_valid && shown.cells[r][c].ch == cell.ch && shown.cells[r][c].attr == cell.attr) continue;
            shown.cells[r][c] = cell;
            wchar_t wc[2] = {static_cast<wchar_t>(cp437::to_unicode(cell.ch)), 0};
            const int fore = cell.attr & 15;
            const int back = (cell.attr >> 4) & 7;  // bright backgrounds show as their dark form
            attr_t a = 0;
            if (fore > 7 && !many_colours) a |= A_BOLD;
            const short pair = has_colors() ? static_cast<short>(1 + back * 16 + fore) : 0;
            if (!unicode) {
                mvaddch(r, c, plain_form(cell.ch) | a | COLOR_PAIR(pair));
                continue;
            }
            cchar_t cc;
            setcchar(&cc, wc, a, pair, nullptr);
            mvadd_wch(r, c, &cc);
        }
    }
    shown_valid = true;
    move(model.row - 1, model.col - 1);
    refresh();
    dirty = false;
}

void show() { render(); }

void linger(int seconds) {
    if (!terminal) return;
    dirty = true;
    render();
    flushinp();
    keys.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        wtimeout(stdscr, static_cast<int>(left.count()));
        const int k = wgetch(stdscr);
        if (k == KEY_RESIZE) {
            clear();
            shown_valid = false;
            dirty = true;
            render();
            continue;
        }
        break;  // a key, or the time is up
    }
    nodelay(stdscr, TRUE);
}

void stop() {
    if (!terminal) return;
    endwin();
    delscreen(term_screen);
    term_screen = nullptr;
    terminal = false;
}

bool on_terminal() { return terminal; }

void textcolor(int fore) { model.attr = static_cast<uint8_t>((model.attr & 0xF0) | (fore & 15)); }
void textbackground(int back) { model.attr = static_cast<uint8_t>((model.attr & 0x0F) | ((back & 15) << 4)); }
void highvideo() { model.attr |= 0x08; }
void normvideo() { model.attr = static_cast<uint8_t>(model.attr & ~0x08); }

void clrscr() {
    for (auto& row : model.cells)
        for (auto& cell : row) cell = Cell{' ', model.attr};
    model.col = model.row = 1;
    dirty = true;
}

void gotoxy(int col, int row) {
    if (col < 1 || col > kColumns || row < 1 || row > kRows) return;
    model.col = col;
    model.row = row;
    dirty = true;
}

void putch(uint8_t ch) {
    if (ch == '\n') {
        model.col = 1;
        if (model.row < kRows) ++model.row;
        return;
    }
    if (ch == '\r') {
        model.col = 1;
        return;
    }
    model.cells[model.row - 1][model.col - 1] = Cell{ch, model.attr};
    if (++model.col > kColumns) {
        model.col = 1;
        if (model.row < kRows) ++model.row;
    }
    dirty = true;
}

void cputs(const char* text) {
    for (; *text; ++text) putch(static_cast<uint8_t>(*text));
}

void put_cell(int col, int row, uint8_t ch, uint8_t attr) {
    if (col < 1 || col > kColumns || row < 1 || row > kRows) return;
    model.cells[row - 1][col - 1] = Cell{ch, attr};
    dirty = true;
}

// Turns one curses key into PC key bytes at the end of the queue.
static void queue_curses_key(int k) {
    struct Extended {
        int key;
        uint8_t scan;
    };
    static constexpr Extended table[] = {
        {KEY_UP, 72},    {KEY_DOWN, 80}, {KEY_LEFT, 75},  {KEY_RIGHT, 77},  {KEY_HOME, 71},
        {KEY_END, 79},   {KEY_PPAGE, 73}, {KEY_NPAGE, 81}, {KEY_IC, 82},     {KEY_DC, 83},
        {KEY_F(1), 59},  {KEY_F(2), 60}, {KEY_F(3), 61},  {KEY_F(4), 62},   {KEY_F(5), 63},
        {KEY_F(6), 64},  {KEY_F(7), 65}, {KEY_F(8), 66},  {KEY_F(9), 67},   {KEY_F(10), 68}};
    if (k == KEY_RESIZE) {
        clear();
        shown_valid = false;
        dirty = true;
        return;
    }
    if (k == KEY_ENTER) k = 13;
    if (k == KEY_BACKSPACE) k = 8;
    if (k >= 0 && k < 256) {
        keys.push_back(static_cast<uint8_t>(k));
        return;
    }
    for (const Extended& e : table) {
        if (e.key == k) {
            keys.push_back(0);
            keys.push_back(e.scan);
            return;
        }
    }
}

bool kbhit() {
    if (!keys.empty()) return true;
    if (!terminal) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_poll < std::chrono::milliseconds(30)) return false;
    last_poll = now;
    render();
    // Everything typed so far, so that a second key typed together with the
    // first is not left for a poll that a short run never makes.
    for (int k = wgetch(stdscr); k != ERR; k = wgetch(stdscr)) queue_curses_key(k);
    return !keys.empty();
}

int getch() {
    if (terminal) {
        render();
        nodelay(stdscr, FALSE);
        while (keys.empty()) {
            const int k = wgetch(stdscr);
            if (k == ERR) break;
            queue_curses_key(k);
            render();
        }
        nodelay(stdscr, TRUE);
    }
    if (keys.empty() && dry_hook) dry_hook();
    if (keys.empty()) return 27;
    const int k = keys.front();
    keys.pop_front();
    return k;
}

void save_screen(Screen& saved) { saved = model; }

void restore_screen(const Screen& saved) {
    model = saved;
    dirty = true;
}

const Screen& screen() { return model; }

void queue_keys(const std::string& more) {
    for (char ch : more) keys.push_back(static_cast<uint8_t>(ch));
}

void reset_for_tests() {
    blank_model();
    keys.clear();
    dry_hook = nullptr;
}

void set_dry_hook(void (*hook)()) { dry_hook = hook; }

std::string dump() {
    std::string out;
    for (const auto& row : model.cells) {
        for (const Cell& cell : row) cp437::append_utf8(cell.ch, out);
        out.push_back('\n');
    }
    static const char hex[] = "0123456789abcdef";
    for (const auto& row : model.cells) {
        for (const Cell& cell : row) {
            out.push_back(hex[cell.attr >> 4]);
            out.push_back(hex[cell.attr & 15]);
        }
        out.push_back('\n');
    }
    out += "cursor " + std::to_string(model.col) + " " + std::to_string(model.row) + "\n";
    return out;
}

std::string row_text(int row) {
    std::string out;
    for (const Cell& cell : model.cells[row - 1]) out.push_back(static_cast<char>(cell.ch));
    return out;
}

}  // namespace written::con
