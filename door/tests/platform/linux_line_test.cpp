// The real caller-line drivers on real descriptors: standard input/output
// over a socket pair, the telnet filter over TCP on 127.0.0.1 with a
// client's negotiation, raw mode and the serial-device set-up on a
// pseudo-terminal pair, and the UTF-8 translation of output.
#include "platform/linux_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

namespace platform {
namespace {

volatile std::sig_atomic_t noStop = 0;

// Reads what `fd` has within a short wait (the peer wrote it before we ask).
std::string ReadAvailable(int fd) {
  std::string got;
  char buf[4096];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// Everything the line yields until nothing more arrives.
std::string Drain(LineDriver& line) {
  std::string got;
  for (int idle = 0; idle < 10;) {
    int b = line.ReadByte();
    if (b < 0) {
      pollfd p{line.InputFd(), POLLIN, 0};
      if (poll(&p, 1, 10) <= 0 || line.CarrierLost()) ++idle;
      continue;
    }
    got += static_cast<char>(b);
  }
  return got;
}

void WriteAll(int fd, const std::string& s) { ASSERT_EQ(write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size())); }

TEST(TelnetFilter, TakesCommandsOutWholeOrSplitAtAnyByte) {
  struct Case { const char* name; std::string wire, data; };
  const Case cases[] = {
      {"option", "a\xff\xfb\x01" "b", "ab"},
      {"window size", std::string("\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0x", 10), "x"},
      {"window size with 255", std::string("\xff\xfa\x1f\x00\xff\xff\x00\x18\xff\xf0y", 11), "y"},
      {"escaped 255", "a\xff\xff" "b", "a\xff" "b"},
      {"two-byte command", "a\xff\xf1" "b", "ab"},
      {"CR NUL", std::string("a\r\0b", 4), "a\rb"},
      {"CR LF", "a\r\nb", "a\rb"},
      {"CR CR LF", "\r\r\n", "\r\r"},
      {"lone LF", "a\nb", "a\nb"},
  };
  for (const Case& c : cases)
    for (size_t split = 0; split <= c.wire.size(); ++split) {
      TelnetFilter f;
      std::string out;
      f.Input(c.wire.substr(0, split), out);
      f.Input(c.wire.substr(split), out);
      EXPECT_EQ(out, c.data) << c.name << " split at " << split;
    }
  EXPECT_EQ(TelnetFilter::Output("a\xff" "b"), "a\xff\xff" "b");
}

TEST(LineText, Cp437TranslationLeavesEscapeSequencesAlone) {
  EXPECT_EQ(Cp437HighToUtf8("\x1b[1;31mA\xc4\xb3\r\n"), "\x1b[1;31mA\u2500\u2502\r\n");
}

TEST(LineSettings, FromTheEnvironment) {
  std::map<std::string, std::string> env;
  auto get = [&](const std::string& n) { return env.count(n) ? env[n] : std::string(); };
  EXPECT_EQ(LineSettingsFrom(get).telnet, -1);
  EXPECT_FALSE(LineSettingsFrom(get).utf8);
  env = {{"REVA_TELNET", "1"}, {"REVA_CHARSET", "UTF8"}};
  EXPECT_EQ(LineSettingsFrom(get).telnet, 1);
  EXPECT_TRUE(LineSettingsFrom(get).utf8);
  env = {{"REVA_TELNET", "0"}};
  EXPECT_EQ(LineSettingsFrom(get).telnet, 0);
  EXPECT_EQ(SerialDevicePath(1, get), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath(4, get), "/dev/ttyS3");
  env = {{"REVA_COM2", "/dev/ttyUSB0"}};
  EXPECT_EQ(SerialDevicePath(2, get), "/dev/ttyUSB0");
  EXPECT_EQ(SerialDevicePath(1, get), "/dev/ttyS0");
}

TEST(StdioLine, BytesBothWaysOverASocketPairAndCarrierLossOnClose) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  std::unique_ptr<StdioLine> line(StdioLine::Open(sv[0], sv[0], LineSettings{}, &noStop));
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->DataWaiting());
  EXPECT_EQ(line->ReadByte(), -1);
  WriteAll(sv[1], std::string("hi\xff\r\n", 5));
  EXPECT_EQ(Drain(*line), std::string("hi\xff\r\n", 5));  // not telnet: bytes as they came
  EXPECT_TRUE(line->Send(std::string("out\xff", 4)));
  EXPECT_EQ(ReadAvailable(sv[1]), std::string("out\xff", 4));
  EXPECT_FALSE(line->CarrierLost());

