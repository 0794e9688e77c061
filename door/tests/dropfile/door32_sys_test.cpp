// DOOR32.SYS as today's BBSes write it: the caller-record fields, and which
// line the core is told to use (an inherited descriptor or standard I/O).
#include <sys/socket.h>
#include <unistd.h>

#include "test_support.h"

namespace dropfile_test {
namespace {

// Returns the eleven lines in file order, so a test can replace one by its index: 0 is the line
// type, 1 the handle, 9 the emulation, 10 the node.
std::vector<std::string> Door32(const std::string& Type, const std::string& Handle) {
  return {Type, Handle, "115200", "Analytical Engine BBS", "17", "Ada Lovelace", "Countess", "110", "60", "1", "3"};
}

class Door32Sys : public DropFileTest {
 protected:
  // Closes the descriptors before the base class tears down, also after a failed check, so no test
  // leaves a socket number open for the next one.
  void TearDown() override {
    for (int fd : fds_) ::close(fd);
    DropFileTest::TearDown();
  }
  // An open socket descriptor, as a BBS hands its telnet connection to a door.
  int Socket() {
    // A connected pair gives an open socket without a network. Both ends go into fds_, so the far
    // end stays open until TearDown closes the two together.
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    fds_.push_back(pair[0]);
    fds_.push_back(pair[1]);
    return pair[0];
  }
  std::vector<int> fds_;
};

TEST_F(Door32Sys, MapsItsLinesOntoTheCallerRecord) {
  int fd = Socket();
  Write("DOOR32.SYS", Join(Door32("2", std::to_string(fd))));
  Configure("DOOR32.SYS");
  const std::string file = Read("DOOR32.SYS");
  ReadDropFile();
  // The log-on time has no line in this file: 10:11 gives minute 10 * 60 + 11 = 611. Emulation "1"
  // sets both ColourOn and AnsiOn to -1.
  ExpectFields({{"DropFileType", "11"}, {"DropFilePath", Caller.DropFilePath}, {"BaudText", "115200"},
                {"PortSpeed", "115200"}, {"SystemName", "Analytical Engine BBS"}, {"UserRecordNumber", "17"},
                {"UserName", "Ada Lovelace"}, {"AliasName", "Countess"}, {"SecurityLevel", "110"},
                {"TimeAllowed", "60"}, {"ColourOn", "-1"}, {"AnsiOn", "-1"}, {"NodeNumber", "3"},
                {"LocalScreenOn", "-1"}, {"LogonTime", "10:11"}, {"LogonMinute", "611"}, {"TimesOn", "1"},
                {"LastDateOn", "01-01-80"}});
  EXPECT_EQ(Door32LineType, 2);
  EXPECT_EQ(Door32Handle, fd);
  // Level and minutes change first, so a write-back that touched the file would show in the byte
  // comparison.
  SysopSession(10, 5, 200);
  WriteBackDropFile();  // read only
  EXPECT_EQ(Read("DOOR32.SYS"), file);
}

TEST_F(Door32Sys, EachBbsStyleSelectsTheRightLine) {
  int fd = Socket();
  struct Case {
    const char* bbs;
    std::string type, handle;
    int lineType, handleUsed;
  } cases[] = {
      {"Synchronet, standard I/O door", "2", "1392", 2, -1},  // its own socket number: not open here
      {"ENiGMA, standard I/O door", "0", "-1", 0, -1},
      {"Mystic on Linux", "2", "1", 2, -1},
      {"a telnet descriptor", "2", std::to_string(fd), 2, fd},
      {"a serial line handed over", "1", std::to_string(fd), 1, fd},
      {"handle 0", "2", "0", 2, -1},
      {"no handle", "2", "", 2, -1},
      {"a file, not a line", "2", "@file", 2, -1},
  };
  for (const Case& c : cases) {
    Fresh();
    std::string handle = c.handle;
    FILE* f = nullptr;
    // The marker is swapped for the number of an open temporary file. That file must stay open
    // until ReadDropFile has run, or the case would test a closed number instead of an open one
    // that is no socket.
    if (handle == "@file") {
      f = std::tmpfile();
      handle = std::to_string(::fileno(f));
    }
    Write("door32.sys", Join(Door32(c.type, handle), "\n"));
    Configure("DOOR32.SYS");
    ReadDropFile();
    EXPECT_EQ(Door32LineType, c.lineType) << c.bbs;
    EXPECT_EQ(Door32Handle, c.handleUsed) << c.bbs;
    EXPECT_NE(Caller.BaudText, "LOCAL") << c.bbs;  // a caller is on the line in every case
    if (f) std::fclose(f);
  }
}

TEST_F(Door32Sys, EmulationsAndAShortFile) {
  struct Case {
    const char* emulation;
    int16_t colour, ansi;
  } cases[] = {{"0", 0, 0}, {"1", -1, -1}, {"2", -1, 0}, {"3", -1, -1}, {"", 0, 0}};
  for (const Case& c : cases) {
    Fresh();
    std::vector<std::string> lines = Door32("2", "1");
    lines[9] = c.emulation;
    Write("DOOR32.SYS", Join(lines));
    Configure("DOOR32.SYS");
    ReadDropFile();
    EXPECT_EQ(Caller.ColourOn, c.colour) << c.emulation;
    EXPECT_EQ(Caller.AnsiOn, c.ansi) << c.emulation;
  }
  Fresh();
  Write("DOOR32.SYS", "2\r\n1\r\n");
  Configure("DOOR32.SYS");
  ReadDropFile();
  EXPECT_EQ(Caller.NodeNumber, 1);
  EXPECT_EQ(Caller.UserName, "");
  EXPECT_EQ(Door32Handle, -1);
}

TEST_F(Door32Sys, OtherFamiliesLeaveTheLineToTheCore) {
  // Leftovers of an earlier DOOR32.SYS. Without them the -1 below could be mere initial values and
  // would not show that reading another family resets both.
  Door32LineType = 2;
  Door32Handle = 7;
  Write("DOOR.SYS", Join({"COM1:", "2400"}));
  Configure("DOOR.SYS");
  ReadDropFile();
  EXPECT_EQ(Door32LineType, -1);
  EXPECT_EQ(Door32Handle, -1);
}

}  // namespace
}  // namespace dropfile_test
