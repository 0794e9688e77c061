// DOOR.SYS: what the reader puts into the caller record, and the exact bytes
// the writer gives back after a session in which the sysop changed things.
#include "test_support.h"

namespace dropfile_test {
namespace {

// A DOOR.SYS of all 52 lines, as a BBS writes it.
std::vector<std::string> FullDoorSys() {
  return {"COM2:", "19200", "8", "3", "38400", "Y", "N", "Y", "N", "Ada Lovelace", "London, UK", "555-0100",
          "555-0199", "ENGINE", "110", "42", "12/05/1992", "3600", "60", "gr", "24", "N", "1,2,3", "7",
          "12/31/1999", "17", "Z", "5", "9", "120", "2048", "01/02/1970", "C:\\BBS\\MAIN", "C:\\BBS\\GEN",
          "Grace Hopper", "Countess", "02:00", "Y", "Y", "N", "7", "0", "12/01/92", "09:47", "13:05", "99", "1",
          "300", "900", "Analytical", "4", "6"};
}

const FieldTable kFullDoorSysFields = {
    {"DropFileType", "3"}, {"DropFilePath", ""}, {"ComPortText", "COM2:"}, {"ComPort", "2"},
    {"DoorSysBaudLine", "19200"}, {"BaudText", "19200"}, {"DataBits", "8"}, {"NodeNumber", "3"},
    {"PortSpeed", "38400"}, {"LocalScreenOn", "-1"}, {"PrinterToggle", "0"}, {"PageToggle", "-1"},
    {"AlarmToggle", "0"}, {"UserName", "Ada Lovelace"}, {"City", "London, UK"}, {"HomePhone", "555-0100"},
    {"DataPhone", "555-0199"}, {"Password", "ENGINE"}, {"SecurityLevel", "110"}, {"TimesOn", "42"},
    {"LastDateOn", "12-05-92"}, {"SecondsLeftText", "3600"}, {"TimeAllowed", "60"}, {"GraphicsModeText", "GR"},
    {"ColourOn", "-1"}, {"PageLength", "24"}, {"ExpertMode", "N"}, {"ConferencesRegistered", "1,2,3"},
    {"ConferenceExited", "7"}, {"ExpirationDate", "12/31/1999"}, {"UserRecordNumber", "17"}, {"Protocol", "Z"},
    {"TotalUploads", "5"}, {"TotalDownloads", "9"}, {"DailyDownloadK", "120"}, {"MaxDailyDownloadK", "2048"},
    {"BirthDate", "01/02/1970"}, {"MainDirPath", "C:\\BBS\\MAIN"}, {"GenDirPath", "C:\\BBS\\GEN"},
    {"DoorSysSysopName", "Grace Hopper"}, {"AliasName", "Countess"}, {"EventTime", "02:00"},
    {"ErrorCorrected", "1"}, {"DoorSysLine39", "Y"}, {"DoorSysLine40", "N"}, {"DefaultColor", "7"}, {"TimeCredits", "0"},
    {"LastNewFilesDate", "12/01/92"}, {"LogonTime", "09:47"}, {"LogonMinute", "587"},
    {"LastCallTime", "13:05"}, {"MaxDailyFiles", "99"}, {"DownloadsToday", "1"}, {"UploadK", "300"},
    {"DownloadK", "900"}, {"UserComment", "Analytical"}, {"DoorsOpened", "4"}, {"MessagesLeft", "6"},
};

class DoorSys : public DropFileTest {};

TEST_F(DoorSys, ReadsEveryLineIntoItsField) {
  Write("DOOR.SYS", Join(FullDoorSys()));
  Configure("DOOR.SYS");
  ReadDropFile();
  FieldTable expected = kFullDoorSysFields;
  expected[1].second = Caller.DropFilePath;
  ExpectFields(expected);
}

// The sysop gave 5 minutes, raised the level to 200 and turned the printer
// on; 10 minutes passed. Only those lines, the upper-cased graphics answer
// and the reformatted last-call date differ from the file the BBS wrote.
TEST_F(DoorSys, WritesBackTheSessionByteForByteWithEitherLineEnd) {
  for (std::string end : {"\r\n", "\n"}) {
    Fresh();
    Write("DOOR.SYS", Join(FullDoorSys(), end));
    Configure("DOOR.SYS");
    ReadDropFile();
    SysopSession(10, 5, 200);
    EXPECT_EQ(Caller.MinutesLeft, 55);
    WriteBackDropFile();
    std::vector<std::string> want = FullDoorSys();
    want[6] = "Y";          // printer
    want[14] = "200";       // level
    want[16] = "12-05-92";  // last date on, as the door holds it
    want[17] = "3300";      // seconds left, in step with the minutes
    want[18] = "55";        // minutes left now: 60 + 5 - 10
    want[19] = "GR";
    EXPECT_EQ(Read("DOOR.SYS"), Join(want, end)) << "line end " << (end.size() == 2 ? "CR LF" : "LF");
  }
}

TEST_F(DoorSys, ShortFileReadsEmptyFieldsAndIsWrittenBackWith32Lines) {
  std::vector<std::string> lines = FullDoorSys();
  lines.resize(31);
  Write("DOOR.SYS", Join(lines));
  Configure("DOOR.SYS");
  fake->SetTime(8, 5, 59);
  ReadDropFile();
  EXPECT_EQ(Caller.BirthDate, "");
  EXPECT_EQ(Caller.MessagesLeft, 0);
  EXPECT_EQ(Caller.LogonTime, "08:05");  // the clock log-on
  EXPECT_EQ(Caller.LogonMinute, 485);
  StartSessionAfterRead();
  DrawStatusLine();
  WriteBackDropFile();
  lines[18] = "60";
  lines[19] = "GR";
  lines[16] = "12-05-92";
  lines.push_back("");  // line 32, the birth date the file did not have
  EXPECT_EQ(Read("DOOR.SYS"), Join(lines));
}

TEST_F(DoorSys, LengthFollowsTheFolderLines) {
  struct Case {
    const char* main;
    const char* gen;
    size_t lines;
  } cases[] = {{"", "C:\\GEN", 32}, {"C:\\MAIN", "", 33}, {"C:\\MAIN", "C:\\GEN", 52}};
  for (const Case& c : cases) {
    Fresh();
    std::vector<std::string> lines = FullDoorSys();
    lines[32] = c.main;
    lines[33] = c.gen;
    Write("DOOR.SYS", Join(lines));
    Configure("DOOR.SYS");
    ReadDropFile();
    WriteBackDropFile();
    EXPECT_EQ(SplitTextLines(Read("DOOR.SYS")).size(), c.lines) << c.main << "|" << c.gen;
  }
}

TEST_F(DoorSys, PortsAndLocalSessions) {
  struct Case {
    const char* line1;
    const char* line2;
    int16_t port;
    const char* baud;
  } cases[] = {
      {"COM2:", "19200", 2, "19200"},  {"COM1", "2400", 1, "2400"},     // no colon
      {"3", "2400", 3, "2400"},        {"COM16:", "19200", 0, "LOCAL"},  // 16 and above: local
      {"COM0:", "38400", 0, "38400"},  {"COM0:", "LOCAL", 0, "LOCAL"},   // port 0 alone is not local
      {"LOCAL", "0", 0, "0"},          {"", "", 0, ""},
  };
  for (const Case& c : cases) {
    Fresh();
    std::vector<std::string> lines = FullDoorSys();
    lines[0] = c.line1;
    lines[1] = c.line2;
    Write("DOOR.SYS", Join(lines));
    Configure("DOOR.SYS");
    ReadDropFile();
    EXPECT_EQ(Caller.ComPort, c.port) << c.line1;
    EXPECT_EQ(Caller.BaudText, c.baud) << c.line1;
    EXPECT_EQ(Caller.ComPortText, c.line1);
  }
}

TEST_F(DoorSys, FlagsGraphicsAndDatesFollowTheirExactRules) {
  std::vector<std::string> lines = FullDoorSys();
  lines[5] = "y";      // lower case: off
  lines[16] = "";      // no last-call date
  lines[19] = "ANSI";  // not graphics
  lines[37] = "N";
  Write("DOOR.SYS", Join(lines));
  Configure("DOOR.SYS");
  ReadDropFile();
  EXPECT_EQ(Caller.LocalScreenOn, 0);
  EXPECT_EQ(Caller.LastDateOn, "--");
  EXPECT_EQ(Caller.ColourOn, 0);
  EXPECT_EQ(Caller.ErrorCorrected, 0);
  WriteBackDropFile();
  std::vector<std::string> back = SplitTextLines(Read("DOOR.SYS"));
  EXPECT_EQ(back[5], "N");
  EXPECT_EQ(back[16], "--");
  EXPECT_EQ(back[37], "N");
}

TEST_F(DoorSys, SecondsLeftAreWrittenBackInStepWithMinutesLeft) {
  Write("DOOR.SYS", Join(FullDoorSys()));
  Configure("DOOR.SYS");
  ReadDropFile();
  for (int16_t left : {55, 70}) {  // time used, and ten minutes more than the BBS gave after the sysop added some
    Caller.MinutesLeft = left;
    WriteBackDropFile();
    std::vector<std::string> back = SplitTextLines(Read("DOOR.SYS"));
    EXPECT_EQ(back[18], std::to_string(left));
    EXPECT_EQ(back[17], std::to_string(left * 60));
  }
}

TEST_F(DoorSys, LogonTimesAsBbsesWriteThem) {
  struct Case {
    const char* text;
    int16_t minute;
  } cases[] = {{"09:47", 587}, {"9:47", 587},     {"9:47 pm", 1307}, {"9:47pm", 1307}, {"12:05 AM", 5},
               {"12:05 pm", 725}, {"21:47:30", 1307}, {"11:59 p.m.", 1439}};
  for (const Case& c : cases) {
    Fresh();
    std::vector<std::string> lines = FullDoorSys();
    lines[43] = c.text;
    Write("DOOR.SYS", Join(lines));
    Configure("DOOR.SYS");
    ReadDropFile();
    EXPECT_EQ(Caller.LogonMinute, c.minute) << c.text;
    EXPECT_EQ(Caller.LogonTime, c.text);  // written back as the BBS wrote it
  }
}

TEST_F(DoorSys, LowerCaseFileIsFoundAndWrittenBackUnderItsOwnName) {
  std::vector<std::string> lines = FullDoorSys();
  Write("door.sys", Join(lines, "\n"));
  Configure("DOOR.SYS");  // start-up upper-cases the whole path
  ReadDropFile();
  EXPECT_EQ(Caller.UserName, "Ada Lovelace");
  WriteBackDropFile();
  EXPECT_EQ(Names(), std::vector<std::string>{"door.sys"});
  lines[16] = "12-05-92";
  lines[17] = "0";
  lines[18] = "0";  // no status line ran: no minutes left were computed
  lines[19] = "GR";
  EXPECT_EQ(Read("door.sys"), Join(lines, "\n"));
}

TEST_F(DoorSys, LinesBeyondTheFormatAreKeptInTheirPlaces) {
  std::vector<std::string> lines = FullDoorSys();
  lines[32] = "";  // no main folder: the writer would stop at 32 lines
  lines.push_back("  line 53, as written  ");
  lines.push_back("");
  lines.push_back("line 55");
  Write("DOOR.SYS", Join(lines));
  Configure("DOOR.SYS");
  ReadDropFile();
  WriteBackDropFile();
  std::vector<std::string> back = SplitTextLines(Read("DOOR.SYS"));
  ASSERT_EQ(back.size(), 55u);
  EXPECT_EQ(back[52], "  line 53, as written  ");
  EXPECT_EQ(back[53], "");
  EXPECT_EQ(back[54], "line 55");
  EXPECT_EQ(back[33], "C:\\BBS\\GEN");
}

TEST_F(DoorSys, MissingFileReportsLocation30) {
  Configure("DOOR.SYS");
  // The screen as the 3-second wait begins (the error report clears it later).
  std::string row19;
  int attr = -1;
  fake->beforeAdvance = [&] {
    if (attr >= 0) return;
    row19 = platform::Screen().Text(19, 19);
    attr = platform::Screen().GetCell(19, 20).attr;
  };
  ::testing::internal::CaptureStderr();
  int status = EndStatusOf([] { ReadDropFile(); });
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(status, 0);
  EXPECT_EQ(row19.substr(19, 27), "Error reading System File!!");
  EXPECT_EQ(attr, 12);  // light red on black
  ExpectLogged(53, 30, err);
  EXPECT_FALSE(Exists("DOOR.SYS"));
}

}  // namespace
}  // namespace dropfile_test
