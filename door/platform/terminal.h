// The sysop's terminal: an ncursesw session on a given tty that shows the
// local screen model (code page 437 glyphs as Unicode, 16 colours, blink)
// and reads the sysop's keys without waiting. Only this file knows ncurses.
// Without a terminal (TerminalOpen not called or failed) every call is a
// no-op and the door runs headless.
//
// Agreed use by the Linux backend:
//   - start-up picks the sysop's terminal (never the caller's line) and calls
//     TerminalOpen(path); false means headless;
//   - LocalScreenRefresh() calls TerminalRender(platform::Screen());
//   - the backend's poll() waits on TerminalInputFd() besides the line, and
//     reads keys with TerminalReadKey() until it gives -1;
//   - around the sysop's shell: TerminalSuspend() before, TerminalResume() after;
//   - TerminalClose() at the end (also safe when never opened).
#pragma once

#include <string>

namespace platform {

class LocalScreen;

// Opens an ncursesw session on the terminal device ttyPath (for example
// "/dev/tty" or "/dev/pts/3"): raw keys, no echo, keypad decoding. Returns
// false, leaving everything as it was, when ttyPath is not a terminal or its
// terminal type is unknown.
bool TerminalOpen(const std::string& ttyPath);
// The terminal's size ("80 x 24") when it is smaller than the door's 80 x 25
// screen, "" when the screen fits or no session is open. A session opened on
// such a terminal says so on it at once and waits a few seconds for the
// sysop to read it (a key ends the wait).
std::string TerminalSizeShortfall();
// Ends the session and gives the terminal back as it was found.
void TerminalClose();
// True while a session is open.
bool TerminalIsOpen();
// Shows the model: only the cells that changed since the last call are
// drawn, then the cursor; new bells of the model are sounded. The model's
// 80 x 25 cells go to the top-left of the terminal; a smaller terminal shows
// what fits.
void TerminalRender(const LocalScreen& screen);
// The next key without waiting: an ncurses key code (KEY_F(1), KEY_UP,
// KEY_HOME, KEY_PPAGE, KEY_IC, KEY_DC, ...) or a byte (an Alt key comes as
// 27 followed by the letter); -1 when none waits. Resizes are handled here.
int TerminalReadKey();
// The file descriptor the keys arrive on (for poll()), -1 when headless.
int TerminalInputFd();
// Hands the terminal to another program (the sysop's shell) and takes it back,
// redrawing everything.
void TerminalSuspend();
void TerminalResume();

}  // namespace platform
