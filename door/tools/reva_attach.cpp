// reva-attach: the sysop's console for a door that runs without a terminal.
// Connects to a running door's monitor socket (platform/monitor.h), shows the
// node's 80 x 25 local screen live in this terminal (CP437 drawn as Unicode,
// the 16 PC colours, blink) and sends the sysop's keys as the PC key codes the
// door's local keyboard gives. Ctrl-] detaches and leaves the door running.
// This file owns the viewer's terminal (ncursesw, drawn with the door's own
// CP437 glyphs, platform/cp437.h) and the terminal-key to PC-key translation;
// the door's side is platform/monitor.cpp.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/local_keys.h"
#include "platform/monitor.h"
#include "reva_version.h"

namespace {

constexpr int kDetachKey = 0x1D;  // Ctrl-]: the door has no use for it
// AwaitHello spends this in steps of 100 ms, so it gives up after at most 50 waits.
constexpr int kHelloWaitMs = 5000;

// Holds the number of the last signal, 0 for none. It is never set back, because AwaitHello and
// Session both end once they see it.
volatile sig_atomic_t gSignal = 0;
int gSignalPipe[2] = {-1, -1};  // wakes the poll() that a signal might otherwise miss
// Set only between newterm() in Session and EndCurses(), so it also tells whether the terminal has
// to be given back.
SCREEN* gScreen = nullptr;

// Runs inside a signal, so it does no more than set the flag and write one byte. Session polls the
// other end of the pipe and then reads gSignal; the byte itself is never read.
void OnSignal(int sig) {
  gSignal = sig;
  // write() may change errno, and the interrupted code could be just about to test it after a call
  // of its own.
  int saved = errno;
  (void)!write(gSignalPipe[1], "s", 1);
  errno = saved;
}

// Session returns from many places without restoring the terminal, so main calls this on both the
// normal and the exception path. It does nothing when newterm() failed or when it has run already.
void EndCurses() {
  if (gScreen) {
    endwin();
    delscreen(gScreen);
    gScreen = nullptr;
  }
}

void Usage(FILE* out) {
  std::fprintf(out,
               "Usage: reva-attach [--dir DIR] [NODE]\n"
               "       reva-attach --list [--dir DIR] [NODE]\n"
               "\n"
               "Shows the local screen of the reva door running on node NODE, status rows\n"
               "included, and sends your keys to it as the sysop's keyboard: F1-F10, the\n"
               "arrows, Home, PgUp, PgDn, Ins, Del, Alt-X, Alt-N, ESC and ordinary typing.\n"
               "F5 (the shell) is not available from here.\n"
               "\n"
               "Press Ctrl-] to detach; the door keeps running.\n"
               "\n"
               "Without NODE, or when two doors run on that node (two BBSes, or a BBS and a\n"
               "telnet port), it lists the running doors (node, caller, door folder) and\n"
               "lets you pick one; a single running door is attached to at once.\n"
               "\n"
               "The door offers its screen only while it runs without a terminal of its own,\n"
               "and only to the user it runs as. Its socket is DIR/nodeNODE-TAG.sock, TAG\n"
               "telling the door's folders apart; without --dir, reva-attach looks in\n"
               "$REVA_MONITOR_DIR, $XDG_RUNTIME_DIR/reva, /run/user/UID/reva and\n"
               "/tmp/reva-UID, in that order.\n"
               "\n"
               "  --list      list the running doors and end\n"
               "  --dir DIR   the folder holding the door's socket\n"
               "  --help      show this help\n"
               "  --version   show the version\n");
}

// The PC key for a terminal key as ncurses gives it ("" when it has none):
// the door's own key table, and code page 437 for a typed character.
std::string PcKey(int ch, bool isKeyCode) {
  // Key codes and characters overlap as plain numbers, so the flag has to be tested first:
  // KEY_DOWN is 258, which as a character would be U+0102.
  if (isKeyCode) return platform::PcKeyOfKeyCode(ch);
  if (ch == '\n' || ch == '\r') return "\r";
  // Terminals send either 127 or 8 for Backspace; the door gets 8 for both.
  if (ch == 127 || ch == 8) return "\b";
  // ASCII goes through unchanged, control characters such as Ctrl-A (1) included; 0 is left out.
  if (ch > 0 && ch < 0x80) return std::string(1, static_cast<char>(ch));
  // The table leads only from byte to Unicode, so the byte is searched for. A typed é (U+00E9) is
  // found at 0x82; the euro sign is in no place of the page and ends as "", which SendKey drops.
  for (int b = 0x80; b < 256; ++b)
    if (platform::Cp437ToUnicode(static_cast<uint8_t>(b)) == static_cast<char32_t>(ch))
      return std::string(1, static_cast<char>(b));
  return "";
}

// Alt + the key after ESC ("" when that key has no Alt form).
std::string AltKey(int ch) { return platform::PcAltKeyOf(ch); }

// The colour pair and extra attributes for a PC attribute byte.
class Palette {
 public:
  // Needs the screen that newterm() made. If it returns early both flags stay false and For() uses
  // its monochrome rules.
  void Init() {
    if (!has_colors()) return;
    start_color();
    // Indexed by PC colour. The PC counts blue as 1 and red as 4, curses the other way round, so
    // the numbers cannot be passed straight on.
    static constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    // 16 foregrounds by 8 backgrounds take pairs 1 to 128, and pair 0 belongs to curses, hence
    // more than 128. The plain 8 by 8 set needs more than 64 in the same way.
    bright_ = COLORS >= 16 && COLOR_PAIRS > 128;
    colours_ = COLOR_PAIRS > 64;
    if (!colours_) return;
    // For() works out pair numbers with this same formula, so the two must change together. Light
    // red (12) on blue (1) is pair 1 + 96 + 1 = 98, with curses red (1) + 8 = 9 as its foreground.
    for (int fg = 0; fg < (bright_ ? 16 : 8); ++fg)
      for (int bg = 0; bg < 8; ++bg)
        init_pair(static_cast<short>(1 + fg * 8 + bg), static_cast<short>(kPcToCurses[fg & 7] + (fg & 8)),
                  kPcToCurses[bg]);
  }
  // Splits the attribute into blink (bit 7), background (bits 4-6) and foreground (bits 0-3). 0x9E
  // is blinking 14 on 1: pair 114 with 16 colours, or bold and pair 1 + 6 * 8 + 1 = 50 with 8.
  void For(uint8_t attr, short& pair, attr_t& extra) const {
    int fg = attr & 15, bg = (attr >> 4) & 7;
    extra = (attr & 0x80) ? A_BLINK : A_NORMAL;
    // Without colours, a background other than black becomes reverse video and a bright foreground
    // becomes bold; the hues are lost.
    if (!colours_) {
      pair = 0;
      if (bg != 0) extra |= A_REVERSE;
      if (fg & 8) extra |= A_BOLD;
      return;
    }
    // With 8 colours there are no pairs for foregrounds 8 to 15, so bold stands for the brightness
    // and the pair is that of the dark colour.
    if (!bright_ && (fg & 8)) {
      extra |= A_BOLD;
      fg &= 7;
    }
    pair = static_cast<short>(1 + fg * 8 + bg);
  }

