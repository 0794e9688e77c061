// Start-up: the command-line grammar, the configuration file with its
// placeholders, the local set-up, the line, and every way start-up refuses.
#include "core/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <sys/socket.h>
#include <unistd.h>

#include "base/caller_record.h"
#include "base/serial_line.h"
#include "core/exit.h"
#include "display/error_report.h"
#include "dropfile/dropfile.h"
#include "platform/local_screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fresh_door.h"

namespace fs = std::filesystem;

namespace {

TEST(ParseCommandLine, OptionsAfterTheConfigurationPath) {
  struct Case {
    const char* line;
    std::map<std::string, std::string> env;
    const char* config;
    bool local, fossil;
    int irq;
  } cases[] = {
      {"chat.cfg local", {}, "CHAT.CFG", true, false, 0},
      {"CHAT.CFG LOCAL", {}, "CHAT.CFG", true, false, 0},
      {"LOCAL", {}, "LOCAL", true, false, 0},
      {"   chat.cfg   /fd", {}, "CHAT.CFG", false, true, 0},
      {"C:\\DOORS\\CHAT.CFG /FD", {}, "C:\\DOORS\\CHAT.CFG", false, true, 0},
      {"CHAT.CFG /3", {}, "CHAT.CFG", false, false, 3},
      {"CHAT.CFG /10", {}, "CHAT.CFG", false, false, 10},
      {"CHAT.CFG *%IRQ%", {{"IRQ", "7"}}, "CHAT.CFG", false, false, 7},
      {"CHAT.CFG *7", {}, "CHAT.CFG", false, false, 7},
      {"CHAT.CFG %IRQ%", {{"IRQ", "7"}}, "CHAT.CFG", false, false, 0},
      {"CHAT.CFG /FD /5", {}, "CHAT.CFG", false, true, 0},  // the characters after the first slash count
      {"CHAT.CFG *5 /FD", {}, "CHAT.CFG", false, true, 0},
      {"chat.cfg\rLOCAL", {}, "CHAT.CFG", false, false, 0},  // the line ends at CR
      // A path is not an option, though it may hold the letters of one: on Linux config files live
      // under /usr/local, and a door that turned local there would leave its caller in silence.
      {"C:\\LOCALBBS\\CHAT.CFG", {}, "C:\\LOCALBBS\\CHAT.CFG", false, false, 0},
      {"/usr/local/etc/reva.cfg /FD", {}, "/USR/LOCAL/ETC/REVA.CFG", false, true, 0},
      {"/fd/reva.cfg", {}, "/FD/REVA.CFG", false, false, 0},
      {"/sbbs/xtrn/reva/reva.cfg *7", {}, "/SBBS/XTRN/REVA/REVA.CFG", false, false, 7},
  };
  for (const Case& c : cases) {
    auto& fake = platform::InstallFake();
    fake.env = c.env;
    SetCommandLineText(c.line);
    CommandLineOptions o = ParseCommandLine();
    EXPECT_EQ(o.ConfigPath, c.config) << c.line;
    EXPECT_EQ(o.Local, c.local) << c.line;
    EXPECT_EQ(LocalOptionGiven(), c.local) << c.line;
    EXPECT_EQ(o.Fossil, c.fossil) << c.line;
    EXPECT_EQ(o.Irq, c.irq) << c.line;
  }
}

// A DOOR.SYS as a BBS writes it for a caller on COM1 (52 lines).
std::string DoorSys(const std::string& userName, const std::string& baud) {
  std::vector<std::string> lines = {"COM1:", baud, "8", "1", "38400", "Y", "N", "Y", "N", userName, "Springfield",
                                    "555-0100", "555-0199", "SECRET", "110", "42", "12/05/92", "3600", "60", "GR",
                                    "24", "N", "1", "1", "12/31/99", "17", "Z", "5", "9", "120", "2048",
                                    "01/02/70", "C:\\BBS", "C:\\BBS", "Jane Doe", "Joe", "02:00", "Y", "Y", "N",
                                    "7", "0", "12/01/92", "09:47", "13:05", "99", "1", "300", "900", "Comment", "4",
                                    "6"};
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// StartSession over the fake machine, in a folder of the test's own that is also the current folder.
class StartSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No caller yet, and the whole local screen blank as Reset leaves it.
    fake_ = &FreshDoorSession({.hour = 10, .minute = 11, .second = 12, .windowBottom = 25, .caller = false});
    ConfigLinesAfterFour.clear();
    std::string templ = (fs::temp_directory_path() / "reva-start-XXXXXX").string();
    dir_ = mkdtemp(templ.data());
    before_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(before_);
    fs::remove_all(dir_);
  }
  // A fresh start inside one test.
  void Fresh() {
    TearDown();
    SetUp();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  // The error log's text ("" when none was written).
  std::string ErrorLog() {
    std::ifstream in(dir_ / "LINTEL.ERR", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Runs StartSession; the exit status when it ended the program, -1 when it returned,
  // -1000 - the error number when it raised a run-time error.
  int Start(const std::string& line) {
    SetCommandLineText(line);
    try {
      StartSession();
      return -1;
    } catch (const ProgramEnd& end) {
      return end.ExitCode;
    } catch (const RuntimeFault& fault) {
      location_ = fault.Line;
      return -1000 - fault.ErrorNumber;
    }
  }
  std::string Screen() { return platform::Screen().Text(); }

  platform::FakePlatform* fake_ = nullptr;
  fs::path dir_, before_;
  int location_ = 0;
};

// The configuration lines and the family they choose; the drop files are not there, so each
// reader stops at its own location number (which the error log shows).
TEST_F(StartSessionTest, ReadsTheFourConfigurationLinesAndChoosesTheFamily) {
  struct Case {
    const char* name;
    std::string bytes;
    std::map<std::string, std::string> env;
    const char* dropFile;
    int type;
    const char* location;
    std::vector<std::string> after;
  } cases[] = {
      {"PCBoard placeholders", "%PCBDRIVE%%PCBDIR%PCBOARD.SYS\r\nMy BBS\r\nJane\r\nDoe\r\n",
       {{"PCBDRIVE", "C:"}, {"PCBDIR", "\\PCB\\"}}, "C:\\PCB\\PCBOARD.SYS", 1, "in Line 50 ", {}},
      {"trimmed and upper-cased", "  c:\\bbs\\door.sys  \r\n  My BBS  \r\n Jane \r\n Doe \r\n", {},
       "C:\\BBS\\DOOR.SYS", 3, "in Line 30 ", {}},
      {"unset variable", "%PCBDRIVE%\\NODE%PCBNODE%\\DOOR.SYS\r\nMy BBS\r\nJane\r\nDoe\r\n", {{"PCBNODE", "3"}},
       "\\NODE3\\DOOR.SYS", 3, "in Line 30 ", {}},
      {"values keep their case", "/bbs/%WCNODEID%/door.sys\r\nMy BBS\r\nJane\r\nDoe", {{"WCNODEID", "node1"}},
       "/BBS/node1/DOOR.SYS", 3, "in Line 30 ", {}},
      {"first occurrence only", "%PCBNODE%%PCBNODE%DOOR.SYS\nMy BBS\nJane\nDoe\n", {{"PCBNODE", "3"}},
       "3%PCBNODE%DOOR.SYS", 3, "in Line 30 ", {}},
      {"DORINFO1.DEF", "C:\\RA\\DORINFO1.DEF\r\nMy BBS\r\nJane\r\nDoe\r\n", {}, "C:\\RA\\DORINFO1.DEF", 6,
       "in Line 40 ", {}},
      {"USERINFO.DAT reads DOOR.SYS first", "C:\\BBS\\USERINFO.DAT\r\nMy BBS\r\nJane\r\nDoe\r\n", {},
       "C:\\BBS\\DOOR.SYS", 3, "in Line 30 ", {}},
      {"GTUSER.BBS with lines 5 and 6", "C:\\GT\\GTUSER.BBS\r\nMy BBS\r\nJane\r\nDoe\r\n 2 \r\n5\r\n", {},
       "C:\\GT\\GTUSER.BBS", 9, "in Line 45 ", {"2", "5"}},
  };
  for (const Case& c : cases) {
    Fresh();
    fake_->env = c.env;
    std::string cfg = Write("reva.cfg", c.bytes);
    EXPECT_EQ(Start(cfg + " /FD"), 53) << c.name;  // "File not found", from the reader
    EXPECT_EQ(Caller.DropFilePath, c.dropFile) << c.name;
    EXPECT_EQ(Caller.DropFileType, c.type) << c.name;
    EXPECT_NE(ErrorLog().find(c.location), std::string::npos) << c.name << ": " << ErrorLog();
    EXPECT_EQ(Caller.BbsName, "My BBS") << c.name;
    EXPECT_EQ(Caller.SysopName, "Jane Doe") << c.name;
    EXPECT_EQ(ConfigLinesAfterFour, c.after) << c.name;
  }
  // GTUSER.BBS with a configuration file of four lines: port and node 1.
  Fresh();
  EXPECT_EQ(Start(Write("reva.cfg", "GTUSER.BBS\r\nMy BBS\r\nJane\r\nDoe\r\n") + " /FD"), 53);
  EXPECT_EQ(Caller.ComPort, 1);
  EXPECT_EQ(Caller.NodeNumber, 1);
}

TEST_F(StartSessionTest, FindsTheConfigurationAndDropFilesWithoutRegardToCase) {
  Write("Door.Sys", DoorSys("Joe Q Caller", "2400"));
  Write("Reva.Cfg", (dir_ / "door.sys").string() + "\r\nMixed\r\nJane\r\nDoe\r\n");
  EXPECT_EQ(Start((dir_ / "reva.cfg").string() + " /FD"), -1);
  EXPECT_EQ(Caller.BbsName, "Mixed");
  EXPECT_EQ(Caller.DropFileType, 3);
  EXPECT_EQ(Caller.UserName, "Joe Q Caller");
  std::string upper = (dir_ / "reva.cfg").string();
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(Caller.ConfigPath, upper);
  // Of two files that differ only in case, the one the BBS named is read.
  Fresh();
  Write("door.sys", DoorSys("Joe Q Caller", "2400"));
  Write("reva.cfg", (dir_ / "door.sys").string() + "\r\nLower\r\nJane\r\nDoe\r\n");
  Write("REVA.CFG", (dir_ / "door.sys").string() + "\r\nUpper\r\nJane\r\nDoe\r\n");
  EXPECT_EQ(Start((dir_ / "reva.cfg").string() + " /FD"), -1);
  EXPECT_EQ(Caller.BbsName, "Lower");
}

TEST_F(StartSessionTest, ConfigurationFaultsAreRunTimeErrors) {
  EXPECT_EQ(Start((dir_ / "missing.cfg").string()), -1053);
  EXPECT_EQ(location_, kLocConfigFile);
  std::string three = Write("short.cfg", "DOOR.SYS\r\nMy BBS\r\nJane\r\n");
  EXPECT_EQ(Start(three), -1062);
  std::string folder = (dir_ / "sub").string();
  fs::create_directory(folder);
  EXPECT_EQ(Start(folder), -1053);
}

TEST_F(StartSessionTest, ALocalRunReadsNothingAndOpensNoLine) {
  fake_->day = 5;
  fake_->month = 7;
  fake_->year = 2024;
  EXPECT_EQ(Start((dir_ / "not-there.cfg").string() + " local"), -1);
  EXPECT_EQ(Caller.UserName, "SysOp");
  EXPECT_EQ(Caller.FirstName, "SysOp");
  EXPECT_EQ(Caller.TimeAllowed, 999);
  EXPECT_EQ(Caller.TimesOn, 1);
  EXPECT_EQ(Caller.BbsName, "Local");
  EXPECT_EQ(Caller.ComPort, 1);
  EXPECT_EQ(Caller.NodeNumber, 1);
  EXPECT_EQ(Caller.LocalOnly, 1);
  EXPECT_EQ(Caller.LocalScreenOn, -1);
  EXPECT_EQ(Caller.LogonTime, "10:11");
  EXPECT_EQ(Caller.LogonMinute, 611);
  EXPECT_EQ(Caller.LastDateOn, "07-05-24");  // as a drop file's date is held
  EXPECT_EQ(Caller.BaudText, "LOCAL");
  EXPECT_EQ(Caller.PortSpeed, "LOCAL");
  EXPECT_EQ(Caller.AnsiOn, -1);
  EXPECT_EQ(Caller.ColourOn, -1);
  EXPECT_EQ(Caller.DropFileType, 0);
  EXPECT_EQ(Caller.DoorStartMinute, 611);
  EXPECT_EQ(Caller.CrLf, "\r\n");
  EXPECT_EQ(Caller.EscChar, "\x1b");
  EXPECT_EQ(fake_->lineOpenCount, 0);
}

TEST_F(StartSessionTest, FirstNameLocalOnlyAndTheLine) {
  Write("DOOR.SYS", DoorSys("Joe Q Caller", "2400"));
  std::string cfg = Write("reva.cfg", (dir_ / "DOOR.SYS").string() + "\r\nMy BBS\r\nJane\r\nDoe\r\n");
  EXPECT_EQ(Start(cfg + " /FD"), -1);
  EXPECT_EQ(Caller.FirstName, "Joe");
  EXPECT_EQ(Caller.LocalOnly, 0);
  EXPECT_EQ(Caller.FossilMode, 1);
  EXPECT_EQ(Caller.FossilSignature, 0x1954);
  EXPECT_EQ(fake_->lineOpenCount, 1);

  // A drop file written for a caller at the BBS console says LOCAL: no line.
  Fresh();
  Write("DOOR.SYS", DoorSys("Sysop", "LOCAL"));
  cfg = Write("reva.cfg", (dir_ / "DOOR.SYS").string() + "\r\nMy BBS\r\nJane\r\nDoe\r\n");
  EXPECT_EQ(Start(cfg + " /FD"), -1);
  EXPECT_EQ(Caller.FirstName, "");
  EXPECT_EQ(Caller.LocalOnly, 1);
  EXPECT_EQ(fake_->lineOpenCount, 0);
}

// DOOR32.SYS gives the door an open connection: as Synchronet and ENiGMA write it for a door
// on standard input/output (an invalid handle), as Mystic writes it on Linux (handle 1), and
// as a BBS that passes an inherited socket writes it (type 2 with that descriptor).
TEST_F(StartSessionTest, Door32CallerIsOnTheGivenConnectionEvenWithoutFd) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  struct Case { std::string type, handle; int descriptor; };
  for (const Case& c : {Case{"0", "-1", -1}, Case{"2", "1", -1}, Case{"2", std::to_string(pair[0]), pair[0]}}) {
    Fresh();
    Write("DOOR32.SYS", c.type + "\r\n" + c.handle + "\r\n38400\r\nMy BBS\r\n7\r\nJoe Caller\r\nJoe\r\n"
                        "20\r\n45\r\n1\r\n3\r\n");
    std::string cfg = Write("reva.cfg", (dir_ / "DOOR32.SYS").string() + "\r\nMy BBS\r\nJane\r\nDoe\r\n");
    EXPECT_EQ(Start(cfg), -1) << c.type << " " << c.handle;
    EXPECT_TRUE(ConfigNamesDoor32());
    EXPECT_EQ(Caller.DropFileType, 11);
    EXPECT_EQ(Caller.LocalOnly, 0);
    EXPECT_EQ(Caller.FossilMode, 1);
    EXPECT_EQ(fake_->lineDescriptor, c.descriptor) << c.type << " " << c.handle;
    EXPECT_EQ(fake_->lineOpenCount, 1);
  }
  close(pair[0]);
  close(pair[1]);
}

TEST_F(StartSessionTest, RefusalsEndTheProgram) {
  // No FOSSIL answer: message, pause, session end (which writes the drop file back).
  Write("DOOR.SYS", DoorSys("Joe Q Caller", "2400"));
  std::string cfg = Write("reva.cfg", (dir_ / "DOOR.SYS").string() + "\r\nMy BBS\r\nJane\r\nDoe\r\n");
  fake_->fossilAnswer = 0;
  int64_t before = fake_->nowMs;
  EXPECT_EQ(Start(cfg + " /FD"), 0);
  EXPECT_NE(Screen().find("Fossil driver not initialized!"), std::string::npos) << Screen();
  EXPECT_GE(fake_->nowMs - before, 5000);

  // An old DOS: message, pause, session end.
  Fresh();
  fake_->dosMajor = 2;
  EXPECT_EQ(Start("chat.cfg local"), 0);
  EXPECT_NE(Screen().find("This program requires the use of DOS 3.x and above!!"), std::string::npos) << Screen();

  // No configuration path: the door cannot start, and says so in its status as well.
  Fresh();
  EXPECT_EQ(Start(""), 1);
  EXPECT_NE(Screen().find("No Configuration file has been specified!"), std::string::npos) << Screen();
}

TEST(DosVersion, MajorZeroIsReportedAsOne) {
  auto& fake = platform::InstallFake();
  fake.dosMajor = 0;
  fake.dosMinor = 5;
  int16_t major = 9, minor = 9;
  DosVersion(major, minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 5);
}

}  // namespace
