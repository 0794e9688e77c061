// USERINFO.DAT over the DOOR.SYS beside it, GTUSER.BBS (read only, port and
// node from the configuration file) and TRIBBS.SYS (not trimmed).
#include "test_support.h"

namespace dropfile_test {
namespace {

std::vector<std::string> DoorSysBeside() {
  return {"COM2:", "19200", "8", "3", "38400", "Y", "N", "Y", "N", "Ada Lovelace", "London, UK", "555-0100",
          "555-0199", "ENGINE", "110", "42", "12/05/1992", "3600", "60", "GR", "24", "N", "1,2,3", "7"};
}

std::vector<std::string> Userinfo() {
  return {"ADA LOVELACE", "14400", "L3", "Y", "Y", "09:47 12/21/92", "L7", "45", "L9", "4", "11", "L12", "13",
          "L14", "COUNTESS", "L16", "170000", "180000", "12/01/92"};
}

class UserinfoDat : public DropFileTest {};

TEST_F(UserinfoDat, OverridesTheDoorSysBesideItAndWritesOnlyItself) {
  const std::string doorSys = Join(DoorSysBeside());
  Write("DOOR.SYS", doorSys);
  Write("USERINFO.DAT", Join(Userinfo()));
  Configure("USERINFO.DAT");
  // Taken before the read, so the check fails if reading the neighbouring DOOR.SYS leaves its path
  // in the record.
  const std::string configured = Caller.DropFilePath;
  ReadDropFile();
  ExpectFields({{"DropFileType", "8"}, {"DropFilePath", configured}, {"SavedDropFilePath", configured},
                // from DOOR.SYS, where USERINFO.DAT says nothing
                {"ComPortText", "COM2:"}, {"ComPort", "2"}, {"DoorSysBaudLine", "19200"}, {"DataBits", "8"},
                {"NodeNumber", "3"}, {"PortSpeed", "38400"}, {"LocalScreenOn", "-1"}, {"PageToggle", "-1"},
                {"City", "London, UK"}, {"HomePhone", "555-0100"}, {"DataPhone", "555-0199"},
                {"Password", "ENGINE"}, {"SecurityLevel", "110"}, {"TimesOn", "42"}, {"LastDateOn", "12-05-92"},
                {"SecondsLeftText", "3600"}, {"GraphicsModeText", "GR"}, {"ColourOn", "-1"}, {"PageLength", "24"},
                {"ExpertMode", "N"}, {"ConferencesRegistered", "1,2,3"}, {"ConferenceExited", "7"},
                // from USERINFO.DAT
                {"UserName", "ADA LOVELACE"}, {"BaudText", "14400"}, {"CallInfoLine27", "L3"},
                {"DoorSysLine39", "Y"}, {"ErrorCorrected", "1"}, {"CallInfoLine11", "09:47 12/21/92"},
                {"LogonTime", "09:47"}, {"LogonMinute", "587"}, {"CallInfoLine10", "L7"}, {"TimeAllowed", "45"},
                {"UserInfoLine9", "L9"}, {"LastConference", "4"}, {"UserInfoValue11", "11"},
                {"UserInfoLine12", "L12"}, {"UserInfoValue13", "13"}, {"CallInfoLine36", "L14"},
                {"AliasName", "COUNTESS"}, {"UserInfoLine16", "L16"}, {"UserInfoValue17", "170000"},
                {"UserInfoValue18", "180000"}, {"LastNewFilesDate", "12/01/92"}});
  SysopSession(10, 5, 200);
  WriteBackDropFile();
  std::vector<std::string> want = Userinfo();
  want[7] = "40";  // 45 + 5 - 10
  EXPECT_EQ(Read("USERINFO.DAT"), Join(want));
  EXPECT_EQ(Read("DOOR.SYS"), doorSys);
}

TEST_F(UserinfoDat, WithoutALogonTimeTheDoorSysOneStands) {
  std::vector<std::string> doorSys(52, "");
  doorSys[43] = "08:30";
  Write("DOOR.SYS", Join(doorSys, "\n"));
  std::vector<std::string> info = Userinfo();
  info[5] = "";
  Write("USERINFO.DAT", Join(info, "\n"));
  Configure("USERINFO.DAT");
  ReadDropFile();
  EXPECT_EQ(Caller.LogonTime, "08:30");
  EXPECT_EQ(Caller.LogonMinute, 510);
  WriteBackDropFile();
  EXPECT_EQ(Read("USERINFO.DAT").find('\r'), std::string::npos);  // LF, as it came
}

TEST_F(UserinfoDat, MissingUserinfoDatIsReportedWithItsOwnLocation) {
  Write("DOOR.SYS", Join(DoorSysBeside()));
  Configure("USERINFO.DAT");
  ::testing::internal::CaptureStderr();
  // This failure ends the program inside ReadDropFile, so the exit status is caught here and not a
  // RuntimeFault. The capture has to start earlier because ExpectLogged falls back on standard
  // error when there is no LINTEL.ERR.
  EXPECT_NE(EndStatusOf([] { ReadDropFile(); }), 0);
  ExpectLogged(53, 75, ::testing::internal::GetCapturedStderr());
}

class GtuserBbs : public DropFileTest {
 protected:
  void Use(const std::string& Line) {
    Write("GTUSER.BBS", Line + "\r\nsecond line, not read\r\n");
    Configure("GTUSER.BBS");
  }
};

// Eleven fields parted by ten spaces. The letter gives the level, "38400,2400" is port speed then
// caller speed, 60 and 90 are the two time limits, and the last field is the logon time.
const char* kGtuser = "A ADA LOVELACE 17 38400,2400 ANSI 12/05/92 60 90 X 09:47";

TEST_F(GtuserBbs, FieldsByTheirSpacesPortAndNodeFromTheConfiguration) {
  Use(kGtuser);
  // Must be set before the read: the first entry is the port, the second the node. The space
  // before the 5 checks that the number is still understood.
  ConfigLinesAfterFour = {"2", " 5", "ignored"};
  const std::string before = Read("GTUSER.BBS");
  ReadDropFile();
  // DropFilePath is compared with itself; it is listed because Configure filled it and an unlisted
  // field must be empty or 0. The 17, the 90 and the X of the line appear in no expected field.
  ExpectFields({{"DropFileType", "9"}, {"DropFilePath", Caller.DropFilePath}, {"ComPortText", "2"}, {"ComPort", "2"},
                {"NodeNumber", "5"}, {"SecurityLevel", "52"}, {"FirstName", "ADA"}, {"LastName", "LOVELACE"},
                {"UserName", "ADA LOVELACE"}, {"PortSpeed", "38400"}, {"BaudText", "2400"}, {"ColourOn", "-1"},
                {"LastDateOn", "12/05/92"}, {"LogonTime", "09:47"}, {"LogonMinute", "587"},
                {"TimeAllowed", "36"},  // the smaller limit, 60, less the 24 minutes since 09:47
                {"LocalScreenOn", "-1"}});
  WriteBackDropFile();
  EXPECT_EQ(Read("GTUSER.BBS"), before);
}

TEST_F(GtuserBbs, ConfigurationEndingAfterLineFourGivesPortAndNodeOne) {
  Use(kGtuser);
  ReadDropFile();
  EXPECT_EQ(Caller.ComPort, 1);
  EXPECT_EQ(Caller.NodeNumber, 1);
  Fresh();
  Use(kGtuser);
  ConfigLinesAfterFour = {"0", "-3"};
  ReadDropFile();
  EXPECT_EQ(Caller.ComPortText, "0");  // the line as it is; only the number becomes 1
  EXPECT_EQ(Caller.ComPort, 1);
  EXPECT_EQ(Caller.NodeNumber, 1);
}

TEST_F(GtuserBbs, SecurityLettersSpeedsAndNames) {
  struct Case {
    char first;
    // Levels run backwards through each group: z to a give 1 to 26, Z to A 27 to 52, 9 to 0 53 to
    // 62, and other characters 63. The cases are the ends of each group, plus a byte above ASCII
    // that must not go wrong where char is signed.
    int32_t level;
  } letters[] = {{'z', 1}, {'a', 26}, {'Z', 27}, {'A', 52}, {'9', 53}, {'0', 62}, {'!', 63}, {'\xE9', 63}};
  for (const Case& c : letters) {
    Fresh();
    Use(std::string(1, c.first) + std::string(kGtuser).substr(1));
    ReadDropFile();
    EXPECT_EQ(Caller.SecurityLevel, c.level) << c.first;
  }
  Fresh();
  // Without a comma the speed field is the caller speed alone and the port speed stays empty. The
  // lone semicolon becomes a blank last name, so the joined name ends in two spaces, which must
  // not be trimmed.
  Use("A ADA ; 17 LOCAL TTY 12/05/92 60 90 X 09:47");
  ReadDropFile();
  EXPECT_EQ(Caller.BaudText, "LOCAL");
  EXPECT_EQ(Caller.PortSpeed, "");
  EXPECT_EQ(Caller.UserName, "ADA  ");
  EXPECT_EQ(Caller.ColourOn, 0);
}

TEST_F(GtuserBbs, CallThatBeganBeforeMidnightHasBeenOnSinceThen) {
  Use("A ADA LOVELACE 17 2400 ANSI 12/05/92 60 90 X 23:50");
  // Now is minute 10 and the logon minute 1430; the difference of -1420 has to wrap by 1440 to
  // give 20.
  fake->SetTime(0, 10, 0);
  ReadDropFile();
  EXPECT_EQ(Caller.TimeAllowed, 40);  // 60 less the 20 minutes since 23:50
}

TEST_F(GtuserBbs, TooFewSpacesIsARunTimeErrorThroughTheTrap) {
  for (const char* line : {"A ADA LOVELACE 09:47", "", "A"}) {
    // Also removes the LINTEL.ERR of the case before, since ExpectLogged compares the start of the
    // log.
    Fresh();
    Use(line);
    RuntimeFault fault = FaultOf([] { ReadDropFile(); });
    EXPECT_EQ(fault.ErrorNumber, 5) << line;  // illegal function call
    EXPECT_EQ(fault.Line, 45);
    ReportAndExpectLogged(fault);
  }
}

// The spaces around the fifth and last lines are deliberate: those two values are expected
// trimmed, both in the record and in the file written back.
std::vector<std::string> Tribbs() {
  return {"17", "Ada Lovelace", "ENGINE", "110", " Y ", "Y", "60", "555-0100", "London", "01/02/70", "3",
          "2", "2400", "38400", "L15", "Y", "Analytical Engine BBS", " Grace Hopper "};
}

class TribbsSys : public DropFileTest {};

TEST_F(TribbsSys, ReadsLinesAsTheyAreAndKeepsSynchronetsAliasLine) {
  std::vector<std::string> lines = Tribbs();
  lines.push_back("Countess");  // Synchronet's 19th line
  Write("TRIBBS.SYS", Join(lines));
  Configure("TRIBBS.SYS");
  ReadDropFile();
  // The file has no line for the logon time, so it comes from the fake clock: 10:11 is minute 611.
  ExpectFields({{"DropFileType", "10"}, {"DropFilePath", Caller.DropFilePath}, {"UserRecordNumber", "17"},
                {"UserName", "Ada Lovelace"}, {"FirstName", "Ada"}, {"Password", "ENGINE"},
                {"SecurityLevel", "110"}, {"ExpertMode", "Y"}, {"AnsiOn", "-1"}, {"TimeAllowed", "60"},
                {"HomePhone", "555-0100"}, {"City", "London"}, {"BirthDate", "01/02/70"}, {"NodeNumber", "3"},
                {"ComPort", "2"}, {"BaudText", "2400"}, {"PortSpeed", "38400"}, {"TribbsLine15", "L15"},
                {"ErrorCorrected", "-1"}, {"SystemName", "Analytical Engine BBS"}, {"SysopName", "Grace Hopper"},
                {"LocalScreenOn", "-1"}, {"LogonTime", "10:11"}, {"LogonMinute", "611"}, {"TimesOn", "1"},
                {"LastDateOn", "01-01-80"}});
  SysopSession(10, 5, 200);
  WriteBackDropFile();
  std::vector<std::string> want = lines;
  want[3] = "200";
  want[4] = "Y";
  // 60 minutes, plus 5 given, less 10 used.
  want[6] = "55";
  want[17] = "Grace Hopper";
  EXPECT_EQ(Read("TRIBBS.SYS"), Join(want));
}

TEST_F(TribbsSys, ZeroMeansLocalOnlyWhenTheLineIsExactlyZero) {
  struct Case {
    const char* line13;
    const char* line14;
    const char* line2;
    const char* baud;
    const char* portSpeed;
    const char* firstName;
  } cases[] = {{"0", "0", "Ada Lovelace", "LOCAL", "LOCAL", "Ada"},
               {"0 ", "0", "Ada", "0 ", "0 ", ""},  // "0 " is a speed, not local; no space: no first name
               {"2400", "0", "Ada", "2400", "2400", ""}};
  for (const Case& c : cases) {
    Fresh();
    std::vector<std::string> lines = Tribbs();
    lines[1] = c.line2;
    lines[12] = c.line13;
    lines[13] = c.line14;
    Write("TRIBBS.SYS", Join(lines, "\n"));
    Configure("TRIBBS.SYS");
    ReadDropFile();
    EXPECT_EQ(Caller.BaudText, c.baud) << '"' << c.line13 << '"';
    EXPECT_EQ(Caller.PortSpeed, c.portSpeed);
    EXPECT_EQ(Caller.FirstName, c.firstName);
    WriteBackDropFile();
    std::vector<std::string> back = SplitTextLines(Read("TRIBBS.SYS"));
    EXPECT_EQ(back[12], std::string(c.baud) == "LOCAL" ? "0" : c.line13);
    EXPECT_EQ(back[13], std::string(c.portSpeed) == "LOCAL" ? "0" : c.portSpeed);
  }
}

}  // namespace
}  // namespace dropfile_test
