// The renderer on real terminals: on a pseudo-terminal it draws only what
// changed and reads keys; under tmux the menu box and the status line appear
// with the right glyphs and colours (skipped when tmux is not installed).
#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "display/boxit.h"
#include "display/display.h"
#include "display/status_line.h"
#include "tests/display/display_fixture.h"
#include "platform/cp437.h"

namespace {

// The picture both the tmux demo and its check draw: the menu box with its
// shadow, a row of special glyphs, some blinking text and the status rows.
void DrawDemoScreen() {
  FreshDoorSession({.hour = 10, .minute = 11, .second = 12, .minutes = 999});
  Caller.LocalOnly = 1;
  Caller.NodeNumber = 1;
  Caller.BaudText = "LOCAL";
  Caller.UserName = "SysOp";
  Caller.ProgramTitle = " REVA ";
  Caller.ProgramVersion = " 1.00";
  Caller.LogonTime = "10:02";
  Caller.LogonMinute = 602;
  Caller.DoorStartMinute = 605;
  Caller.LastDateOn = "12-21-92";
  Caller.SecurityLevel = 10;
  Caller.TimesOn = 1234;
  ClearScreen(0);
  DISPLAY("Choose your ^partner^", 14, 0, 0, 0, 3, 0, 0, 1, 0, 1);
  BOXIT(5, 30, 15, 52, 2, 15, 3, 15, 3, 32, 0, "Menu", 0, 7);
  const char* entries[] = {"}B}etty", "}R}eva", "}Q}uit"};
  for (int i = 0; i < 3; ++i) DISPLAY(entries[i], 0, 3, 0, 0, 7 + 2 * i, 37, 0, 0, 0, 1);
  DISPLAY("\x18\x19\x1a  \x01\x03 \xb0\xb1\xb2\xdb \xc4\xb3\xda\xbf \x7f", 10, 0, 0, 0, 19, 5, 0, 0, 0, 0);
  platform::Screen().PutCell(19, 8, 27, 0x0A);  // the left arrow is ESC: only a cell write shows it
  DISPLAY("%}blinking}", 9, 4, 0, 0, 20, 5, 0, 0, 0, 1);
  DrawStatusLine();
}

// In the tmux pane the test program plays the door: draw, show, wait for a key.
class TerminalDemo : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!std::getenv("REVA_TERMINAL_DEMO")) return;
    DrawDemoScreen();
    if (!platform::TerminalOpen("/dev/tty")) _exit(3);
    platform::TerminalRender(platform::Screen());
    pollfd p{platform::TerminalInputFd(), POLLIN, 0};
    for (int i = 0; i < 600; ++i) {
      poll(&p, 1, 100);
      if (platform::TerminalReadKey() == 'q') break;
    }
    platform::TerminalClose();
    _exit(0);
  }
};
const auto* const kDemo = ::testing::AddGlobalTestEnvironment(new TerminalDemo);

// A pseudo-terminal whose output a thread collects.
class Pty {
 public:
  explicit Pty(int rows = 25) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &ws);
    path_ = ptsname(master_);
    reader_ = std::thread([this] {
      char buf[4096];
      pollfd p{master_, POLLIN, 0};
      while (!stop_) {
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(mu_);
        out_.append(buf, static_cast<size_t>(n));
      }
    });
  }
  ~Pty() {
    stop_ = true;
    reader_.join();
    close(master_);
  }
  const std::string& path() const { return path_; }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // What the terminal was sent since the last call, once it has been quiet for a moment.
  std::string Take() {
    std::string last = "\x01";
    for (int i = 0; i < 200; ++i) {
      usleep(20000);
      std::lock_guard<std::mutex> lock(mu_);
      if (out_ == last) break;
      last = out_;
    }
    std::lock_guard<std::mutex> lock(mu_);
    std::string s;
    s.swap(out_);
    return s;
  }

 private:
  int master_ = -1;
  std::string path_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::string out_;
};

