// The rules every family shares: numbers from text, log-on times, port texts,
// line splitting, the family selection and its two failures.
#include "test_support.h"

namespace dropfile_test {
namespace {

// Checks the helpers the drop file readers share against tables of inputs and results, then runs
// ReadDropFile and WriteBackDropFile as a whole. In the tables, text that cannot be read gives 0
// rather than an error, and a number too large gives the nearest limit. The Selection tests get by
// without valid files: the location in the error report tells which reader was chosen.
TEST(NumberFromText, LeadingNumberRoundedHalfToEven) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {
      {"  12abc", 12}, {"abc", 0},    {"", 0},         {"2.5", 2},       {"3.5", 4},   {"-2.5", -2},
      {"-3.5", -4},    {"2.51", 3},   {"2.49", 2},     {"0.5000001", 1}, {"+7", 7},    {" -", 0},
      {".5", 0},       {"1.5", 2},    {"\t42 ", 42},   {"12 34", 12},    {"1e3", 1},   {"--1", 0},
      {"00017", 17},   {"-0", 0},     {"99999999999999999999999", int64_t{1} << 53},
  };
  // Reading stops at the first character that does not fit, so 1e3 gives 1 and --1 gives 0. A half
  // goes to the even neighbour: 2.5 gives 2, 3.5 gives 4. The cap is 2 to the 53rd, up to which a
  // double holds each whole number exactly.
  for (const Case& c : cases) EXPECT_EQ(NumberFromText(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberFromText, FieldsHoldTheNearestValueTheyCan) {
  EXPECT_EQ(Number16("40000"), 32767);
  EXPECT_EQ(Number16("-40000"), -32768);
  // The half would round to the even 32768, one more than the field can hold.
  EXPECT_EQ(Number16("32767.5"), 32767);
  EXPECT_EQ(Number32("99999999999"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int before the minus applies.
  EXPECT_EQ(Number32("-99999999999"), -2147483647 - 1);
}

TEST(PortFromText, ComTextsBareNumbersAndTextsNamingNoPort) {
  struct Case {
    const char* text;
    int16_t port;
  } cases[] = {{"COM1:", 1}, {"COM1", 1}, {"com3:", 3}, {"COM12", 12}, {"COM0:", 0}, {"COM0", 0},
               {"1", 1},     {" 2", 2},   {"LOCAL", 0}, {"TELNET", 0}, {"", 0},      {"COM", 0}};
  // 0 stands for no port, so COM0 and a word such as TELNET give the same result.
  for (const Case& c : cases) EXPECT_EQ(PortFromText(c.text), c.port) << '"' << c.text << '"';
}

TEST(MinuteOfTimeText, TwentyFourAndTwelveHourTimes) {
  struct Case {
    const char* text;
    int16_t minute;
  } cases[] = {{"00:00", 0},     {"23:59", 1439},  {"9:05", 545},   {" 09:05 ", 545}, {"9:47 pm", 1307},
               {"9:47 PM", 1307}, {"12:00 am", 0}, {"12:30 pm", 750}, {"1:00 a.m.", 60}, {"", 0},
               {"0930", 9 * 60 + 30}, {"xx", 0}};
  // With am or pm, hour 12 counts as 0: 12:30 pm is 30 + 720 = 750. Unreadable text gives 0, the
  // same as midnight.
  for (const Case& c : cases) EXPECT_EQ(MinuteOfTimeText(c.text), c.minute) << '"' << c.text << '"';
}

// The literal with 0x1A is split because the b would be read as another hex digit. The one with a
// NUL passes its length, or the string would end there.
TEST(SplitTextLines, EitherLineEndAndTheDosEndOfFile) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    std::string end;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}, "\r\n"},
      {"a\nb", {"a", "b"}, "\n"},
      {"", {}, ""},
      {"\r\n", {""}, "\r\n"},
      {"a\r\n\r\n", {"a", ""}, "\r\n"},
      {"a\x1a" "b\r\n", {"a"}, ""},
      {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}, "\n"},
  };
  for (const Case& c : cases) {
    // The placeholder shows that the function sets the line end itself, even to empty when 0x1A
    // stops the text before one is met.
    std::string end = "?";
    EXPECT_EQ(SplitTextLines(c.bytes, &end), c.lines);
    EXPECT_EQ(end, c.end);
  }
}

class Selection : public DropFileTest {};

// Which reader a configured name chooses shows in the location its missing
// file is reported with; USERINFO.DAT looks for the DOOR.SYS beside it first.
TEST_F(Selection, FamiliesAreTestedInOrderByTheEndOfThePath) {
  // XDOOR.SYS ends in DOOR.SYS and gets that reader, while DOOR32.SYS has its own. The DORINFO
  // names match with or without a digit or an extension.
  struct Case {
    const char* name;
    int location;
  } cases[] = {
      {"PCBOARD.SYS", 50}, {"USERS.SYS", 52},   {"DOOR.SYS", 30},     {"XDOOR.SYS", 30},   {"CALLINFO.BBS", 20},
      {"CHAIN.TXT", 130},  {"DORINFO1.DEF", 40}, {"DORINFO.DEF", 40}, {"XDORINFO9", 40},   {"SFDOORS.DAT", 120},
      {"USERINFO.DAT", 30}, {"GTUSER.BBS", 45}, {"TRIBBS.SYS", 73},   {"DOOR32.SYS", 140}, {"door32.sys", 140},
  };
  for (const Case& c : cases) {
    Fresh();
    Caller.DropFilePath = Path(c.name);
    ::testing::internal::CaptureStderr();
    EXPECT_NE(EndStatusOf([] { ReadDropFile(); }), 0) << c.name;
    // Ends the capture within the same pass, as the framework allows one at a time.
    ExpectLogged(53, c.location, ::testing::internal::GetCapturedStderr());
  }
}

TEST_F(Selection, UnknownNameIsAConfigurationErrorThatEndsWithAFailureStatus) {
  Configure("EXITINFO.BBS");
  EXPECT_NE(EndStatusOf([] { ReadDropFile(); }), 0);
  std::string screen = platform::Screen().Text(1, 5);
  EXPECT_NE(screen.find("Configuration error!  You must specify the path to one of the following:"), std::string::npos);
  EXPECT_NE(screen.find("USERS.SYS, PCBOARD.SYS, DOOR.SYS, DOOR32.SYS, CALLINFO.BBS, USERINFO.DAT,"), std::string::npos);
  EXPECT_NE(screen.find("DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT, GTUSER.BBS, or TRIBBS.SYS."), std::string::npos);
  EXPECT_EQ(platform::Screen().Text(1, 1).substr(0, 80), std::string(80, ' '));  // the empty line first
  EXPECT_GE(fake->nowMs, (10 * 3600 + 11 * 60 + 15) * 1000LL);                         // after 3 seconds
  EXPECT_FALSE(Exists("LINTEL.ERR"));
}

TEST_F(Selection, WriteBackWritesNothingForTheFamiliesOnlyRead) {
  for (int16_t type : {5, 9, 11, 0, 12}) {
    Fresh();
    // Set by hand with no read before it. 0 and 12 lie just outside the valid range of 1 to 11.
    Caller.DropFileType = type;
    Configure("CHAIN.TXT");
    WriteBackDropFile();
    EXPECT_TRUE(Names().empty()) << type;
    EXPECT_EQ(IsDropFileType(type), type >= 1 && type <= 11);
  }
}

}  // namespace
}  // namespace dropfile_test