 private:
  // bright_ is true only when colours_ is too, since more than 128 pairs is also more than 64.
  bool colours_ = false, bright_ = false;
};

// Draws a frame and, when there is room, one line of help under it.
void Draw(const platform::MonitorFrame& f, const Palette& palette, int node) {
  using platform::LocalScreen;
  // A smaller window shows the top left part of the door's screen; the rest is cut off, not
  // scrolled.
  for (int r = 0; r < LocalScreen::kRows && r < LINES; ++r) {
    for (int c = 0; c < LocalScreen::kCols && c < COLS; ++c) {
      const platform::Cell& cell = f.cells[r][c];
      wchar_t text[2] = {static_cast<wchar_t>(platform::Cp437ToUnicode(cell.ch)), 0};
      short pair;
      attr_t extra;
      palette.For(cell.attr, pair, extra);
      cchar_t cc;
      setcchar(&cc, text, extra, pair, nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
  // The help goes on the row after the last door row, which exists only when the window is taller
  // than the door's screen.
  if (LINES > LocalScreen::kRows) {
    move(LocalScreen::kRows, 0);
    clrtoeol();
    std::string help = "reva-attach: node " + std::to_string(node) +
                       "   Ctrl-] detaches (the door keeps running)   F5 is not available here";
    if (COLS < LocalScreen::kCols || LINES < LocalScreen::kRows) help += "   (the window is smaller than 80x25)";
    attron(A_DIM);
    // Limiting the text to COLS keeps it from running past the window's edge.
    mvaddnstr(LocalScreen::kRows, 0, help.c_str(), COLS);
    attroff(A_DIM);
  }
  // The frame counts the cursor from 1 and curses counts from 0. This has to come after the cells
  // and the help, since drawing them moves the cursor, and refresh() leaves it where the last move
  // put it.
  if (f.cursorShown && f.cursorRow >= 1 && f.cursorRow <= LINES && f.cursorCol >= 1 && f.cursorCol <= COLS) {
    curs_set(1);
    move(f.cursorRow - 1, f.cursorCol - 1);
  } else {
    curs_set(0);
  }
  refresh();
}

// Sends one key message; false when the door is gone.
bool SendKey(int fd, const std::string& key) {
  // PcKey returns "" for a key the door does not know; counting that as sent lets Session pass its
  // result on untested.
  if (key.empty()) return true;
  std::string msg = platform::MonitorEncode('K', key);
  size_t sent = 0;
  // send() may take only part of the message. The rest has to follow, or the door would read the
  // next key as the tail of this one.
  while (sent < msg.size()) {
    // With MSG_NOSIGNAL a closed connection gives an error here instead of a SIGPIPE.
    ssize_t n = send(fd, msg.data() + sent, msg.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads what the socket has; false at its end.
bool ReadSocket(int fd, platform::MonitorDecoder& decoder) {
  char buf[8192];
  for (;;) {
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      decoder.Feed(buf, static_cast<size_t>(n));
      // A read that does not fill the buffer is taken as the end of what is waiting, which saves
      // one more call. Anything that comes later wakes the caller's poll() again.
      if (static_cast<size_t>(n) < sizeof buf) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // Reached on an orderly close (0) or a real error. Bytes fed before that stay in the decoder,
    // so the callers still look there for a last message.
    return false;
  }
}

// Waits for the door's first message: the hello, or a refusal.
bool AwaitHello(int fd, int node, platform::MonitorDecoder& decoder) {
  platform::MonitorMessage m;
  // The decoder is asked before each wait, as one read can bring several messages. Only the first
  // is taken here; the others stay in the decoder for Session.
  for (int waited = 0; !decoder.Next(m);) {
    if (decoder.Broken()) break;
    if (waited >= kHelloWaitMs || gSignal) {
      std::fprintf(stderr, "reva-attach: the door on node %d does not answer\n", node);
      return false;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) < 0 && errno != EINTR) break;
    // Counted in full even when poll() returns early, so a door that sends its message in small
    // pieces cannot stretch the wait.
    waited += 100;
    // Bytes left in the decoder keep the loop going after a close, so that a refusal sent just
    // before the door hung up is still shown.
    if (p.revents && !ReadSocket(fd, decoder) && decoder.Buffered() == 0) {
      std::fprintf(stderr, "reva-attach: the door on node %d closed the connection\n", node);
      return false;
    }
  }
  if (m.type == 'R') {
    std::fprintf(stderr, "reva-attach: %s\n", m.payload.c_str());
    return false;
  }
  platform::MonitorHello hello;
  if (m.type != 'H' || !platform::MonitorParseHello(m.payload, hello)) {
    std::fprintf(stderr, "reva-attach: node %d did not answer as a reva door does\n", node);
    return false;
  }
  // The versions must be equal; neither an older nor a newer door is accepted.
  if (hello.version != platform::kMonitorProtocolVersion) {
    std::fprintf(stderr, "reva-attach: the door on node %d speaks monitor protocol %d, this program %d\n", node,
                 hello.version, platform::kMonitorProtocolVersion);
    return false;
  }
  return true;
}

// Shows the door until the sysop detaches or the door ends; the text to print afterwards.
std::string Session(int fd, int node, platform::MonitorDecoder& decoder) {
  // Must come before newterm(), or curses would not know the terminal's character set and could
  // not draw the CP437 glyphs.
  setlocale(LC_ALL, "");
  // Unlike initscr(), newterm() returns null on a bad TERM instead of ending the program.
  gScreen = newterm(nullptr, stdout, stdin);
  if (!gScreen) return "reva-attach: cannot use this terminal (is TERM right?)";
  // In raw mode Ctrl-C, Ctrl-Z and the like arrive as characters and go to the door instead of
  // stopping this program.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Makes get_wch() return ERR when no key is waiting; the key loop below depends on that to get
  // back to poll().
  nodelay(stdscr, TRUE);
  // After an ESC curses waits this many milliseconds for the rest of a key sequence. Its default
  // of a second would make a lone ESC feel slow.
  set_escdelay(50);
  Palette palette;
  palette.Init();
  erase();

  // Kept from turn to turn so that a resize can redraw the last picture without asking the door
  // for it.
  platform::MonitorFrame frame;
  bool haveFrame = false;
  for (;;) {
    if (gSignal) return "reva-attach: stopped by a signal; the door keeps running";
    // Everything the door sent, then draw only the newest frame.
    platform::MonitorMessage m;
    bool redraw = false;
    while (decoder.Next(m)) {
      if (m.type == 'F' && platform::MonitorParseFrame(m.payload, frame)) {
        haveFrame = redraw = true;
      } else if (m.type == 'B' || m.type == 'R') {
        return "reva-attach: " + m.payload;
      }
    }
    // Tested after the loop, so whole messages that came before the damage are still handled.
    if (decoder.Broken()) return "reva-attach: the door on node " + std::to_string(node) + " sent garbage; detached";
    if (redraw) Draw(frame, palette, node);

    // There is no timeout: the program sleeps until the door, the keyboard or a signal has
    // something.
    pollfd fds[3] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {gSignalPipe[0], POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return std::string("reva-attach: ") + std::strerror(errno);
    }
    // When the connection ends, the messages already received are searched for the door's parting
    // words, which say more than "was lost".
    if (fds[0].revents && !ReadSocket(fd, decoder)) {
      while (decoder.Next(m))
        if (m.type == 'B' || m.type == 'R') return "reva-attach: " + m.payload;
      return "reva-attach: the connection to node " + std::to_string(node) + " was lost";
    }
    // A terminal that has hung up stays ready for ever, so without this the loop would spin.
    if (fds[1].revents & (POLLHUP | POLLERR)) return "reva-attach: the terminal went away";
    wint_t ch;
    int kind;
    while ((kind = get_wch(&ch)) != ERR) {
      bool code = kind == KEY_CODE_YES;
      if (code && ch == KEY_RESIZE) {
        // Clears what the old window size left behind; Draw writes only the door's cells and the
        // help row.
        erase();
        if (haveFrame) Draw(frame, palette, node);
        continue;
      }
      if (!code && static_cast<int>(ch) == kDetachKey)
        return "reva-attach: detached from node " + std::to_string(node) + "; the door keeps running";
      if (code && ch == KEY_F(5)) {
        beep();  // the shell would run on the BBS's side, out of sight
        continue;
      }
      std::string key;
      // Terminals send Alt-X as ESC followed by x, so the next key is fetched at once. If the pair
      // has an Alt form only that is sent; otherwise ESC goes first and the second key after it.
      // With nothing behind it, it is the ESC key itself.
      if (!code && ch == 27) {
        wint_t next;
        int nextKind = get_wch(&next);
        // key is assigned inside the test: when an Alt form exists none of the three branches
        // runs, and key goes to the SendKey below as it is.
        if (nextKind == OK && (key = AltKey(static_cast<int>(next))).empty()) {
          if (!SendKey(fd, "\x1b")) return "reva-attach: the connection to node " + std::to_string(node) + " was lost";
          key = PcKey(static_cast<int>(next), false);
        } else if (nextKind == KEY_CODE_YES) {
          if (!SendKey(fd, "\x1b")) return "reva-attach: the connection to node " + std::to_string(node) + " was lost";
          key = PcKey(static_cast<int>(next), true);
        } else if (nextKind == ERR) {
          key = "\x1b";
        }
      } else {
        key = PcKey(static_cast<int>(ch), code);
      }
      if (!SendKey(fd, key)) return "reva-attach: the connection to node " + std::to_string(node) + " was lost";
    }
  }
}

// One line of the list of running doors.
std::string ListLine(const platform::MonitorListing& d) {
  std::string caller = d.info.caller.empty() ? "(no caller named)" : d.info.caller;
  std::string where = d.info.doorFolder.empty() ? d.dir : d.info.doorFolder;
  char node[16];
  std::snprintf(node, sizeof node, "node %-5d", d.info.node);
  std::string line = std::string(node) + "  " + caller;
  // Pads to 40 so the folders line up: "node 3", filled to 10 characters, two spaces and a caller
  // of 4 letters make 16, and 24 blanks follow. A longer caller is not cut, it only shifts its
  // folder.
  if (line.size() < 40) line.resize(40, ' ');
  line += "  " + where;
  if (!d.info.dropFolder.empty()) line += "  (drop file in " + d.info.dropFolder + ")";
  return line;
}

// Lets the sysop pick one of several doors; -1 when none was picked.
int Pick(const std::vector<platform::MonitorListing>& doors) {
  std::printf("Doors running now:\n");
  for (size_t i = 0; i < doors.size(); ++i) std::printf("  %zu) %s\n", i + 1, ListLine(doors[i]).c_str());
  for (;;) {
    std::printf("Attach to which (1-%zu, ENTER for none)? ", doors.size());
    std::fflush(stdout);
    char answer[64];
    if (!std::fgets(answer, sizeof answer, stdin)) return -1;
    std::string a = answer;
    while (!a.empty() && (a.back() == '\n' || a.back() == '\r' || a.back() == ' ')) a.pop_back();
    if (a.empty()) return -1;
    // At most five digits, so stoul() can neither fail nor overflow. Other answers, 0 and numbers
    // past the list ask again; 2 returns index 1.
    if (a.find_first_not_of("0123456789") == std::string::npos && a.size() < 6) {
      size_t n = std::stoul(a);
      if (n >= 1 && n <= doors.size()) return static_cast<int>(n - 1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, nodeText;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    } else if (a == "--version") {
      std::puts("reva-attach " REVA_VERSION);
      return 0;
    } else if (a == "--list" || a == "-l") {
      list = true;
    } else if (a == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (a.rfind("--dir=", 0) == 0) {
      dir = a.substr(6);
    } else if (!a.empty() && a[0] == '-') {
      // A final --dir without a folder after it ends up here too.
      std::fprintf(stderr, "reva-attach: unknown option %s\n\n", a.c_str());
      Usage(stderr);
      return 2;
    } else if (nodeText.empty()) {
      nodeText = a;
    } else {
      std::fprintf(stderr, "reva-attach: one node at a time (got %s and %s)\n\n", nodeText.c_str(), a.c_str());
      Usage(stderr);
      return 2;
    }
  }
  // The tests run from left to right, so stoi() sees only one to five digits: 65535 passes, 70000
  // is refused.
  if (!nodeText.empty() && (nodeText.find_first_not_of("0123456789") != std::string::npos || nodeText.size() > 5 ||
                            std::stoi(nodeText) > 65535)) {
    std::fprintf(stderr, "reva-attach: %s is not a node number\n\n", nodeText.c_str());
    Usage(stderr);
    return 2;
  }
  // -1 stands for any node and lets every listed door through the filter below.
  int node = nodeText.empty() ? -1 : std::stoi(nodeText);

  const std::vector<std::string> dirs = dir.empty() ? platform::MonitorDirCandidates() : std::vector<std::string>{dir};
  std::string where;
  for (const std::string& d : dirs) where += "\n  " + d;
  std::vector<platform::MonitorListing> doors;
  for (const platform::MonitorListing& d : platform::MonitorListDoors(dirs))
    if (node < 0 || d.info.node == node) doors.push_back(d);

  if (list) {
    if (doors.empty()) {
      std::printf("No door is running (looked in:%s)\n", where.c_str());
      return 0;
    }
    for (const platform::MonitorListing& d : doors) std::printf("%s\n", ListLine(d).c_str());
    return 0;
  }

  // Stays empty unless a listed door is chosen, so MonitorConnect then has only folder and node to
  // go by.
  std::string tag;
  if (doors.empty() && node < 0) {
    std::fprintf(stderr, "reva-attach: no door is running (looked in:%s)\n", where.c_str());
    return 1;
  }
  if (doors.empty()) {
    // Nothing live to list: the folder that has the node's socket says why
    // (a door that ended, another user's door, ...).
    if (dir.empty()) {
      for (const std::string& d : dirs) {
        struct stat st{};
        // lstat() asks only whether the entry is there, without following a link. The first folder
        // in search order wins, and MonitorConnect then gives the reason.
        if (lstat(platform::MonitorSocketPath(d, node).c_str(), &st) == 0) {
          dir = d;
          break;
        }
      }
    }
    if (dir.empty()) {
      std::fprintf(stderr, "reva-attach: no door is running on node %d (no node%d socket in:%s)\n", node, node,
                   where.c_str());
      return 1;
    }
  } else {
    size_t chosen = 0;
    if (doors.size() > 1) {
      // Two BBSes (or a BBS and a telnet port) may both have this node: the sysop says which.
      if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "reva-attach: %zu doors are running%s; this needs a terminal to choose one\n",
                     doors.size(), node < 0 ? "" : (" on node " + std::to_string(node)).c_str());
        return 1;
      }
      int picked = Pick(doors);
      if (picked < 0) return 0;
      chosen = static_cast<size_t>(picked);
    }
    // Folder, node and tag are taken from the same listing, as together they name one socket; node
    // may still be -1 until here.
    dir = doors[chosen].dir;
    node = doors[chosen].info.node;
    tag = doors[chosen].tag;
  }

  // The pipe must exist before the handlers that write to it. It does not block, so a full pipe
  // cannot hang OnSignal.
  if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "reva-attach: %s\n", std::strerror(errno));
    return 1;
  }
  struct sigaction sa{};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(sig, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "reva-attach: this needs a terminal to show the door's screen in\n");
    return 1;
  }
  std::string error;
  int fd = platform::MonitorConnect(dir, node, error, tag);
  if (fd < 0) {
    std::fprintf(stderr, "reva-attach: %s\n", error.c_str());
    return 1;
  }
  platform::MonitorDecoder decoder;
  if (!AwaitHello(fd, node, decoder)) {
    close(fd);
    return 1;
  }
  std::string farewell;
  // An exception that left main could end the program with the terminal still in raw mode, so
  // everything is caught and the screen restored first.
  try {
    farewell = Session(fd, node, decoder);
  } catch (...) {
    EndCurses();
    close(fd);
    std::fprintf(stderr, "reva-attach: unexpected failure; the door keeps running\n");
    return 1;
  }
  EndCurses();
  close(fd);
  std::fprintf(stderr, "%s\n", farewell.c_str());
  // Detaching and the door's own end are the normal ways out.
  bool normal = farewell.find("detached from") != std::string::npos || farewell.find("has ended") != std::string::npos;
  // The status hangs on the wording of the farewell. "sent garbage; detached" lacks "detached
  // from" and so gives 1; rewording Session's texts can change the exit status.
  return normal ? 0 : 1;
}