TEST(Terminal, StaysHeadlessWithoutATerminal) {
  EXPECT_FALSE(platform::TerminalOpen("/nonexistent/tty"));
  EXPECT_FALSE(platform::TerminalOpen("/dev/null"));
  EXPECT_FALSE(platform::TerminalIsOpen());
  EXPECT_EQ(platform::TerminalReadKey(), -1);
  EXPECT_EQ(platform::TerminalInputFd(), -1);
  platform::TerminalRender(platform::Screen());  // harmless
  platform::TerminalSuspend();
  platform::TerminalResume();
  platform::TerminalClose();
}

TEST(Terminal, ASmallerTerminalIsToldWhatItCannotShow) {
  setenv("TERM", "xterm-256color", 1);
  for (int rows : {24, 25}) {
    Pty pty(rows);
    pty.Type("x");  // the sysop's key that ends the pause at once
    ASSERT_TRUE(platform::TerminalOpen(pty.path()));
    EXPECT_EQ(platform::TerminalSizeShortfall(), rows == 24 ? "80 x 24" : "");
    const std::string shown = pty.Take();
    EXPECT_EQ(shown.find("This terminal is 80 x 24; the door's screen is 80 x 25.") != std::string::npos, rows == 24)
        << rows << " rows";
    if (rows == 24) {
      EXPECT_EQ(platform::TerminalReadKey(), -1);  // the key was the pause's
    }
    platform::TerminalClose();
  }
}

