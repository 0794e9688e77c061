// DORINFOx.DEF and CALLINFO.BBS: the caller-record fields each reader gives,
// the exact bytes each writer gives back, and the edge cases of both.
#include "test_support.h"

namespace dropfile_test {
namespace {

// Thirteen lines, of which the last is optional. Tests change them by index, one below the line
// number: 3 is the port, 4 the speed, 9 the graphics answer, 10 the level, 11 the minutes.
std::vector<std::string> Dorinfo() {
  return {"Analytical Engine BBS", "Grace", "Hopper", "COM2", "19200 BAUD,N,8,1", "0", "ADA",
          "LOVELACE", "London", "1", "110", "60", "EXTRA"};
}

// All 36 lines. A value such as "L10" names its own line number, so a reader or writer that shifts
// lines by one is caught at the first of them.
std::vector<std::string> Callinfo() {
  return {"ADA LOVELACE", "3", "London", "110", "60", "COLOR", "ENGINE", "17", "13", "L10", "09:47 12/21/92",
          "1,2", "1", "2048", "120", "77", "555-0100", "12/05/92 13:05", "N", "Z", "12/01/92", "42", "24", "L24",
          "5", "9", "L27", "REMOTE", "COM2", "01/02/70", "19200", "L32", "MNP5", "L34", "4", "L36"};
}

class DorinfoDef : public DropFileTest {};

TEST_F(DorinfoDef, ReadsTheLinesAndWhatTheFileNameSays) {
  Write("DORINFO3.DEF", Join(Dorinfo()));
  Configure("DORINFO3.DEF");
  ReadDropFile();
  ExpectFields({{"DropFileType", "6"}, {"DropFilePath", Caller.DropFilePath},
                {"SystemName", "Analytical Engine BBS"}, {"DorinfoSysopFirstName", "Grace"},
                {"DorinfoSysopLastName", "Hopper"}, {"ComPortText", "COM2"}, {"ComPort", "2"},
                {"BaudRateLine", "19200 BAUD,N,8,1"}, {"BaudText", "19200"}, {"DoorSysLine40", "0"},
                {"FirstName", "ADA"}, {"LastName", "LOVELACE"}, {"City", "London"}, {"GraphicsModeText", "1"},
                {"ColourOn", "-1"}, {"SecurityLevel", "110"}, {"TimeAllowed", "60"}, {"ExtraLine", "EXTRA"},
                {"UserName", "ADA LOVELACE"}, {"NodeNumber", "3"}, {"LocalScreenOn", "-1"}, {"PortSpeed", "19200"},
                {"LogonTime", "10:11"}, {"LogonMinute", "611"}, {"TimesOn", "1"}, {"LastDateOn", "01-01-80"}});
}

TEST_F(DorinfoDef, WritesBackLevelAndMinutesWithTheirLeadingSpaceInEitherLineEnd) {
  for (std::string end : {"\r\n", "\n"}) {
    Fresh();
    Write("dorinfo3.def", Join(Dorinfo(), end));
    // The configured name is upper case while the file on disk is lower case. The Names check
    // below then shows that the write-back went to the existing file and left no second one beside
    // it.
    Configure("DORINFO3.DEF");
    ReadDropFile();
    SysopSession(10, 5, 200);
    WriteBackDropFile();
    std::vector<std::string> want = Dorinfo();
    // Level and minutes come back with a leading space although they were read without one; 55 is
    // 60 + 5 - 10. The other lines must match what was read.
    want[10] = " 200";
    want[11] = " 55";
    EXPECT_EQ(Read("dorinfo3.def"), Join(want, end));
    EXPECT_EQ(Names(), std::vector<std::string>{"dorinfo3.def"});
  }
}

TEST_F(DorinfoDef, NodePortSpeedAndColourEdges) {
  struct Case {
    const char* name;
    const char* port;
    const char* speed;
    const char* graphics;
    int16_t node, comPort, colour;
    const char* baud;
  } cases[] = {
      {"DORINFO1.DEF", "COM1", "2400 BAUD", "0", 1, 1, 0, "2400"},
      {"DORINFO.DEF", "COM1", "2400 BAUD", "", 1, 1, -1, "2400"},      // colour unless "0"
      {"DORINFOA.DEF", "COM1", "2400", "2", 1, 1, -1, ""},            // no space: no speed, not local
      {"DORINFO3.DEF", "COM0", "2400 BAUD", "1", 3, 0, -1, "LOCAL"},   // COM0: local
      {"DORINFO3.DEF", "COM16", "2400 BAUD", "1", 3, 0, -1, "LOCAL"},
  };
  for (const Case& c : cases) {
    Fresh();
    std::vector<std::string> lines = Dorinfo();
    lines[3] = c.port;
    lines[4] = c.speed;
    lines[9] = c.graphics;
    lines.pop_back();
    Write(c.name, Join(lines));
    Configure(c.name);
    ReadDropFile();
    EXPECT_EQ(Caller.NodeNumber, c.node) << c.name;
    EXPECT_EQ(Caller.ComPort, c.comPort) << c.port;
    EXPECT_EQ(Caller.ColourOn, c.colour) << c.graphics;
    EXPECT_EQ(Caller.BaudText, c.baud) << c.speed;
    StartSessionAfterRead();
    DrawStatusLine();
    WriteBackDropFile();
    std::vector<std::string> back = SplitTextLines(Read(c.name));
    EXPECT_EQ(back.size(), 12u);  // no line 13 when it holds nothing
    // A local session goes back as COM0 whatever port was read, so COM16 turns into COM0. The
    // DORINFOA case has an empty speed, which is not LOCAL, and keeps its COM1.
    EXPECT_EQ(back[3], std::string(c.baud) == "LOCAL" ? "COM0" : c.port);
  }
}

class CallinfoBbs : public DropFileTest {};

TEST_F(CallinfoBbs, ReadsAll36Lines) {
  Write("CALLINFO.BBS", Join(Callinfo()));
  Configure("CALLINFO.BBS");
  ReadDropFile();
  ExpectFields({{"DropFileType", "4"}, {"DropFilePath", Caller.DropFilePath}, {"UserName", "ADA LOVELACE"},
                {"BaudText", "9600"}, {"City", "London"}, {"SecurityLevel", "110"}, {"TimeAllowed", "60"},
                {"GraphicsModeText", "COLOR"}, {"ColourOn", "-1"}, {"Password", "ENGINE"},
                {"UserRecordNumber", "17"}, {"MinutesUsed", "13"}, {"CallInfoLine10", "L10"},
                {"CallInfoLine11", "09:47 12/21/92"}, {"LogonTime", "09:47"}, {"LogonMinute", "587"},
                {"ConferencesRegistered", "1,2"}, {"DownloadsToday", "1"}, {"MaxDailyDownloadK", "2048"},
                {"DailyDownloadK", "120"}, {"CallInfoValue16", "77"}, {"HomePhone", "555-0100"},
                {"CallInfoLine18", "12/05/92 13:05"}, {"LastDateOn", "12-05-92"}, {"ExpertMode", "N"},
                {"Protocol", "Z"}, {"LastNewFilesDate", "12/01/92"}, {"TimesOn", "42"}, {"PageLength", "24"},
                {"CallInfoLine24", "L24"}, {"TotalUploads", "5"}, {"TotalDownloads", "9"},
                {"CallInfoLine27", "L27"}, {"CallInfoLine28", "REMOTE"}, {"ComPortText", "COM2"}, {"ComPort", "2"},
                {"BirthDate", "01/02/70"}, {"PortSpeed", "19200"}, {"CallInfoLine32", "L32"},
                {"CallInfoLine33", "MNP5"}, {"ErrorCorrected", "-1"}, {"CallInfoLine34", "L34"},
                {"NodeNumber", "4"}, {"CallInfoLine36", "L36"}, {"LocalScreenOn", "-1"}});
}

TEST_F(CallinfoBbs, WritesBackLevelMinutesLeftAndMinutesUsedInEitherLineEnd) {
  for (std::string end : {"\r\n", "\n"}) {
    Fresh();
    Write("CALLINFO.BBS", Join(Callinfo(), end));
    Configure("CALLINFO.BBS");
    ReadDropFile();
    SysopSession(10, 5, 200);
    WriteBackDropFile();
    std::vector<std::string> want = Callinfo();
    want[3] = "200";
    want[4] = "55";
    // The 13 read from the file is replaced, not added to: the session ends at 10:21, minute 621,
    // and 621 - 587 = 34.
    want[8] = "34";  // minutes on since the log-on at 09:47
    EXPECT_EQ(Read("CALLINFO.BBS"), Join(want, end));
  }
}

TEST_F(CallinfoBbs, ThirtyLinesReadWithNodeOneAndGoBackWith36) {
  std::vector<std::string> lines = Callinfo();
  lines.resize(30);
  Write("CALLINFO.BBS", Join(lines));
  Configure("CALLINFO.BBS");
  ReadDropFile();
  EXPECT_EQ(Caller.NodeNumber, 1);
  EXPECT_EQ(Caller.ErrorCorrected, 0);
  WriteBackDropFile();
  std::vector<std::string> want = lines;
  want[4] = "0";  // no status line ran: no minutes left were computed
  for (const char* extra : {"", "", "", "", "1", ""}) want.push_back(extra);
  EXPECT_EQ(Read("CALLINFO.BBS"), Join(want));
}

TEST_F(CallinfoBbs, LocalSessionsAndSpeedsOutsideTheTable) {
  struct Case {
    const char* line2;
    const char* line28;
    const char* line29;
    const char* baud;
    int16_t port;
    const char* line2Back;
  } cases[] = {
      {"5", "REMOTE", "COM2", "LOCAL", 2, "5"},  {"3", "local", "COM2", "LOCAL", 2, "5"},
      {"3", "REMOTE", "COM16", "LOCAL", 0, "5"}, {"0", "REMOTE", "2", "2400", 2, "0"},  // a bare port number
      {"38400", "REMOTE", "COM1", "38400", 1, "38400"},  // outside the table: given back as it came
      {"4", "REMOTE", "COM0", "19200", 0, "4"},
  };
  for (const Case& c : cases) {
    Fresh();
    std::vector<std::string> lines = Callinfo();
    lines[1] = c.line2;
    lines[27] = c.line28;
    lines[28] = c.line29;
    Write("CALLINFO.BBS", Join(lines));
    Configure("CALLINFO.BBS");
    ReadDropFile();
    EXPECT_EQ(Caller.BaudText, c.baud) << c.line2 << "/" << c.line28 << "/" << c.line29;
    EXPECT_EQ(Caller.ComPort, c.port) << c.line29;
    WriteBackDropFile();
    EXPECT_EQ(SplitTextLines(Read("CALLINFO.BBS"))[1], c.line2Back);
  }
}

}  // namespace
}  // namespace dropfile_test
