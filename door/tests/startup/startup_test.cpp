// Start-up: the command-line grammar, the configuration file with its
// placeholders, the local set-up, the line, and every way start-up refuses.
#include "core/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/exit.h"
#include "display/error_report.h"
#include "dropfile/caller_record.h"
#include "dropfile/dropfile.h"
#include "platform/fake_platform.h"
#include "platform/local_screen.h"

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

// StartSession over the fake machine, with files in a folder of the test's own.
class StartSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_ = &platform::InstallFake();
    fake_->SetTime(10, 11, 12);
    Caller = CallerRecord{};
    Caller.LocalScreenOn = -1;  // what a drop-file reader sets for a session shown locally
    ConfigLinesAfterFour.clear();
    platform::Screen().Reset();
    std::string templ = (fs::temp_directory_path() / "reva-start-XXXXXX").string();
    dir_ = mkdtemp(templ.data());
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A fresh start inside one test.
  void Fresh() {
    TearDown();
    SetUp();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  // Runs StartSession; the exit status when it ended the program, -1 when it returned,
  // the error number (negated, below -1) when it raised a run-time error.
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
  fs::path dir_;
  int location_ = 0;
};

TEST_F(StartSessionTest, ReadsTheFourConfigurationLinesAndExpandsThePlaceholders) {
  struct Case {
    const char* name;
    std::string bytes;
    std::map<std::string, std::string> env;
    const char* dropFile;
    std::vector<std::string> after;
  } cases[] = {
      {"PCBoard placeholders", "%PCBDRIVE%%PCBDIR%PCBOARD.SYS\r\nMy BBS\r\nJane\r\nDoe\r\n",
       {{"PCBDRIVE", "C:"}, {"PCBDIR", "\\PCB\\"}}, "C:\\PCB\\PCBOARD.SYS", {}},
      {"trimmed and upper-cased", "  c:\\bbs\\door.sys  \r\n  My BBS  \r\n Jane \r\n Doe \r\n", {},
       "C:\\BBS\\DOOR.SYS", {}},
      {"unset variable", "%PCBDRIVE%\\NODE%PCBNODE%\\DOOR.SYS\r\nMy BBS\r\nJane\r\nDoe\r\n", {{"PCBNODE", "3"}},
       "\\NODE3\\DOOR.SYS", {}},
      {"values keep their case", "/bbs/%WCNODEID%/door.sys\r\nMy BBS\r\nJane\r\nDoe", {{"WCNODEID", "node1"}},
       "/BBS/node1/DOOR.SYS", {}},
      {"first occurrence only", "%PCBNODE%%PCBNODE%DOOR.SYS\nMy BBS\nJane\nDoe\n", {{"PCBNODE", "3"}},
       "3%PCBNODE%DOOR.SYS", {}},
      {"lines 5 and 6 for GTUSER.BBS", "C:\\GT\\GTUSER.BBS\r\nMy BBS\r\nJane\r\nDoe\r\n 2 \r\n5\r\n", {},
       "C:\\GT\\GTUSER.BBS", {"2", "5"}},
  };
  for (const Case& c : cases) {
    Fresh();
    fake_->env = c.env;
    std::string cfg = Write("reva.cfg", c.bytes);
    EXPECT_EQ(Start(cfg + " /FD"), -1) << c.name;
    EXPECT_EQ(Caller.DropFilePath, c.dropFile) << c.name;
    EXPECT_EQ(Caller.BbsName, "My BBS") << c.name;
    EXPECT_EQ(Caller.SysopName, "Jane Doe") << c.name;
    EXPECT_EQ(ConfigLinesAfterFour, c.after) << c.name;
  }
}

TEST_F(StartSessionTest, FindsTheConfigurationFileWithoutRegardToCase) {
  Write("Reva.Cfg", "DOOR.SYS\r\nMixed\r\nJane\r\nDoe\r\n");
  EXPECT_EQ(Start((dir_ / "reva.cfg").string() + " /FD"), -1);
  EXPECT_EQ(Caller.BbsName, "Mixed");
  EXPECT_EQ(Caller.ConfigPath, [&] {
    std::string s = (dir_ / "reva.cfg").string();
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  }());
  // Of two files that differ only in case, the one the BBS named is read.
  Fresh();
  Write("reva.cfg", "DOOR.SYS\r\nLower\r\nJane\r\nDoe\r\n");
  Write("REVA.CFG", "DOOR.SYS\r\nUpper\r\nJane\r\nDoe\r\n");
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
  EXPECT_EQ(Caller.LastDateOn, "070524");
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
  std::string cfg = Write("reva.cfg", "DOOR.SYS\r\nMy BBS\r\nJane\r\nDoe\r\n");
  Caller.UserName = "Joe Q Caller";  // as a drop-file reader leaves it
  Caller.BaudText = "2400";
  EXPECT_EQ(Start(cfg + " /FD"), -1);
  EXPECT_EQ(Caller.FirstName, "Joe");
  EXPECT_EQ(Caller.LocalOnly, 0);
  EXPECT_EQ(Caller.FossilMode, 1);
  EXPECT_EQ(Caller.FossilSignature, 0x1954);
  EXPECT_EQ(fake_->lineOpenCount, 1);

  // A drop file written for a caller at the BBS console says LOCAL: no line.
  Fresh();
  cfg = Write("reva.cfg", "DOOR.SYS\r\nMy BBS\r\nJane\r\nDoe\r\n");
  Caller.UserName = "Sysop";
  Caller.BaudText = "LOCAL";
  EXPECT_EQ(Start(cfg + " /FD"), -1);
  EXPECT_EQ(Caller.FirstName, "");
  EXPECT_EQ(Caller.LocalOnly, 1);
  EXPECT_EQ(fake_->lineOpenCount, 0);
}

TEST_F(StartSessionTest, RefusalsEndTheProgram) {
  // No FOSSIL answer: message, pause, session end (which writes the drop file back).
  std::string cfg = Write("reva.cfg", "DOOR.SYS\r\nMy BBS\r\nJane\r\nDoe\r\n");
  fake_->fossilAnswer = 0;
  Caller.BaudText = "2400";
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