TEST(Terminal, DrawsOnlyWhatChangedAndReadsKeys) {
  setenv("TERM", "xterm-256color", 1);
  Pty pty;
  platform::LocalScreen s;
  s.Reset();
  s.PutText(5, 30, "\xc9\xcd\xbb", 0x3F);
  ASSERT_TRUE(platform::TerminalOpen(pty.path()));
  platform::TerminalRender(s);
  std::string first = pty.Take();
  EXPECT_NE(first.find("\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"), std::string::npos);  // the double frame in UTF-8

  platform::TerminalRender(s);
  EXPECT_EQ(pty.Take(), "");  // nothing changed, nothing sent
  s.PutCell(10, 10, 26, 0x0E);
  platform::TerminalRender(s);
  std::string second = pty.Take();
  EXPECT_NE(second.find("\xe2\x86\x92"), std::string::npos);  // the right arrow
  EXPECT_LT(second.size(), 60u);

  pty.Type("a");
  pollfd p{platform::TerminalInputFd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  EXPECT_EQ(platform::TerminalReadKey(), 'a');
  pty.Type("\x1bOP");  // F1 as xterm sends it
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  int key = -1;
  for (int i = 0; i < 100 && key == -1; ++i) {
    key = platform::TerminalReadKey();
    if (key == -1) usleep(10000);
  }
  EXPECT_EQ(key, KEY_F(1));
  EXPECT_EQ(platform::TerminalReadKey(), -1);

  platform::TerminalSuspend();
  pty.Take();
  platform::TerminalResume();
  EXPECT_NE(pty.Take().find("\xe2\x95\x94"), std::string::npos);  // everything drawn again
  platform::TerminalClose();
  EXPECT_FALSE(platform::TerminalIsOpen());
}

// One cell of a tmux capture: its code point and the PC attribute of its colours.
struct Seen {
  char32_t ch = ' ';
  uint8_t attr = 7;
};

// Reads tmux's "capture-pane -p -e -N" output into 25 rows of 80 cells.
std::vector<std::vector<Seen>> ParseCapture(const std::string& text) {
  static const int ansiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::vector<std::vector<Seen>> rows;
  int fore = 7, back = 0;
  bool bold = false, blink = false, bright = false;
  std::vector<Seen> row;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
      ++i;
      continue;
    }
    if (c == 27 && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = text.find_first_of("m", i);
      std::string params = text.substr(i + 2, end - i - 2);
      std::vector<int> v;
      for (size_t p = 0; p <= params.size();) {
        size_t q = params.find(';', p);
        if (q == std::string::npos) q = params.size();
        v.push_back(q > p ? std::atoi(params.substr(p, q - p).c_str()) : 0);
        p = q + 1;
      }
      for (size_t k = 0; k < v.size(); ++k) {
        int x = v[k];
        if (x == 0) { fore = 7; back = 0; bold = blink = bright = false; }
        else if (x == 1) bold = true;
        else if (x == 5) blink = true;
        else if (x == 22) bold = false;
        else if (x == 25) blink = false;
        else if (x >= 30 && x <= 37) { fore = ansiToPc[x - 30]; bright = false; }
        else if (x == 39) { fore = 7; bright = false; }
        else if (x >= 40 && x <= 47) back = ansiToPc[x - 40];
        else if (x == 49) back = 0;
        else if (x >= 90 && x <= 97) { fore = ansiToPc[x - 90]; bright = true; }
        else if (x == 38 && k + 2 < v.size() && v[k + 1] == 5) {
          int n = v[k + 2];
          fore = ansiToPc[n & 7];
          bright = n >= 8;
          k += 2;
        } else if (x == 48 && k + 2 < v.size() && v[k + 1] == 5) {
          back = ansiToPc[v[k + 2] & 7];
          k += 2;
        }
      }
      i = end + 1;
      continue;
    }
    char32_t u = c;
    int len = 1;
    if (c >= 0xF0) { u = c & 7; len = 4; }
    else if (c >= 0xE0) { u = c & 15; len = 3; }
    else if (c >= 0xC0) { u = c & 31; len = 2; }
    for (int k = 1; k < len && i + k < text.size(); ++k) u = (u << 6) | (text[i + k] & 0x3F);
    i += len;
    int f = fore + ((bold || bright) ? 8 : 0);
    row.push_back({u, static_cast<uint8_t>((f & 15) | (back << 4) | (blink ? 0x80 : 0))});
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class TmuxPane : public ::testing::TestWithParam<const char*> {};

TEST_P(TmuxPane, ShowsTheMenuBoxAndTheStatusLine) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  const std::string tmux = "tmux -L reva-display-test-" + std::to_string(getpid()) + " -f /dev/null ";
  std::string start = tmux + "new-session -d -s demo -x 80 -y 25 'env REVA_TERMINAL_DEMO=1 LANG=C.UTF-8 TERM=" +
                      GetParam() + " " + exe + "'";
  ASSERT_EQ(std::system(start.c_str()), 0);
  std::string capture;
  for (int i = 0; i < 200; ++i) {  // until the demo has drawn its status rows
    capture = Output(tmux + "capture-pane -p -e -N -t demo 2>/dev/null");
    if (capture.find("HOME=Help") != std::string::npos) break;
    usleep(50000);
  }
  std::system((tmux + "send-keys -t demo q 2>/dev/null; " + tmux + "kill-server 2>/dev/null").c_str());

  DrawDemoScreen();
  const platform::LocalScreen& s = platform::Screen();
  auto rows = ParseCapture(capture);
  ASSERT_GE(rows.size(), 25u) << capture;
  for (int r = 1; r <= 25; ++r) {
    ASSERT_GE(rows[r - 1].size(), 80u) << "row " << r << ":\n" << capture;
    for (int c = 1; c <= 80; ++c) {
      platform::Cell want = s.GetCell(r, c);
      const Seen& got = rows[r - 1][c - 1];
      ASSERT_EQ(got.ch, platform::Cp437ToUnicode(want.ch)) << "row " << r << " col " << c;
      // Blank cells show no foreground: compare their background only.
      uint8_t mask = (want.ch == ' ' || want.ch == 0) ? 0x70 : 0xFF;
      ASSERT_EQ(got.attr & mask, want.attr & mask) << "row " << r << " col " << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EightAndSixteenColours, TmuxPane, ::testing::Values("screen", "tmux-256color"));

}  // namespace
