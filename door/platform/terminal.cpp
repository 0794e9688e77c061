// The ncursesw renderer and key reader. Colours: with 16 colours and enough
// colour pairs the bright foregrounds are the terminal's colours 8-15;
// otherwise they are the normal colours in bold. Glyphs: Unicode when the
// terminal's locale is UTF-8, else line-drawing characters and ASCII.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "platform/local_screen.h"

namespace platform {

namespace {

// PC colour number (0-7) to the curses colour.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class ColourMode { kNone, kEight, kSixteen };

struct Session {
  SCREEN* screen = nullptr;
  FILE* out = nullptr;
  FILE* in = nullptr;
  bool utf8 = false;
  ColourMode colours = ColourMode::kNone;
  Cell shown[LocalScreen::kRows][LocalScreen::kCols];
  bool valid = false;  // shown[] is what the terminal shows
  uint64_t generation = 0;
  uint32_t bells = 0;
  int cursorVisible = -1;
};
Session* session = nullptr;

bool LocaleIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The colour pair and attributes for a PC attribute byte.
void Style(uint8_t attr, short& pair, attr_t& attrs) {
  int fore = attr & 15, back = (attr >> 4) & 7;
  attrs = (attr & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  switch (session->colours) {
    case ColourMode::kSixteen:
      pair = static_cast<short>(1 + fore * 8 + back);
      break;
    case ColourMode::kEight: {
      int idx = (fore & 7) * 8 + back;
      // Pair 0 is the terminal's default, set to white on black: it serves 7 on 0.
      pair = static_cast<short>(idx == 56 ? 0 : idx == 0 ? 56 : idx);
      if (fore & 8) attrs |= A_BOLD;
      break;
    }
    case ColourMode::kNone:
      if (fore & 8) attrs |= A_BOLD;
      if (back != 0) attrs |= A_REVERSE;
      break;
  }
}

// Colour pairs for the attribute bytes, as many as the terminal has.
void SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  if (COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8) {
    session->colours = ColourMode::kSixteen;
    for (int f = 0; f < 16; ++f)
      for (int b = 0; b < 8; ++b)
        init_pair(static_cast<short>(1 + f * 8 + b), static_cast<short>(kPcToCurses[f & 7] + (f & 8)),
                  kPcToCurses[b]);
  } else if (COLOR_PAIRS >= 64) {
    session->colours = ColourMode::kEight;
    for (int f = 0; f < 8; ++f)
      for (int b = 0; b < 8; ++b) {
        int idx = f * 8 + b;
        if (idx == 56) continue;
        init_pair(static_cast<short>(idx == 0 ? 56 : idx), kPcToCurses[f], kPcToCurses[b]);
      }
  }
}

// The line-drawing character (or ASCII) that stands for a glyph on a terminal without Unicode.
chtype NarrowGlyph(uint8_t ch) {
  if (ch >= 32 && ch < 127) return ch;
  switch (ch) {
    case 24: return ACS_UARROW;
    case 25: return ACS_DARROW;
    case 26: return ACS_RARROW;
    case 27: return ACS_LARROW;
    case 176: case 177: case 178: return ACS_CKBOARD;
    case 219: case 220: case 221: case 222: case 223: return ACS_BLOCK;
    case 179: case 186: return ACS_VLINE;
    case 196: case 205: return ACS_HLINE;
    case 218: case 201: case 213: case 214: return ACS_ULCORNER;
    case 191: case 187: case 184: case 183: return ACS_URCORNER;
    case 192: case 200: case 211: case 212: return ACS_LLCORNER;
    case 217: case 188: case 189: case 190: return ACS_LRCORNER;
    case 180: case 181: case 182: case 185: return ACS_RTEE;
    case 195: case 198: case 199: case 204: return ACS_LTEE;
    case 193: case 202: case 207: case 208: return ACS_BTEE;
    case 194: case 203: case 209: case 210: return ACS_TTEE;
    case 197: case 206: case 215: case 216: return ACS_PLUS;
    case 0: case 255: return ' ';
    default: return '?';
  }
}

// Draws one cell at a curses position.
void DrawCell(int row, int col, const Cell& cell) {
  short pair;
  attr_t attrs;
  Style(cell.attr, pair, attrs);
  if (session->utf8) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(row, col, &cc);
  } else {
    mvaddch(row, col, NarrowGlyph(cell.ch) | attrs | COLOR_PAIR(pair));
  }
}

// Says on the terminal itself that the door's screen does not fit, and waits
// a few seconds (a key ends the wait) so that the sysop can read it.
void WarnSmallTerminal() {
  const std::string size = std::to_string(COLS) + " x " + std::to_string(LINES);
  const std::string lines[] = {
      "This terminal is " + size + "; the door's screen is 80 x 25.",
      "What does not fit is cut off: the status line's second row and",
      "the key legend (Home) cannot be seen. Make the window larger.",
      "The door goes on in 3 seconds, or press a key.",
  };
  int row = 0;
  for (const std::string& line : lines) mvaddnstr(row++, 0, line.c_str(), COLS);
  refresh();
  pollfd p{fileno(session->in), POLLIN, 0};
  poll(&p, 1, 3000);
  while (getch() != ERR) {
  }
  erase();
  refresh();
}

}  // namespace