  WriteAll(sv[1], "bye");
  close(sv[1]);
  EXPECT_EQ(Drain(*line), "bye");  // what came before the hang-up is still read
  EXPECT_TRUE(line->CarrierLost());
  EXPECT_FALSE(line->Send("x"));
  close(sv[0]);
}

// The backend's input wait tells the driver what it found, so that the pass
// after a key reads without asking first and asks nothing more until the
// next wait: what comes after the hint is not looked for before that wait.
TEST(StdioLine, AWaitsHintDecidesWhetherTheLineIsLookedAt) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  std::unique_ptr<StdioLine> line(StdioLine::Open(sv[0], sv[0], LineSettings{}, &noStop));
  ASSERT_TRUE(line);
  using R = LineDriver::Readiness;
  WriteAll(sv[1], "a");
  line->NoteReadiness(R::Nothing);
  EXPECT_FALSE(line->DataWaiting()) << "nothing is looked for after a wait that found nothing";
  line->NoteReadiness(R::Readable);
  EXPECT_EQ(line->ReadByte(), 'a');
  WriteAll(sv[1], "b");
  EXPECT_FALSE(line->DataWaiting()) << "a short read took what there was until the next wait";
  EXPECT_FALSE(line->CarrierLost());
  line->NoteReadiness(R::Unknown);  // after a wait that did not watch the line
  EXPECT_EQ(line->ReadByte(), 'b');
  close(sv[1]);
  EXPECT_FALSE(line->CarrierLost()) << "the hang-up too waits for the next wait";
  line->NoteReadiness(R::Readable);
  EXPECT_TRUE(line->CarrierLost());
  close(sv[0]);
}

TEST(StdioLine, SendToAClosedPeerIsCarrierLossNotADeadProcess) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  std::unique_ptr<StdioLine> line(StdioLine::Open(sv[0], sv[0], LineSettings{}, &noStop));
  close(sv[1]);
  bool ok = true;
  for (int i = 0; i < 3 && ok; ++i) ok = line->Send(std::string(4096, 'x'));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(line->CarrierLost());
  close(sv[0]);
}

TEST(StdioLine, StopRequestIsCarrierLoss) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  volatile std::sig_atomic_t stop = 0;
  std::unique_ptr<StdioLine> line(StdioLine::Open(sv[0], sv[0], LineSettings{}, &stop));
  EXPECT_FALSE(line->CarrierLost());
  stop = 1;
  EXPECT_TRUE(line->CarrierLost());
  EXPECT_FALSE(line->Send("x"));
  close(sv[0]);
  close(sv[1]);
}

TEST(StdioLine, UnusableDescriptorsGiveNoLine) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  EXPECT_EQ(StdioLine::Open(p[1], p[1], LineSettings{}, &noStop), nullptr);  // cannot read the caller
  EXPECT_EQ(StdioLine::Open(p[0], p[0], LineSettings{}, &noStop), nullptr);  // cannot write to the caller
  close(p[0]);
  close(p[1]);
  EXPECT_EQ(StdioLine::Open(p[0], p[1], LineSettings{}, &noStop), nullptr);  // closed
}

// A connected TCP pair on 127.0.0.1: {the door's end, the client's end}.
std::pair<int, int> TcpPair() {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(listen(listener, 1), 0);
  EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  int client = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  int door = accept(listener, nullptr, nullptr);
  close(listener);
  return {door, client};
}

