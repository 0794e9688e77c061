// The PCBoard families: PCBOARD.SYS, USERS.SYS (both layouts), PCBOARD.DAT
// and the 400-byte user record, built byte by byte from the layouts. Every
// byte the layouts do not name carries a value of its own, so the tests see
// that it goes back exactly as it was read.
#include <sys/stat.h>

#include "test_support.h"

namespace dropfile_test {
namespace {

// A binary record under construction.
struct Record {
  std::string b;
  // Fills the record with a pattern before fields are set: seed 3 gives 3, 10, 17 and so on. As 7
  // is odd, no value repeats within 256 bytes, so a moved byte shows. Different seeds keep
  // neighbouring records apart.
  Record(size_t Size, int Seed) : b(Size, '\0') {
    for (size_t i = 0; i < Size; ++i) b[i] = static_cast<char>((i * 7 + static_cast<size_t>(Seed)) & 0xFF);
  }
  // Cuts S or pads it to exactly Size, so the replace leaves the record's length and later offsets
  // unchanged. The field must lie inside the record. Returning the record lets calls be chained.
  Record& Text(size_t Offset, size_t Size, std::string S, char Pad = ' ') {
    S.resize(Size, Pad);
    b.replace(Offset, Size, S);
    return *this;
  }
  // Keeps the low eight bits of V. Offset is not checked and must be below the record's size.
  Record& Byte(size_t Offset, int V) {
    b[Offset] = static_cast<char>(V);
    return *this;
  }
  // Low byte first: 587 is 0x024B and is stored as 4B 02.
  Record& Word(size_t Offset, int64_t V) { return Byte(Offset, V & 0xFF).Byte(Offset + 1, (V >> 8) & 0xFF); }
  // Two words, low word first: 9000000 is 0x00895440 and is stored as 40 54 89 00.
  Record& Dword(size_t Offset, int64_t V) { return Word(Offset, V & 0xFFFF).Word(Offset + 2, (V >> 16) & 0xFFFF); }
};

// The 128-byte record that the expected values are traced from. The word at 23 picks user record
// 2, 52 is the log-on minute (587 for 09:47) and 63 counts kilobytes. Offsets not set here, such
// as 66 to 79, keep the fill pattern and must survive a write-back.
Record PcboardSys() {
  Record r(128, 3);
  r.Text(0, 2, "-1").Text(2, 2, " 0").Text(4, 2, "-1").Text(6, 2, " 0").Text(8, 1, " ").Text(9, 2, "-1");
  r.Text(11, 1, "Y").Text(12, 1, "A").Text(13, 5, "38400").Text(18, 5, " 2400").Word(23, 2);
  r.Text(25, 15, "ADA").Text(40, 12, "ENGINE").Word(52, 587).Word(54, 13).Text(56, 5, "09:47");
  r.Word(61, 90).Word(63, 40).Text(65, 1, "7").Text(80, 4, "FRE").Text(84, 25, "ADA LOVELACE");
  r.Word(109, 60).Byte(111, 3).Text(125, 1, "2");
  return r;
}

// The caller's 400-byte record. The 40000 downloads at 113 do not fit a signed 16-bit number, so a
// reader that took the word as signed would give -25536. Level and page length, at 107 and 110,
// are single bytes.
Record UserRecord() {
  Record u(400, 11);
  u.Text(25, 24, "LONDON").Text(61, 13, "555-0199").Text(74, 13, "555-0100").Text(87, 6, "931221");
  u.Text(98, 1, "Y").Text(99, 1, "Z").Text(101, 6, "921201").Byte(107, 110).Word(108, 42).Byte(110, 24);
  u.Word(111, 5).Word(113, 40000).Text(123, 30, "ANALYTICAL").Word(183, 1234).Text(185, 6, "991231");
  return u;
}

// USERS.SYS of the given version and size; its alias flag and alias when Alias is not null.
Record UsersSys(int Version, size_t Size, const char* Alias) {
  // Byte 39 starts at 0 so that the 1 set by the write-back can be seen. The message count at 250
  // is larger than 16 bits hold: 70077 - 65536 = 4541, the value the field table expects.
  Record s(Size, 5);
  s.Word(0, Version).Byte(39, 0);
  s.Text(40, 26, "ADA LOVELACE", '\0').Text(66, 25, "LONDON", '\0').Text(91, 13, "ENGINE", '\0');
  s.Text(104, 14, "555-0199", '\0').Text(118, 14, "555-0100", '\0');  // NUL bytes in the phone fields
  s.Text(134, 6, "08:00").Byte(140, 1).Text(141, 1, "Z").Word(145, 110).Word(147, 42).Byte(149, 24);
  s.Word(150, 5).Word(152, 9).Dword(154, 123456).Text(158, 31, "ANALYTICAL", '\0').Word(220, 300);
  s.Word(222, 0).Word(226, 4).Dword(228, 9000000).Dword(232, 7000000).Byte(236, 0);
  s.Dword(250, 70000 + 77).Dword(254, 6);
  // An empty Alias writes flag "0" but leaves "garbage" in the name field, so a reader that
  // ignores the flag is caught. A null Alias, or a record below 285 bytes, leaves this part alone.
  if (Size >= 285 && Alias) s.Text(258, 1, Alias[0] ? "1" : "0").Text(259, 26, Alias[0] ? Alias : "garbage", '\0');
  return s;
}

// Lays down a full set of PCBoard files before each test. sys_ and users_ keep the bytes as
// written, for comparison after a write-back. Tests that call Fresh call Files again before they
// go on.
class Pcboard : public DropFileTest {
 protected:
  void SetUp() override {
    DropFileTest::SetUp();
    Files();
  }
  // PCBOARD.SYS (with bytes after its record), PCBOARD.DAT naming the user
  // file in DOS form, and a user file of three records, the caller's second.
  void Files() {
    sys_ = PcboardSys().b + "TAIL";
    Write("PCBOARD.SYS", sys_);
    std::vector<std::string> dat(119, "0");
    // The path is given the DOS way, with a drive letter, capitals and backslashes, while the file
    // on disk is plain "users". Finding the user record therefore also tests path resolution.
    std::string users = "C:" + UpperCase(Path("users"));
    for (char& c : users)
      if (c == '/') c = '\\';
    dat[28] = users;
    dat[77] = "-1";  // "leave to DOS after this caller": the door leaves that to PCBoard
    Write("PCBOARD.DAT", Join(dat));
    // Record numbers start at 1, so record 2 fills bytes 400 to 799. The records on both sides
    // have other seeds, and a read or write at a wrong offset would show in them.
    users_ = Record(400, 1).b + UserRecord().b + Record(400, 2).b;
    Write("users", users_);
  }
  std::string sys_, users_;
};

// What the two records give together. DownloadBytesAllowed is 40 * 1024 = 40960, and LastDateOn
// turns 931221 into 12-21-93. The two paths are missing because they depend on the test's folder;
// the test adds them.
const FieldTable kPcboardSysFields = {
    {"DropFileType", "1"}, {"LocalScreenOn", "-1"}, {"PrinterToggle", "0"}, {"PageToggle", "-1"},
    {"AlarmToggle", "0"}, {"ErrorCorrected", "1"}, {"GraphicsModeText", "Y"}, {"ColourOn", "-1"},
    {"NodeChatStatus", "A"}, {"PortSpeed", "38400"}, {"BaudText", "2400"}, {"UserRecordNumber", "2"},
    {"FirstName", "ADA"}, {"Password", "ENGINE"}, {"LogonMinute", "587"}, {"MinutesUsed", "13"},
    {"LogonTime", "09:47"}, {"TimeLimit", "90"}, {"DownloadBytesAllowed", "40960"}, {"ConferenceExited", "7"},
    {"LanguageExt", "FRE "}, {"UserName", "ADA LOVELACE"}, {"TimeAllowed", "60"}, {"NodeNumber", "3"},
    {"ComPort", "2"}, {"City", "LONDON"}, {"DataPhone", "555-0199"}, {"HomePhone", "555-0100"},
    {"LastDateOn", "12-21-93"}, {"ExpertMode", "Y"}, {"Protocol", "Z"}, {"LastNewFilesDate", "921201"},
    {"SecurityLevel", "110"}, {"TimesOn", "42"}, {"PageLength", "24"}, {"TotalUploads", "5"},
    {"TotalDownloads", "40000"}, {"UserComment", "ANALYTICAL                    "}, {"ElapsedTimeOn", "1234"},
    {"ExpirationDate", "991231"},
};

TEST_F(Pcboard, PcboardSysFamilyReadsTheRecordPcboardDatAndTheUserRecord) {
  Configure("PCBOARD.SYS");
  ReadDropFile();
  FieldTable expected = kPcboardSysFields;
  // Taken from the caller record itself, so these two entries cannot fail; the ResolvePath check
  // below is what proves the user file's path.
  expected.push_back({"DropFilePath", Caller.DropFilePath});
  expected.push_back({"UsersFilePath", Caller.UsersFilePath});
  ExpectFields(expected);
  EXPECT_EQ(platform::ResolvePath(Caller.UsersFilePath), Path("users"));
  // The raw record is kept without the "TAIL" behind it. It matters because bytes with no field of
  // their own have to go back unchanged.
  EXPECT_EQ(Caller.PcbSysRecord, PcboardSys().b);
  EXPECT_EQ(Caller.PcbUserRecord, UserRecord().b);
}

// The sysop gave 5 minutes, set level 200 and turned the printer on; 10 minutes passed.
TEST_F(Pcboard, PcboardSysFamilyWritesBackOnlyTheFieldsItOwns) {
  Configure("PCBOARD.SYS");
  ReadDropFile();
  SysopSession(10, 5, 200);
  Caller.SysopNextAction = "X";
  WriteBackDropFile();
  Record sys = PcboardSys();
  sys.Text(2, 2, "-1").Text(8, 1, "X").Word(54, 34).Word(109, 55);  // used 10:21 - 09:47; left 60 + 5 - 10
  EXPECT_EQ(Read("PCBOARD.SYS"), sys.b + "TAIL");
  Record user = UserRecord();
  // The level lives in the user record alone, as one byte at 107. The comparison covers the whole
  // file, so the records before and after the caller's must be untouched too.
  user.Byte(107, 200);
  EXPECT_EQ(Read("users"), Record(400, 1).b + user.b + Record(400, 2).b);
}

// The user record's comment is taken whole, padding and all: one with
// leading spaces and NUL bytes goes back exactly as it came.
TEST_F(Pcboard, TheUserCommentGoesBackAsItCame) {
  // The NUL bytes are added as a counted string, since a literal would end at the first one. The
  // three parts make 18 + 3 + 9 = 30 bytes, the exact field size, so Text neither pads nor cuts.
  const std::string comment = std::string("  two spaces first") + std::string(3, '\0') + "then NULs";
  Record user = UserRecord();
  user.Text(123, 30, comment, '\0');
  users_ = Record(400, 1).b + user.b + Record(400, 2).b;
  Write("users", users_);
  Configure("PCBOARD.SYS");
  ReadDropFile();
  EXPECT_EQ(Caller.UserComment, user.b.substr(123, 30));
  SysopSession(10, 5, 200);
  WriteBackDropFile();
  const std::string after = Read("users");
  EXPECT_EQ(after.substr(400 + 123, 30), user.b.substr(123, 30));
  user.Byte(107, 200);
  EXPECT_EQ(after, Record(400, 1).b + user.b + Record(400, 2).b);
}

TEST_F(Pcboard, UnchangedSessionGivesEveryFileBackByteForByte) {
  Configure("PCBOARD.SYS");
  ReadDropFile();
  // No session runs here, so the two minute fields are set by hand to what PCBOARD.SYS holds, 13
  // used and 60 left. Otherwise the writer would store other minutes and the files could not
  // match.
  Caller.MinutesUsed = 13;
  Caller.MinutesLeft = 60;
  WriteBackDropFile();
  EXPECT_EQ(Read("PCBOARD.SYS"), sys_);
  EXPECT_EQ(Read("users"), users_);
}

TEST_F(Pcboard, OneByteFieldsTakeTheNearestValueTheyHold) {
  Configure("PCBOARD.SYS");
  ReadDropFile();
  // Both values are outside 0 to 255. Cutting them to their low eight bits would give 44 and 252;
  // the writer must stop at the ends of the range, 255 and 0.
  Caller.SecurityLevel = 300;
  Caller.PageLength = -4;
  WriteBackDropFile();
  std::string rec = Read("users").substr(400, 400);
  EXPECT_EQ(static_cast<uint8_t>(rec[107]), 255);
  EXPECT_EQ(static_cast<uint8_t>(rec[110]), 0);
}

TEST_F(Pcboard, LocalSpeedAndFlagsAsPcboardWritesThem) {
  Record sys = PcboardSys();
  sys.Text(18, 5, "Local").Text(0, 2, " 0").Text(2, 2, "-1").Text(11, 1, "N").Text(8, 1, "N");
  Write("PCBOARD.SYS", sys.b);
  Configure("PCBOARD.SYS");
  ReadDropFile();
  EXPECT_EQ(Caller.BaudText, "LOCAL");
  EXPECT_EQ(Caller.LocalScreenOn, 0);
  EXPECT_EQ(Caller.PrinterToggle, -1);
  EXPECT_EQ(Caller.ColourOn, 0);
  EXPECT_EQ(Caller.GraphicsModeText, "N");
  EXPECT_EQ(Caller.SysopNextAction, "N");
  Caller.SysopNextAction = "";  // an empty flag goes back as a blank
  WriteBackDropFile();
  std::string back = Read("PCBOARD.SYS");
  // Bytes 0 and 1 are the local screen, 2 and 3 the printer: off is a blank and "0", on is "-1".
  EXPECT_EQ(back.substr(0, 4), " 0-1");
  EXPECT_EQ(back.substr(8, 1), " ");
  EXPECT_EQ(back.substr(63, 2), std::string("\x28\x00", 2));  // 40 kilobytes, as read
}

TEST_F(Pcboard, BlankConnectSpeedEndsAtOnceWithoutWritingAnything) {
  Record sys = PcboardSys();
  // An empty string is padded to five blanks, so the speed field is present but holds nothing.
  sys.Text(18, 5, "");
  Write("PCBOARD.SYS", sys.b);
  Configure("PCBOARD.SYS");
  EXPECT_NE(EndStatusOf([] { ReadDropFile(); }), 0);
  EXPECT_EQ(Read("PCBOARD.SYS"), sys.b);
  EXPECT_FALSE(Exists("LINTEL.ERR"));
}

TEST_F(Pcboard, PcboardSysShorterThanItsRecordEndsTheDoorUntouched) {
  // The record needs 128 bytes and gets 100. The door has to stop before it writes, so both files
  // are compared with what was laid down.
  const std::string shortSys = PcboardSys().b.substr(0, 100);
  Write("PCBOARD.SYS", shortSys);
  Configure("PCBOARD.SYS");
  EXPECT_NE(EndStatusOf([] { ReadDropFile(); }), 0);
  EXPECT_NE(platform::Screen().Text(1, 3).find("Error reading PCBOARD.SYS"), std::string::npos);
  EXPECT_EQ(Read("PCBOARD.SYS"), shortSys);
  EXPECT_EQ(Read("users"), users_);
}

TEST_F(Pcboard, PcbdatNamesPcboardDatWhenSet) {
  std::filesystem::create_directories(Path("pcb"));
  std::filesystem::rename(Path("PCBOARD.DAT"), Path("pcb/Main.Dat"));
  // PCBDAT holds the full path of the file, not just its folder, here with another name and in the
  // wrong case. The city stands in the user record, which is reached through PCBOARD.DAT, so
  // reading LONDON proves that the file was found.
  fake->env["PCBDAT"] = UpperCase(Path("pcb/main.dat"));
  Configure("PCBOARD.SYS");
  ReadDropFile();
  EXPECT_EQ(Caller.City, "LONDON");
}

TEST(PcboardDayNumber, PcboardsOwnDayNumbers) {
  struct Case {
    const char* date;
    int32_t day;
  } cases[] = {
      {"931221", 34323},  // (1993 * 36525 - 69397500) \ 100 + 21 + 334
      {"991231", 36524}, {"000101", 36525},  // 2000, a leap year: January one day lower
      {"000301", 36585}, {"260115", 46036},  // 2026, not 1926
      {"240210", 45331}, {"240301", 45351}, {"790605", 65535},
      {"000000", 0},     // no expiry date
      {"800101", 29220}, {"800301", 29280},
  };
  // Two-digit years from 80 belong to the 1900s and lower ones to the 2000s: 800101 is 1980 and
  // gives 29220, while 790605 is 2079 and gives 65379 + 5 + 151 = 65535, the most a 16-bit word
  // holds. In leap years January and February come out one lower: 240210 is 45291 + 10 + 31 - 1 =
  // 45331.
  for (const Case& c : cases) EXPECT_EQ(PcboardDayNumber(c.date), c.day) << c.date;
}

class UsersSysFamily : public Pcboard {
 protected:
  void Use(const Record& Users) {
    usersSys_ = Users.b + "REST";  // what follows the record stays
    Write("USERS.SYS", usersSys_);
    Configure("USERS.SYS");
  }
  std::string usersSys_;
};

const FieldTable kUsersSysFields = {
    {"DropFileType", "2"}, {"LocalScreenOn", "-1"}, {"PrinterToggle", "0"}, {"PageToggle", "-1"},
    {"AlarmToggle", "0"}, {"ErrorCorrected", "1"}, {"GraphicsModeText", "Y"}, {"ColourOn", "-1"},
    {"NodeChatStatus", "A"}, {"PortSpeed", "38400"}, {"BaudText", "2400"}, {"UserRecordNumber", "2"},
    {"FirstName", "ADA"}, {"LogonMinute", "587"}, {"LogonTime", "09:47"}, {"TimeLimit", "90"},
    {"DownloadBytesAllowed", "40960"}, {"ConferenceExited", "7"}, {"TimeAllowed", "60"}, {"NodeNumber", "3"},
    {"ComPort", "2"}, {"LastDateOn", "12-21-93"}, {"LastNewFilesDate", "921201"}, {"ExpirationDate", "991231"},
    {"UserName", "ADA LOVELACE"}, {"City", "LONDON"}, {"Password", "ENGINE"}, {"DataPhone", "555-0199"},
    {"HomePhone", "555-0100"}, {"ExpertMode", "Y"}, {"Protocol", "Z"}, {"SecurityLevel", "110"},
    {"TimesOn", "42"}, {"PageLength", "24"}, {"TotalUploads", "5"}, {"TotalDownloads", "9"},
    {"DailyDownloadBytes", "123456"}, {"UserComment", "ANALYTICAL"}, {"ElapsedTimeOn", "300"},
    {"LastConference", "4"}, {"TotalDownloadBytes", "9000000"}, {"TotalUploadBytes", "7000000"},
    {"UserDeleteFlag", "0"}, {"MessagesRead", "4541"}, {"MessagesLeft", "6"},
};

TEST_F(UsersSysFamily, BothLayoutsWithAndWithoutAlias) {
  struct Case {
    int version;
    size_t size;
    const char* alias;
    const char* aliasName;
  } cases[] = {{1450, 258, nullptr, ""}, {1500, 285, "COUNTESS", "COUNTESS"}, {1500, 285, "", ""}};
  for (const Case& c : cases) {
    Fresh();
    Files();
    Use(UsersSys(c.version, c.size, c.alias));
    ReadDropFile();
    FieldTable expected = kUsersSysFields;
    expected.push_back({"UsersSysVersion", std::to_string(c.version)});
    expected.push_back({"AliasName", c.aliasName});
    expected.push_back({"DropFilePath", Caller.DropFilePath});
    expected.push_back({"UsersFilePath", Caller.UsersFilePath});
    ExpectFields(expected);
    EXPECT_EQ(Caller.UsersSysRecord.size(), c.size);

    SysopSession(10, 5, 200);
    WriteBackDropFile();
    Record users = UsersSys(c.version, c.size, c.alias);
    // What the writer changes: the flag at 39 becomes 1, the time at 134 becomes 10:21, the level
    // 200, and the word at 220 goes from 300 to 295. The 36524 at 222 is the day number of the
    // expiry date 991231, where the file held 0.
    users.Byte(39, 1).Text(134, 6, "10:21").Word(145, 200).Word(220, 295).Word(222, 36524);
    if (c.size == 285) users.Text(259, 26, c.aliasName);  // written back space-padded
    EXPECT_EQ(Read("USERS.SYS"), users.b + "REST") << c.version;
    Record sys = PcboardSys();
    sys.Text(2, 2, "-1").Word(54, 34).Word(109, 55);
    EXPECT_EQ(Read("PCBOARD.SYS"), sys.b + "TAIL");
    Record user = UserRecord();
    // The caller record has one download count and it holds the 9 from USERS.SYS, so the
    // write-back replaces the user record's 40000.
    user.Byte(107, 200).Word(113, 9);  // downloads from USERS.SYS
    EXPECT_EQ(Read("users").substr(400, 400), user.b);
  }
}

// Synchronet writes 258 bytes under a version of 1530.
// The user record is the BBS's lasting copy of the caller: it is written
// last, so a write-back that fails on PCBOARD.SYS or USERS.SYS (here a file
// the BBS left read-only) leaves it as the visit began, and the files never
// disagree the other way round.
TEST_F(UsersSysFamily, AWriteBackThatFailsBeforeTheUserRecordLeavesItUntouched) {
  struct Case {
    const char* name;
    const char* drop;            // the configured drop file
    const char* readOnly;        // the file whose write fails
    int16_t location;
    bool pcbSysWritten;
  };
  const Case cases[] = {
      {"PCBOARD.SYS family, PCBOARD.SYS fails", "PCBOARD.SYS", "PCBOARD.SYS", DropFileLocation::WritePcboardSys, false},
      {"USERS.SYS family, PCBOARD.SYS fails", "USERS.SYS", "PCBOARD.SYS", DropFileLocation::WritePcboardSys, false},
      {"USERS.SYS family, USERS.SYS fails", "USERS.SYS", "USERS.SYS", DropFileLocation::WriteUsersSys, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Files();
    if (std::string(c.drop) == "USERS.SYS") {
      Use(UsersSys(1500, 285, "Countess"));
    } else {
      Configure(c.drop);
    }
    // Stays empty for the PCBOARD.SYS family, which has no USERS.SYS here, and so also tells the
    // last check whether to run.
    const std::string usersSysBefore = std::string(c.drop) == "USERS.SYS" ? Read("USERS.SYS") : "";
    ReadDropFile();
    SysopSession(10, 5, 200);  // every file has something new to say
    // Set after the read, so the write is the step that fails. Mode 0444 is refused even when the
    // tests run as root.
    ASSERT_EQ(::chmod(Path(c.readOnly).c_str(), 0444), 0);
    RuntimeFault fault = FaultOf([] { WriteBackDropFile(); });
    EXPECT_EQ(fault.ErrorNumber, 70);
    EXPECT_EQ(fault.Line, c.location);
    EXPECT_EQ(Read("users"), users_);
    // Shows the order of writing: PCBOARD.SYS, then USERS.SYS, then the user file. When USERS.SYS
    // fails, PCBOARD.SYS has already changed; when PCBOARD.SYS fails, nothing has.
    EXPECT_EQ(Read("PCBOARD.SYS") != sys_, c.pcbSysWritten);
    if (!usersSysBefore.empty()) {
      EXPECT_EQ(Read("USERS.SYS"), usersSysBefore);
    }
    ::chmod(Path(c.readOnly).c_str(), 0644);
  }
}

TEST_F(UsersSysFamily, ShortRecordIsReadAsFarAsItGoesAndWrittenBackAtItsLength) {
  Use(UsersSys(1530, 258, nullptr));
  // Use has added "REST" to the file; this second write drops it, so the file ends exactly at byte
  // 258.
  Write("USERS.SYS", UsersSys(1530, 258, nullptr).b);
  ReadDropFile();
  EXPECT_EQ(Caller.UsersSysVersion, 1530);
  EXPECT_EQ(Caller.AliasName, "");
  EXPECT_EQ(Caller.DataPhone, "555-0199");  // no NUL reaches the user file
  WriteBackDropFile();
  EXPECT_EQ(Read("USERS.SYS").size(), 258u);
  EXPECT_EQ(Read("users").substr(400 + 61, 13), "555-0199     ");

  Fresh();
  Files();
  // With 100 bytes the name at 40 is complete, but the level at 145 lies past the end and reads as
  // 0. The write-back sets byte 39 and must not lengthen the file to hold the later fields.
  Record tiny(100, 9);
  tiny.Word(0, 1500).Text(40, 26, "SHORT", '\0');
  Write("USERS.SYS", tiny.b);
  Configure("USERS.SYS");
  ReadDropFile();
  EXPECT_EQ(Caller.UserName, "SHORT");
  EXPECT_EQ(Caller.SecurityLevel, 0);
  WriteBackDropFile();
  Record back = tiny;
  back.Byte(39, 1);
  EXPECT_EQ(Read("USERS.SYS"), back.b);
}

TEST_F(UsersSysFamily, PcboardSysShorterThanItsRecordEndsTheDoor) {
  Use(UsersSys(1450, 258, nullptr));
  Write("PCBOARD.SYS", PcboardSys().b.substr(0, 127));
  EXPECT_NE(EndStatusOf([] { ReadDropFile(); }), 0);
  EXPECT_NE(platform::Screen().Text(1, 3).find("Error reading PCBOARD.SYS"), std::string::npos);
  std::filesystem::remove(Path("PCBOARD.SYS"));
  Fresh();
  Files();
  // Files has just put PCBOARD.SYS back, so it is removed again to test a missing file rather than
  // a short one.
  std::filesystem::remove(Path("PCBOARD.SYS"));
  Use(UsersSys(1450, 258, nullptr));
  EXPECT_NE(EndStatusOf([] { ReadDropFile(); }), 0);
  EXPECT_FALSE(Exists("PCBOARD.SYS"));  // never created by looking for it
}

TEST_F(Pcboard, UserRecordsTheFileDoesNotHoldAreRunTimeErrors) {
  struct Case {
    int record;
    size_t fileSize;
  } cases[] = {{4, 1200}, {0, 1200}, {3, 1199}, {2, 799}};
  // Record 4 is past a file of three, and record 0 is below the first. The other two cases miss
  // one byte: record 3 needs 1200 bytes and record 2 needs 800. A record that is only partly there
  // counts as absent.
  for (const Case& c : cases) {
    Fresh();
    Files();
    Write("PCBOARD.SYS", PcboardSys().Word(23, c.record).b);
    Write("users", users_.substr(0, c.fileSize));
    Configure("PCBOARD.SYS");
    RuntimeFault fault = FaultOf([] { ReadDropFile(); });
    EXPECT_EQ(fault.ErrorNumber, 63) << c.record;  // bad record number
    EXPECT_EQ(fault.Line, DropFileLocation::UserFile);
    EXPECT_EQ(Read("users"), users_.substr(0, c.fileSize));
  }
  Fresh();
  Files();
  // Without PCBOARD.DAT the user file cannot be located, so the error is 53 and its location names
  // PCBOARD.DAT instead of the user file.
  std::filesystem::remove(Path("PCBOARD.DAT"));
  Configure("PCBOARD.SYS");
  RuntimeFault fault = FaultOf([] { ReadDropFile(); });
  EXPECT_EQ(fault.ErrorNumber, 53);
  EXPECT_EQ(fault.Line, DropFileLocation::PcboardDat);
  ReportAndExpectLogged(fault);
}

TEST_F(Pcboard, UserFileShrunkDuringTheSessionIsNotWrittenPastItsEnd) {
  Configure("PCBOARD.SYS");
  ReadDropFile();
  // The caller's record was complete when read, but now ends after 100 of its 400 bytes. The
  // writer must check the size again, as writing at offset 400 would make the file longer.
  Write("users", users_.substr(0, 500));
  RuntimeFault fault = FaultOf([] { WriteBackDropFile(); });
  EXPECT_EQ(fault.ErrorNumber, 63);
  EXPECT_EQ(fault.Line, DropFileLocation::WriteUserFile);
  EXPECT_EQ(Read("users"), users_.substr(0, 500));
  EXPECT_NE(Read("PCBOARD.SYS"), sys_);  // written before it: the user record comes last
}

}  // namespace
}  // namespace dropfile_test