// Starts the session on a terminal device.
bool TerminalOpen(const std::string& ttyPath) {
  if (session) return true;
  int fd = ::open(ttyPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  if (!::isatty(fd)) {
    ::close(fd);
    return false;
  }
  int inFd = ::dup(fd);
  FILE* out = fdopen(fd, "w");
  FILE* in = inFd >= 0 ? fdopen(inFd, "r") : nullptr;
  if (!out || !in) {
    if (out) std::fclose(out); else ::close(fd);
    if (in) std::fclose(in); else if (inFd >= 0) ::close(inFd);
    return false;
  }
  // ncursesw draws Unicode only in a UTF-8 locale: take the user's, or a UTF-8 one.
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "");
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  SCREEN* screen = newterm(nullptr, out, in);
  if (!screen) {
    std::fclose(out);
    std::fclose(in);
    return false;
  }
  session = new Session;
  session->screen = screen;
  session->out = out;
  session->in = in;
  session->utf8 = LocaleIsUtf8();
  set_term(screen);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(50);
  leaveok(stdscr, FALSE);
  SetUpColours();
  erase();
  if (LINES < LocalScreen::kRows || COLS < LocalScreen::kCols) WarnSmallTerminal();
  return true;
}

std::string TerminalSizeShortfall() {
  if (!session || (LINES >= LocalScreen::kRows && COLS >= LocalScreen::kCols)) return "";
  return std::to_string(COLS) + " x " + std::to_string(LINES);
}

// Ends the session.
void TerminalClose() {
  if (!session) return;
  set_term(session->screen);
  endwin();
  delscreen(session->screen);
  std::fclose(session->out);
  std::fclose(session->in);
  delete session;
  session = nullptr;
}

// True while a session is open.
bool TerminalIsOpen() { return session != nullptr; }

// Shows the model's changes.
void TerminalRender(const LocalScreen& screen) {
  if (!session) return;
  if (session->valid && screen.Generation() == session->generation && screen.BellCount() == session->bells) return;
  set_term(session->screen);
  int height, width;
  getmaxyx(stdscr, height, width);
  for (int r = 0; r < LocalScreen::kRows && r < height; ++r) {
    const Cell* cells = screen.Row(r + 1);
    for (int c = 0; c < LocalScreen::kCols && c < width; ++c) {
      const Cell& cell = cells[c];
      if (session->valid && cell == session->shown[r][c]) continue;
      DrawCell(r, c, cell);
      session->shown[r][c] = cell;
    }
  }
  session->valid = true;
  int visible = screen.CursorShown() ? 1 : 0;
  if (visible != session->cursorVisible) {
    curs_set(visible);
    session->cursorVisible = visible;
  }
  int row = screen.CursorRow() - 1, col = screen.CursorCol() - 1;
  if (row < height && col < width) move(row, col);
  if (screen.BellCount() != session->bells) {
    beep();
    session->bells = screen.BellCount();
  }
  session->generation = screen.Generation();
  wnoutrefresh(stdscr);
  doupdate();
}

// The next key, or -1.
int TerminalReadKey() {
  if (!session) return -1;
  set_term(session->screen);
  for (;;) {
    int key = wgetch(stdscr);
    if (key == ERR) return -1;
    if (key == KEY_RESIZE) {
      // Everything is drawn again at the next render.
      session->valid = false;
      clearok(curscr, TRUE);
      continue;
    }
    return key;
  }
}

// The keys' file descriptor, -1 when headless.
int TerminalInputFd() { return session ? fileno(session->in) : -1; }

// Gives the terminal to another program.
void TerminalSuspend() {
  if (!session) return;
  set_term(session->screen);
  def_prog_mode();
  endwin();
  std::fflush(session->out);
}

// Takes the terminal back and draws everything.
void TerminalResume() {
  if (!session) return;
  set_term(session->screen);
  reset_prog_mode();
  clearok(curscr, TRUE);
  session->cursorVisible = -1;
  wrefresh(stdscr);
}

}  // namespace platform