// What a telnet client sends on connecting and when asked: its option
// offers, the window size (80 x 24) and terminal type sub-negotiations.
constexpr char kNegotiation[] =
    "\xff\xfb\x18\xff\xfb\x1f\xff\xfb\x20\xff\xfb\x21\xff\xfb\x22\xff\xfb\x27\xff\xfd\x05"
    "\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03"
    "\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"
    "\xff\xfa\x18\x00" "XTERM" "\xff\xf0";
const std::string kClientNegotiation(kNegotiation, sizeof kNegotiation - 1);

TEST(TelnetLine, TcpCallerIsFilteredBothWays) {
  auto [door, client] = TcpPair();
  std::unique_ptr<StdioLine> line(StdioLine::Open(door, door, LineSettings{}, &noStop));
  ASSERT_TRUE(line);
  WriteAll(client, kClientNegotiation + std::string("hi\r\0there\r\n\xff\xff", 13));
  EXPECT_EQ(Drain(*line), "hi\rthere\r\xff");
  EXPECT_TRUE(line->Send("a\xff" "b"));
  EXPECT_EQ(ReadAvailable(client), "a\xff\xff" "b");
  close(client);
  Drain(*line);
  EXPECT_TRUE(line->CarrierLost());
  close(door);
}

// A screen leaves in one write; Nagle's algorithm must not hold the next one
// back for the caller's delayed acknowledgement, on the BBS's socket or on an
// inherited DOOR32.SYS one (the same descriptor for both directions).
TEST(TelnetLine, TcpLineSendsWithoutDelay) {
  auto [door, client] = TcpPair();
  int off = 0;
  ASSERT_EQ(setsockopt(door, IPPROTO_TCP, TCP_NODELAY, &off, sizeof off), 0);
  std::unique_ptr<StdioLine> line(StdioLine::Open(door, door, LineSettings{}, &noStop));
  ASSERT_TRUE(line);
  int on = 0;
  socklen_t len = sizeof on;
  ASSERT_EQ(getsockopt(door, IPPROTO_TCP, TCP_NODELAY, &on, &len), 0);
  EXPECT_NE(on, 0);
  // Bytes with the telnet escape and without go out unchanged otherwise.
  EXPECT_TRUE(line->Send(std::string(20000, 'x') + "\xff"));
  EXPECT_EQ(ReadAvailable(client), std::string(20000, 'x') + "\xff\xff");
  close(client);
  close(door);
}

TEST(TelnetLine, SettingTurnsTheFilterOffOrOn) {
  auto [door, client] = TcpPair();
  LineSettings off;
  off.telnet = 0;
  std::unique_ptr<StdioLine> line(StdioLine::Open(door, door, off, &noStop));
  WriteAll(client, "\xff\xfb\x18x");
  EXPECT_EQ(Drain(*line), "\xff\xfb\x18x");
  close(client);
  close(door);

  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  LineSettings on;
  on.telnet = 1;
  line.reset(StdioLine::Open(sv[0], sv[0], on, &noStop));
  WriteAll(sv[1], "\xff\xfb\x18x");
  EXPECT_EQ(Drain(*line), "x");
  close(sv[0]);
  close(sv[1]);
}

TEST(TelnetLine, Utf8CallerGetsGlyphs) {
  auto [door, client] = TcpPair();
  LineSettings s;
  s.utf8 = true;
  std::unique_ptr<StdioLine> line(StdioLine::Open(door, door, s, &noStop));
  EXPECT_TRUE(line->Send("\x1b[0m\xdb"));
  EXPECT_EQ(ReadAvailable(client), "\x1b[0m\u2588");
  close(client);
  close(door);
}

struct Pty {
  int master = -1, slave = -1;
  std::string path;
  Pty() {
    char name[64];
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

TEST(StdioLine, TerminalOnStandardInputIsRawForTheVisitAndRestoredAfter) {
  Pty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);
  std::unique_ptr<StdioLine> line(StdioLine::Open(pty.slave, pty.slave, LineSettings{}, &noStop));
  ASSERT_TRUE(line->MadeRaw());
  WriteAll(pty.master, "ab\r\x03");
  EXPECT_EQ(Drain(*line), "ab\r\x03");  // no line buffering, no CR to LF, ^C is a byte
  EXPECT_EQ(ReadAvailable(pty.master), "");  // no echo
  EXPECT_TRUE(line->Send("x\r\n"));
  EXPECT_EQ(ReadAvailable(pty.master), "x\r\n");  // no output translation
  line->RestoreTerminal();
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(StdioLine, HangUpOfTheTerminalIsCarrierLoss) {
  Pty pty;
  std::unique_ptr<StdioLine> line(StdioLine::Open(pty.slave, pty.slave, LineSettings{}, &noStop));
  close(pty.master);
  pty.master = -1;
  EXPECT_TRUE(line->CarrierLost());
}

TEST(DeviceLine, SerialSetUpKeepsTheLineSettingsAndAddsFlowControl) {
  Pty pty;
  termios t{};
  ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
  cfsetispeed(&t, B19200);
  cfsetospeed(&t, B19200);
  t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | HUPCL;
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &t), 0);
  ASSERT_EQ(tcgetattr(pty.slave, &t), 0);  // what the pseudo-terminal kept of it (it forces 8 bits)

  std::unique_ptr<DeviceLine> line(DeviceLine::Open(pty.path, LineSettings{}, &noStop));
  ASSERT_TRUE(line) << pty.path;
  termios open{};
  ASSERT_EQ(tcgetattr(pty.slave, &open), 0);
  EXPECT_EQ(cfgetospeed(&open), static_cast<speed_t>(B19200));
  EXPECT_EQ(open.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), t.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB));
  EXPECT_TRUE(open.c_iflag & IXON);
  EXPECT_TRUE(open.c_iflag & IXOFF);
  EXPECT_FALSE(open.c_cflag & HUPCL) << "closing would drop DTR";
  EXPECT_FALSE(open.c_lflag & (ICANON | ECHO));

  WriteAll(pty.master, "dial\r");
  EXPECT_EQ(Drain(*line), "dial\r");
  EXPECT_TRUE(line->Send("ok"));
  EXPECT_EQ(ReadAvailable(pty.master), "ok");
  EXPECT_FALSE(line->CarrierLost());  // a pseudo-terminal has no DCD: its carrier is the other end

  line->Close();
  termios closed{};
  ASSERT_EQ(tcgetattr(pty.slave, &closed), 0);
  EXPECT_EQ(cfgetospeed(&closed), static_cast<speed_t>(B19200));
  EXPECT_TRUE(closed.c_lflag & ICANON) << "given back as found";
  EXPECT_FALSE(closed.c_cflag & HUPCL) << "except that DTR stays up";
}

TEST(DeviceLine, CarrierIsTheDcdLine) {
  Pty pty;
  std::unique_ptr<DeviceLine> line(DeviceLine::Open(pty.path, LineSettings{}, &noStop));
  ASSERT_TRUE(line);
  int bits = TIOCM_CAR | TIOCM_DSR | TIOCM_CTS;
  line->SetModemStatus([&](int, int& b) {
    b = bits;
    return true;
  });
  EXPECT_FALSE(line->CarrierLost());
  bits &= ~TIOCM_CAR;
  EXPECT_TRUE(line->CarrierLost());
  EXPECT_FALSE(line->Send("x"));
}

TEST(DeviceLine, MissingDeviceOrNoTerminalGivesNoLine) {
  EXPECT_EQ(DeviceLine::Open("/nonexistent/ttyS9", LineSettings{}, &noStop), nullptr);
  EXPECT_EQ(DeviceLine::Open("/dev/null", LineSettings{}, &noStop), nullptr);
}

}  // namespace
}  // namespace platform
